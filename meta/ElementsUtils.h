// Queries over the four shop element catalogues (shapes, colours, stands, patterns) joined
// with the player's ownership lists: which elements exist, which the player owns or lacks,
// and which price tier the next purchase of a kind belongs to. Stateless: every query reads
// the catalogue and the save as they are now and returns a new list.
#pragma once

#include <memory>
#include <type_traits>
#include <vector>

#include "core/events/SharedTypes.h"
#include "data/BaseElementTypes.h"
#include "data/OrderedMap.h"

struct TierType;

class ElementsUtils {
public:
    using ElementType = ::ElementType;
    // An element seen through its common interface. Shape, colour and pattern views are copies
    // of the catalogue records; stand views share the catalogue's record.
    using Element = std::shared_ptr<const IBaseElementType>;

    enum class ElementStatus : int { Owned = 0, NotOwned = 1, All = 2 };

    ElementsUtils() = delete;

    // The records as views, in the same order, without those whose Id is negative.
    template <class T>
    static std::vector<Element> ConvertFromTypeToBaseType(const std::vector<T>& elements);
    // The map form: the same keys, without the records whose Id is negative.
    template <class T>
    static OrderedMap<int, Element> ConvertFromTypeToBaseType(const OrderedMap<int, T>& elements);

    // `All`: the catalogue list of the kind, in catalogue order. `Owned` / `NotOwned`: the
    // elements whose id is / is not in the player's ownership list of the kind, in ascending
    // tier order (ties keep catalogue order). Empty for a kind outside 0..3.
    static std::vector<Element> GetElements(ElementType elementType, ElementStatus elementStatus);

    // The price tier of the next money purchase of a kind: the lowest tier with a money element
    // still missing, else the highest owned money tier. Null, with a logged warning, when the
    // kind has no money element at all (or the catalogue lacks that tier).
    static std::shared_ptr<TierType> CalcCurrentTierForSoft(ElementType elementType);
    // The same over the elements unlocked by watching an advertisement.
    static std::shared_ptr<TierType> CalcCurrentTierForAD(ElementType elementType);

private:
    template <class T>
    static Element View(const T& element);
    static std::shared_ptr<TierType> CalcCurrentTier(ElementType elementType, bool ad);
};

template <class T>
ElementsUtils::Element ElementsUtils::View(const T& element) {
    if constexpr (requires { element.get(); }) {
        return element;  // a shared record (stands): the view is the catalogue's record
    } else {
        return std::make_shared<const T>(element);
    }
}

template <class T>
std::vector<ElementsUtils::Element> ElementsUtils::ConvertFromTypeToBaseType(
    const std::vector<T>& elements) {
    std::vector<Element> views;
    views.reserve(elements.size());
    for (const T& element : elements) {
        Element view = View(element);
        if (view && view->GetId() >= 0) views.push_back(std::move(view));
    }
    return views;
}

template <class T>
OrderedMap<int, ElementsUtils::Element> ElementsUtils::ConvertFromTypeToBaseType(
    const OrderedMap<int, T>& elements) {
    OrderedMap<int, Element> views;
    for (const auto& [key, element] : elements) {
        Element view = View(element);
        if (view && view->GetId() >= 0) views.Set(key, std::move(view));
    }
    return views;
}
