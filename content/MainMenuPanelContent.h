// The main menu's upgrade panel as the game's content: what goes into the start screen's frame
// (content/ScreensContent: its bottom panel with the three tab buttons and empty tab contents,
// and the main menu's animator with "IsBottomPanelOpened"), laid out in canvas units of the
// 1080 x 1920 portrait reference — each tab's name, level, effect, buy button with its price
// and refusal shake (state "Shake" of the animator on the button's child 1), and advertisement
// button; the tab stubs and badges; the shop badge; the cover behind the open panel; the
// purchase effect.
//
// Object names (the autoplay bot and tests find things by them):
//   StartScreen
//     FullScreenButton                       behind the open panel (shown while it is open)
//     BottomPanel/Sheet/TabButtons/FirstTabButton ...  each with FirstTabButtonStub ... and
//                                            Notification
//     BottomPanel/Sheet/TabContents/FirstTabContent ...
//       TabsLevelUpButton_<i>                buy the next level of upgrade i (0, 1, 2)
//       TabsLevelUpButtonAD_<i>              the same after a rewarded advertisement
//     UpgradeParticle                        the purchase effect, placed where the touch was
//   ShopButton/ShopNotification, CollectionButton/CollectionNotification
// Screen rectangles: RectTransform::ScreenRect() of a button, after Canvas::Rebuild().
#pragma once

class StartView;
class UserInterface;

namespace MainMenuPanelContent {

// Fills the start screen's frame of `ui` (its StartScreen and MainMenu parts) with the
// upgrade panel, puts the StartView on StartScreen with every field set, and plugs it into
// the controller (ui.StartView). Called once by the screens' content after the frame is built
// and before the controller's first frame. Null, with a logged error, without a start screen.
StartView* Build(UserInterface& ui);

}  // namespace MainMenuPanelContent
