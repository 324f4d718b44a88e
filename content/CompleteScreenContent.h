// The order-complete screen as the game's content: its layout in canvas units of the 1080 x 1920
// portrait reference, and the animations the screen waits for — the star rating (StarAnimator,
// int "Stars", reporting CompleteViewStarAnmationSound 1..n, n + 3, -1), the glow behind the
// stars (int "GlowStars"), the flying stars (each reports CompleteViewStarAnimation with its
// index when it reaches the bar), the bar's bump (trigger "Bump") and the reward panel and
// shape-unlocked window (int "State": 0 hidden, 1 reward panel, 2 unlocked window).
//
// Object names (the autoplay bot and tests find things by them):
//   CompleteScreen                    the controller's container; carries the CompleteView
//     CompleteTitleText, Stars (CompleteLeftStar, CompleteStar, CompleteRightStar),
//     CompleteProductionObjectParent, CompleteParticles,
//     NextShape (NextShapeSlider, NextShapeText, NextShapeParent), AllShapesOpened,
//     StarParticle_0 .. StarParticle_2,
//     CompleteButton, CompleteWithADButton, CompleteWithoutADButton, CompleteAuctionButton,
//     NextShapeRewardCount
//       RewardPanel (RewardCount, AuctionRewardCount, CompleteAuctionTimer)
//       ShapeUnlockedWindow (ShapeParent, CloseNewShapeButton)
// Screen rectangles: RectTransform::ScreenRect() of a button, after Canvas::Rebuild().
#pragma once

class CompleteView;
class UserInterface;

namespace CompleteScreenContent {

inline constexpr const char* CompleteScreenName = "CompleteScreen";
inline constexpr int FlyingStars = 3;
// Seconds a flying star takes from its rating star to the bar.
inline constexpr float StarFlightSeconds = 0.6f;

// Builds the screen into the controller's CompleteScreen container (made, hidden, under the
// controller when the frame has none), puts the CompleteView on it and plugs it into the
// controller (ui.CompleteView, ui.CompleteAuctionButton). Called once by the screens' content
// before the controller's first frame, which wires it; the controller shows the screen on
// ShowCompleteScreen.
CompleteView* Build(UserInterface& ui);

}  // namespace CompleteScreenContent
