// The income-while-away dialog as the game's content: a card over a dimmed, touch-taking
// backdrop, laid out in canvas units of the 1080 x 1920 portrait reference, with the time
// away, the money earned and the collect buttons, all above the advertisement banner.
//
// Object names (the autoplay bot and tests find things by them):
//   OfflineIncomeView                  the dialog's object (hidden until income is announced)
//     OfflineIncomeCard
//       OfflineTitle, OfflineTimeText, OfflineCoins
//       OfflineCollectButton, OfflineCollectWithADButton, OfflineCollectWithoutADButton
#pragma once

class OfflineIncomeView;
class UserInterface;

namespace OfflineIncomeContent {

// Builds the dialog under the controller, below only the advertisement's block screen in the
// drawing order, and plugs its view into the controller (ui.OfflineIncomeView). Called once by
// the game scene before the controller's first frame, which wires it.
OfflineIncomeView& Build(UserInterface& ui);

}  // namespace OfflineIncomeContent
