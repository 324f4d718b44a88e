// The content shop as the game's content: the tile builder behind the element records'
// CreateModelForUI (the cell template "UI/ShopItem/UIElementParent" with the element's model:
// a paint bottle for a colour, a patterned sphere for a pattern, a stand on a plinth), the
// grid page and dot templates, and the shop screen's layout in canvas units of the 1080 x
// 1920 portrait reference, every button above the banner's 160 units at the bottom.
//
// Object names (the autoplay bot and tests find things by them):
//   ContentShopScreen
//     ShopTitle, CloseContentShopButton
//     Preview / TopObjectPivot, BuyedState, UnbuyedState, PriceTag / ElementPrice
//     ColorsTabButton, PatternsTabButton, StandsTabButton (each with Notification) and their
//     ...TabButtonStub
//     SoftSubTabButton, AdSubTabButton
//     <Kind><Sub>Grid / Viewport / Content / Page / <tile>   Kind: Colors, Patterns, Stands;
//                                                            Sub: Soft, Ad
//     <Kind><Sub>Grid / Dots
//     GetRandomElementButton, GetRandomElementButtonAD, GetFreeRandomElementButtonAD,
//     NoAwailableElementsText
//   ContentShopView (beside the screens, always active): the view and its binding
// A tile is named "Color", "Pattern", "Stand" or "Shape" and carries ShopItem.
#pragma once

#include "core/events/SharedTypes.h"

class ContentShopView;
class UserInterface;

namespace ShopContent {

inline constexpr const char* PageTemplate = "UI/ShopItem/Page";
inline constexpr const char* DotTemplate = "UI/ShopItem/Dot";
inline constexpr int CellsPerPage = 9;

// The grid object's name for a kind and sub-tab ("ColorsSoftGrid").
const char* GridName(ElementType kind, bool ad);

// Registers the tile, page and dot templates and installs the tile builder. Idempotent.
// Called by content/ at start-up, after the model templates and before the shop is built.
void RegisterTemplates();

// Lays the shop out in `ui`'s ContentShopScreen, puts the view beside it and plugs it into
// the controller (ui.ContentShopView, ui.RandomPurchase). Called once after the screens are
// built and before the controller's first frame. Null, with a logged error, without the
// screen.
ContentShopView* Build(UserInterface& ui);

}  // namespace ShopContent
