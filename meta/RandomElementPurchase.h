// The random element purchase behind the shop's two buttons: among the missing elements of
// the current price tier, the one on the grid page nearest to the page the player looks at
// (ties broken at random) is bought for money or unlocked after an advertisement; then the
// ownership is recorded and saved, the shop refreshed and the game told of the new element.
// The screen controller runs both (UserInterface::BuyRandomElement / AdFreeRandomElement);
// the shop runs the money purchase itself on Events.BuyRandomShopElements.
#pragma once

#include <memory>
#include <vector>

#include "core/events/SharedTypes.h"
#include "data/BaseElementTypes.h"

class ContentShopView;

class RandomElementPurchase {
public:
    using Element = std::shared_ptr<const IBaseElementType>;

    RandomElementPurchase() = delete;

    // `kind`'s missing elements that the shop shows, money ones (or advertisement ones with
    // `ad`), in ascending tier.
    static std::vector<Element> Candidates(ElementType kind, bool ad);
    // The candidates of the current tier (money or advertisement): what a purchase may take.
    static std::vector<Element> Pool(ElementType kind, bool ad);
    // The element of the pool on the page nearest `page` (by the shop's GetElementPage), one
    // of the nearest at random; null when the pool is empty.
    static Element ChooseElement(const ContentShopView& shop, ElementType kind, int page, bool ad);

    // The money purchase. `unlockedUnitRecord` sends the UnlockedUnit analytics record (the
    // controller's purchase does, the shop's own does not). False when nothing was bought
    // (empty pool, or the ledger refused): then nothing changed.
    static bool BuyRandomElement(ContentShopView& shop, ElementType tab, int page,
                                 bool unlockedUnitRecord);
    // The advertisement unlock: no money is spent. False when nothing was unlocked.
    static bool AdFreeRandomElement(ContentShopView& shop, ElementType tab, int page);

    // The ownership list of a shop kind; null for shapes.
    static std::vector<int>* OwnershipList(ElementType kind);
};
