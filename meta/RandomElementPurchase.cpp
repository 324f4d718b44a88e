// RandomElementPurchase: the choice, the ledger, the records and the shop refresh.
#include "meta/RandomElementPurchase.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <utility>

#include "core/GEMP.h"
#include "core/GameManager.h"
#include "core/GameUtils.h"
#include "data/DataManager.h"
#include "data/ResourceManager.h"
#include "meta/ContentShopView.h"
#include "meta/ElementsUtils.h"
#include "platform/UIButton.h"

namespace {

// The analytics types for one kind of element. Buy and Ad are sent with the element's id, Sink
// with the price paid; Name is the "Unit type" text of the UnlockedUnit record.
struct Records {
    AnalyticsType Buy;
    AnalyticsType Sink;
    AnalyticsType Ad;
    const char* Name;
};

// Returns false for shapes and leaves out untouched, so its fields may be read only after a true
// result.
bool RecordsOf(ElementType kind, Records& out) {
    switch (kind) {
        case ElementType::Color:
            out = {AnalyticsType::ContentShopBuyColor, AnalyticsType::SinkContentColor,
                   AnalyticsType::ContentShopADColor, "Color"};
            return true;
        case ElementType::Stand:
            out = {AnalyticsType::ContentShopBuyStand, AnalyticsType::SinkContentStand,
                   AnalyticsType::ContentShopADStand, "Stand"};
            return true;
        case ElementType::Pattern:
            out = {AnalyticsType::ContentShopBuyPattern, AnalyticsType::SinkContentPattern,
                   AnalyticsType::ContentShopADPattern, "Pattern"};
            return true;
        case ElementType::Shape:
            break;
    }
    return false;
}

void Send(AnalyticsType type, GAType gaType, bool toFB, int value,
          const AnalyticsSend_Message::ValueList& values = {}) {
    GEMP::Emit(Events::AnalyticsSend,
               std::make_shared<AnalyticsSend_Message>(type, gaType, toFB, value, 0, values));
}

void SetInteractable(Button* button, bool interactable) {
    // A shop view may lack the button; a null pointer is skipped.
    if (button) button->SetInteractable(interactable);
}

// Steps shared by both purchases once the element is chosen: ownership, the shop, the save.
void Record(ContentShopView& shop, ElementType tab, int id) {
    // Ownership comes first: the lists from ElementsUtils::GetElements are built from it, so a
    // query made during the shop updates below already counts the element as owned.
    if (std::vector<int>* owned = RandomElementPurchase::OwnershipList(tab)) owned->push_back(id);
    shop.UnlockElement(id);
    shop.SelectElementInGrid(id);
    shop.InstantiateTopElement(id);
    // Saves after the id was added, and before either purchase announces AddNewContentElement.
    DataManager::SavePlayerPrefs();
}

}  // namespace

// The result points into the live player data, so adding to it changes the save directly. Shapes
// give null, which callers must check.
std::vector<int>* RandomElementPurchase::OwnershipList(ElementType kind) {
    PlayerPrefsDataObject& player = DataManager::PlayerData();
    switch (kind) {
        case ElementType::Color:
            return &player.OwnedColors;
        case ElementType::Stand:
            return &player.OwnedStand;
        case ElementType::Pattern:
            return &player.OwnedPatterns;
        case ElementType::Shape:
            break;
    }
    return nullptr;
}

// The missing elements of one group across all tiers, without those hidden in the store. Pool
// narrows this to a single tier, while the purchases use its size to see whether they take the
// last element.
std::vector<RandomElementPurchase::Element> RandomElementPurchase::Candidates(ElementType kind,
                                                                              bool ad) {
    std::vector<Element> candidates;
    for (Element& element :
         ElementsUtils::GetElements(kind, ElementsUtils::ElementStatus::NotOwned)) {
        if (!element->HideInStore() && element->AD() == ad)
            candidates.push_back(std::move(element));
    }
    return candidates;
}

// What can be won right now. With tier 2 current and candidates in tiers 2, 2 and 3, only the
// first two are in the pool; the third has to wait until tier 3 is current.
std::vector<RandomElementPurchase::Element> RandomElementPurchase::Pool(ElementType kind, bool ad) {
    const std::shared_ptr<TierType> tier = ad ? ElementsUtils::CalcCurrentTierForAD(kind)
                                              : ElementsUtils::CalcCurrentTierForSoft(kind);
    std::vector<Element> pool;
    // No current tier means the kind has nothing in this group, so the empty pool makes
    // ChooseElement find nothing.
    if (!tier) return pool;
    for (Element& element : Candidates(kind, ad)) {
        if (element->GetTierId() == tier->Id) pool.push_back(std::move(element));
    }
    return pool;
}

// Prefers elements close to the page the player is looking at. From page 2, pool elements on pages
// 0, 3 and 1 lie 2, 1 and 1 away, so the choice is between the last two. Null means there is
// nothing to give.
RandomElementPurchase::Element RandomElementPurchase::ChooseElement(const ContentShopView& shop,
                                                                    ElementType kind, int page,
                                                                    bool ad) {
    std::vector<Element> nearest;
    int best = INT_MAX;
    for (Element& element : Pool(kind, ad)) {
        const int distance = std::abs(shop.GetElementPage(element->GetId(), kind) - page);
        // A strictly nearer element discards the earlier ones; the next test then adds it, along
        // with later ones at the same distance.
        if (distance < best) {
            best = distance;
            nearest.clear();
        }
        if (distance == best) nearest.push_back(std::move(element));
    }
    // Only a real tie draws from the game's random source (--seed fixes it).
    if (nearest.size() == 1) return nearest.front();
    // An empty pool gets here too. The pointer refers to an entry of the local list, so the
    // element itself is copied out before the list goes away.
    const Element* chosen = GameUtils::SelectRandomElement(nearest);
    return chosen ? *chosen : nullptr;
}

bool RandomElementPurchase::BuyRandomElement(ContentShopView& shop, ElementType tab, int page,
                                             bool unlockedUnitRecord) {
    // Taken before the purchase, while the chosen element still counts as missing, so a size of 1
    // further down means this purchase takes the last one.
    const std::vector<Element> candidates = Candidates(tab, false);
    const Element element = ChooseElement(shop, tab, page, false);
    // Read before ownership changes. Buying the last missing element of a tier can move the
    // current tier up, and a later read would give the next price instead of this one.
    const std::shared_ptr<TierType> tier = ElementsUtils::CalcCurrentTierForSoft(tab);
    if (!element || !tier) return false;
    // The last point of refusal, after the choice is certain, so money is not taken when there is
    // nothing to give. All the code below assumes the price was paid.
    if (!ResourceManager::SpendResourceByType(tier->Cost, false, false)) return false;

    const int id = element->GetId();
    Records records;
    if (RecordsOf(tab, records)) {
        Send(records.Buy, GAType::DESIGN_VALUE, false, id);
        Send(records.Sink, GAType::RESOURCE, false, tier->Cost.Count);
    }
    if (unlockedUnitRecord) {
        Send(AnalyticsType::UnlockedUnit, GAType::NONE, true, 0,
             {{"Unit type", std::string(RecordsOf(tab, records) ? records.Name : "")},
              {"Unit ID", id}});
    }
    Record(shop, tab, id);
    // Counts every tier, not only the current one: the buy button stays while a higher tier still
    // has something for money.
    if (candidates.size() == 1) shop.SetBuyButtonActive(false);
    shop.UpdateNotificationsElements();
    GEMP::Emit(Events::AddNewContentElement,
               std::make_shared<AddNewContentElement_Message>(tab, id));
    shop.UpdateCurrentTab(false);

    if (GameManager::IsTutorial) {
        GEMP::Emit(Events::TutorialStage, std::make_shared<TutorialStage_Message>(
                                              TutorialStage_MessageType::BuyShapeId, 1));
        // Read after the TutorialStage event, so a level or stage changed by a listener during
        // that call already counts for the buttons.
        const PlayerPrefsDataObject& player = DataManager::PlayerData();
        const int tl = player.TutorialLevel;
        const int ts = player.TutorialStage;
        // Only level 2 restricts buying, and there only stage 2 allows it: at level 2, stage 3 the
        // button is off, while at level 1 it is on at any stage.
        SetInteractable(shop.GetRandomElementButton, tl != 2 || ts == 2);
        // The lesson's way out stays open whenever its next purchase cannot happen.
        SetInteractable(shop.CloseContentShopButton,
                        tl != 2 || ts == 3 || !ContentShopView::CanBuyNow(tab));
    }
    return true;
}

bool RandomElementPurchase::AdFreeRandomElement(ContentShopView& shop, ElementType tab, int page) {
    const std::vector<Element> candidates = Candidates(tab, true);
    const Element element = ChooseElement(shop, tab, page, true);
    // Here the element alone decides. There is no price to pay, so unlike the money purchase no
    // tier is needed.
    if (!element) return false;

    const int id = element->GetId();
    Records records;
    if (RecordsOf(tab, records)) Send(records.Ad, GAType::DESIGN_VALUE, false, id);
    Send(AnalyticsType::RewardedShown, GAType::NONE, true, 0,
         {{"Point", std::string("Content shop")}});
    // The same shared steps as a money purchase, so the element is owned and saved before the
    // event below goes out.
    Record(shop, tab, id);
    // Only advertisement elements were counted, so the free button can go while the buy button
    // stays.
    if (candidates.size() == 1) shop.SetFreeADButtonActive(false);
    GEMP::Emit(Events::AddNewContentElement,
               std::make_shared<AddNewContentElement_Message>(tab, id));
    shop.UpdateCurrentTab(false);
    return true;
}
