// ElementsUtils: ownership filters, tier ordering and the current price tiers.
#include "meta/ElementsUtils.h"

#include <algorithm>
#include <string>

#include "core/LogSystem.h"
#include "data/DataManager.h"

namespace {

// A linear scan, so neither the order of the ownership list nor a repeated id in it changes the
// answer.
bool Holds(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Gives the word used in the warning of CalcCurrentTier. The return after the switch covers a
// value outside the four kinds, so the message can still be built.
const char* KindName(ElementType kind) {
    switch (kind) {
        case ElementType::Shape:
            return "shape";
        case ElementType::Color:
            return "colour";
        case ElementType::Stand:
            return "stand";
        case ElementType::Pattern:
            return "pattern";
    }
    return "unknown";
}

}  // namespace

std::vector<ElementsUtils::Element> ElementsUtils::GetElements(ElementType elementType,
                                                               ElementStatus elementStatus) {
    const BaseDataObject& catalogue = DataManager::BaseData();
    const PlayerPrefsDataObject& player = DataManager::PlayerData();

    std::vector<Element> elements;
    // Points into the live save instead of copying the list. Each case that goes on to the filter
    // sets it; the default case returns first, so it is not null when dereferenced.
    const std::vector<int>* owned = nullptr;
    switch (elementType) {
        case ElementType::Shape:
            elements = ConvertFromTypeToBaseType(catalogue.ShapeTypesList);
            owned = &player.OwnedShapes;
            break;
        case ElementType::Color:
            elements = ConvertFromTypeToBaseType(catalogue.ColorTypesList);
            owned = &player.OwnedColors;
            break;
        case ElementType::Stand:
            elements = ConvertFromTypeToBaseType(catalogue.StandTypesList);
            owned = &player.OwnedStand;
            break;
        case ElementType::Pattern:
            elements = ConvertFromTypeToBaseType(catalogue.PatternTypesList);
            owned = &player.OwnedPatterns;
            break;
        default:
            return {};
    }
    if (elementStatus == ElementStatus::All) return elements;

    const bool wantOwned = elementStatus == ElementStatus::Owned;
    // Drops each element whose ownership differs from what was asked. With ids 2 and 5 owned,
    // Owned drops 3 (false != true), while NotOwned drops 2 and 5 (true != false).
    std::erase_if(elements,
                  [&](const Element& e) { return Holds(*owned, e->GetId()) != wantOwned; });
    // CalcCurrentTier depends on this order: it takes the first missing element as the lowest tier
    // and the last owned one as the highest. Tiers 3, 1, 3 become 1, 3, 3, with the two 3s still
    // in catalogue order.
    std::stable_sort(elements.begin(), elements.end(), [](const Element& a, const Element& b) {
        return a->GetTierId() < b->GetTierId();
    });
    return elements;
}

std::shared_ptr<TierType> ElementsUtils::CalcCurrentTierForSoft(ElementType elementType) {
    return CalcCurrentTier(elementType, false);
}

std::shared_ptr<TierType> ElementsUtils::CalcCurrentTierForAD(ElementType elementType) {
    return CalcCurrentTier(elementType, true);
}

std::shared_ptr<TierType> ElementsUtils::CalcCurrentTier(ElementType elementType, bool ad) {
    // Money and advertisement elements are priced apart, so owning or lacking one group does not
    // move the tier of the other.
    const auto ofGroup = [ad](const Element& e) { return e->AD() == ad; };
    const BaseDataObject& catalogue = DataManager::BaseData();

    const std::vector<Element> missing = GetElements(elementType, ElementStatus::NotOwned);
    // With money elements missing in tiers 2 and 4, the answer is tier 2, even if higher tiers are
    // partly owned.
    if (auto first = std::find_if(missing.begin(), missing.end(), ofGroup);
        first != missing.end()) {
        return catalogue.FindTier((*first)->GetTierId(), (*first)->GetElementType());
    }
    const std::vector<Element> owned = GetElements(elementType, ElementStatus::Owned);
    // Reached when nothing of the group is missing. The search runs from the back, so owned tiers
    // 1, 2 and 4 give 4.
    if (auto last = std::find_if(owned.rbegin(), owned.rend(), ofGroup); last != owned.rend()) {
        return catalogue.FindTier((*last)->GetTierId(), (*last)->GetElementType());
    }
    LogSystem::Log(std::string("No ") + (ad ? "advertisement" : "money") + " " +
                       KindName(elementType) + " in the catalogue: there is no current tier.",
                   LogSystem::LogImportance::important, LogSystem::NotificationType::Warning);
    return nullptr;
}
