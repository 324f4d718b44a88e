// The game's interface as content: the main canvas with the screen controller and every
// screen it shows, laid out in canvas pixels of a 1080 x 1920 portrait reference (it reads the
// same in a 540 x 960 window, the canvas scales), with the controller's animations.
//
// Object names (unique; the autoplay bot and tests find things by them, see Find below):
//   InterfaceCamera                           draws the 3D models placed in screens
//   MainCanvas (tag "MainCanvas")             the canvas (its renderers on the interface layer)
//     UserInterface                           the controller, its animator, sound and vibration
//       LoadingScreen / LoadingProgress       the loading screen and its slider
//       StartScreen                           the main menu (its own animator: the bottom panel)
//         RegularOrderView                    the order of the moment:
//           OrderModelPivot, OrderNumber, OrderPrice, StartButton
//         SpecailOrderView                    SpecialOrderAcceptButton, SpecialOrderCancelButton
//         AuctionView / ViewParent            AuctionAcceptRegularButton,
//         AuctionCheckBetterOfferButton,
//                                             AuctionAcceptAuctionButton, AuctionCheckOfferButton
//         SpecialOfferView                    SpecialOfferAcceptButton, SpecialOfferCancelButton
//         ShopButton, CollectionButton
//         BottomPanel / Sheet                 FirstTabButton, SecondTabButton, ThirdTabButton and
//                                             FirstTabContent.. (empty, for the upgrade panel)
//       HudScreen                             TopBar (HudOrderNumber, PartNumberCurrent,
//                                             PartNumberTotal), ReferencePanel /
//                                             ReferenceProductionObjectParent, the pickers and the
//                                             blow screen (content/InGameListsContent.h names)
//       CompleteScreen                        empty container for the order-complete screen
//       FailScreen                            FailRestartButton
//       ContentShopScreen, CollectionScreen, FreeAuctionScreen   empty containers
//       MoneyCounter / Coins                  the money counter
//       Banner                                where the banner advertisement is shown
//       Tutorial / TutorialHint_<key>         the overlay and one hint per TutorialModalType
//       ADBlockScreen                         shown while an advertisement runs
//       MoneyParticle                         the money effect
// Screen rectangle of anything: RectTransform::ScreenRect() after Canvas::Rebuild().
#pragma once

#include <memory>
#include <string_view>

class AnimatorController;
class GameObject;
class Transform;
class UserInterface;

namespace ScreensContent {

inline constexpr const char* MainCanvasName = "MainCanvas";
inline constexpr const char* MainCanvasTag = "MainCanvas";
inline constexpr const char* UserInterfaceName = "UserInterface";

// The interactive objects, by name.
inline constexpr const char* StartButtonName = "StartButton";
inline constexpr const char* ShopButtonName = "ShopButton";
inline constexpr const char* CollectionButtonName = "CollectionButton";
inline constexpr const char* FirstTabButtonName = "FirstTabButton";
inline constexpr const char* SecondTabButtonName = "SecondTabButton";
inline constexpr const char* ThirdTabButtonName = "ThirdTabButton";
inline constexpr const char* SpecialOrderAcceptButtonName = "SpecialOrderAcceptButton";
inline constexpr const char* SpecialOrderCancelButtonName = "SpecialOrderCancelButton";
inline constexpr const char* AuctionAcceptRegularButtonName = "AuctionAcceptRegularButton";
inline constexpr const char* AuctionAcceptAuctionButtonName = "AuctionAcceptAuctionButton";
inline constexpr const char* AuctionCheckOfferButtonName = "AuctionCheckOfferButton";
inline constexpr const char* AuctionCheckBetterOfferButtonName = "AuctionCheckBetterOfferButton";
inline constexpr const char* SpecialOfferAcceptButtonName = "SpecialOfferAcceptButton";
inline constexpr const char* SpecialOfferCancelButtonName = "SpecialOfferCancelButton";
inline constexpr const char* FailRestartButtonName = "FailRestartButton";

// The canvas pixels the screens are laid out in.
inline constexpr float ReferenceWidth = 1080.f;
inline constexpr float ReferenceHeight = 1920.f;
// Canvas units at the bottom of every screen that the advertisement banner may cover: nothing
// the player touches is laid out in it.
inline constexpr float BannerBand = 160.f;

// Registers the templates the screens use (the pickers' cells and models). Idempotent.
void RegisterTemplates();

// Builds the main canvas, the screen controller and every screen under `parent` (null: a
// root) in the current World, in one construction scope, and returns the controller. The
// controller wires its views on its first frame. Called once by the game scene.
UserInterface& BuildScreens(Transform* parent = nullptr);

// The controller's animator controller: integer "State" (the screen state, -1 at the
// patterning stage) and boolean "ShowAdditionalButtons" (the blow panel); the HUD's clips
// report UserInterfaceAnimation 1 (the reference model may go) and 2 (the blow panel may go).
std::shared_ptr<AnimatorController> ControllerAnimator();
// The main menu's animator controller: boolean "IsBottomPanelOpened"; opening reports
// StartPanelUpgrade 1 (the order buttons are covered), closing ends with 0.
std::shared_ptr<AnimatorController> MainMenuAnimator();

// The object named `name` under `root` (depth first, inactive ones too); null when none.
GameObject* Find(GameObject& root, std::string_view name);

}  // namespace ScreensContent
