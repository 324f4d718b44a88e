// The free auction as the game's content: the six shelves on the workshop's back wall (each a
// ShelfElement with its collider, board and the pivot its object stands on), the labels that
// go with them (price tag, "tap to sell" hint, radial countdown with the time left, ready
// mark) on a canvas of their own under the screens, the shelves' tap path, the free-auction
// view laid out in canvas units of the 1080 x 1920 portrait reference, and the templates
// "FreeAuctionManager" and "FreeAuctionLot".
//
// Object names (the autoplay bot and tests find things by them):
//   Shelves                          the shelves' root in the room (ShelfTapInput)
//     Shelf_<id>                     ShelfElement, BoxCollider; ModelPivot
//   ShelfLabels                      the labels' canvas; ShelfLabel_<id> with NotBought
//                                    (ShelfPrice), Empty (EmptyNotification), Busy
//                                    (BusyTimeLeft, BusyTimeLeftText), ReadyToCollect
//   FreeAuctionScreen                the controller's container; carries the FreeAuctionView
//     FreeAuctionFullscreenExit, FreeAuctionCard / FreeAuctionModelsGrid (the lots, each a
//     FreeAuctionLot_<i> button), FreeAuctionReward, FreeAuctionTime, FreeAuctionCreateButton,
//     FreeAuctionADCreateButton, FreeAuctionNoThanksButton, FreeAuctionEmpty
#pragma once

class FreeAuctionView;
class GameObject;
class Transform;
class UserInterface;
class World;

namespace ShelvesContent {

inline constexpr int ShelfCount = 6;
inline constexpr const char* ShelvesName = "Shelves";
inline constexpr const char* LotTemplateName = "FreeAuctionLot";
inline constexpr const char* CreateButtonName = "FreeAuctionCreateButton";
inline constexpr const char* ADCreateButtonName = "FreeAuctionADCreateButton";
inline constexpr const char* NoThanksButtonName = "FreeAuctionNoThanksButton";

// Registers "FreeAuctionManager" and "FreeAuctionLot". Idempotent.
void RegisterTemplates();

// Builds the shelves into the room `room` and their labels' canvas (a root). Called by the
// workshop's scene builder.
GameObject& BuildShelves(World& world, Transform* room);

// Builds the free-auction view into the controller's FreeAuctionScreen, puts the
// FreeAuctionView on it and plugs it into the controller. Called once by the game scene
// before the controller's first frame. Null, logged, without the container.
FreeAuctionView* BuildFreeAuctionView(UserInterface& ui);

}  // namespace ShelvesContent
