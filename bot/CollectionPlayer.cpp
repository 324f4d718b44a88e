// CollectionPlayer: the bot's way through the offline-income dialog and the collection.
#include "bot/CollectionPlayer.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bot/AutoplayBot.h"
#include "meta/CollectionElementView.h"
#include "meta/CollectionView.h"
#include "meta/ScrollSnapRectElementChanging.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/UIButton.h"
#include "platform/UIRectTransform.h"
#include "platform/UIScrollSnapRect.h"
#include "ui/OfflineIncomeView.h"
#include "ui/UserInterface.h"

namespace {

// Plays one move per call of Act for two places: the offline income dialog and the collection. The
// dialog is tried first, then the start screen, then the collection, and the first part that takes
// the move ends the turn. The start screen part decides on a visit and resets the visit's state;
// the collection part then runs _step from Pick through Browse and Decide to Leave, staying on a
// step while its button is not ready. Presses go through TapButton, which also tells the bot what
// it is waiting for.
bool Shown(const Button* button) {
    return button && !button->gameObject().IsDestroyed() &&
           button->gameObject().ActiveInHierarchy();
}

}  // namespace

// A single draw from the game's random source gives the seed; later choices draw from _random
// alone. The bot is held by reference and has to outlive this object.
CollectionPlayer::CollectionPlayer(AutoplayBot& bot)
    : _bot(bot), _random(static_cast<uint32_t>(Random::Range(0, 1 << 30))) {}

// Draws from 0 to inEvery - 1 and wins on 0, so Chance(2) is true about half the time. inEvery
// must be at least 1, since the distribution needs a range that is not reversed.
bool CollectionPlayer::Chance(int inEvery) {
    return std::uniform_int_distribution<int>(0, inEvery - 1)(_random) == 0;
}

bool CollectionPlayer::Act() {
    UserInterface* ui = _bot.Interface();
    if (!ui) return false;
    bool took = ActOnOfflineIncome(*ui);
    if (!took && ui->CurrentInterface() == UserInterface::Interfaces::START)
        took = ActOnStartScreen(*ui);
    if (!took && ui->CurrentInterface() == UserInterface::Interfaces::COLLECTION)
        took = ActOnCollection(*ui);
    // Carries the bot's money mark along on every turn taken here, so a payment that lands during
    // such a turn is already in the mark when the bot plays on.
    if (took) _bot._moneyOnStartScreen = _bot.Money();
    return took;
}

// The return type is deduced from this body, so the definition has to stand before its callers in
// the file.
auto CollectionPlayer::TapButton(Button* button, const char* what) {
    _bot._waitingFor = what;
    return _bot.TapButton(button, what);
}

// --- the income-while-away dialog ------------------------------------------------------------

bool CollectionPlayer::ActOnOfflineIncome(UserInterface& ui) {
    OfflineIncomeView* view = ui.OfflineIncomeView;
    if (view && ui.OfflineIncomeOpen()) {
        // Runs once per dialog: the balance must be noted before a button is pressed, and the
        // doubling choice is drawn once so that repeated turns do not redraw it.
        if (!_dialogSeen) {
            _dialogSeen = true;
            _dialogTapped = false;
            _moneyBeforeDialog = _bot.Money();
            _wantDoubled = Chance(2);  // taken up only when the advertisement is offered
        }
        // Once a button is pressed the dialog waits for the payment (and the offer may change
        // under the locked buttons when the advertisement is used up).
        if (_dialogTapped) return true;
        // Worked out anew on each turn until a press lands, because the advertisement button may
        // come or go while the player waits.
        const bool doubled = _wantDoubled && Shown(view->CollectWithAD);
        Button* button = doubled                         ? view->CollectWithAD
                         : Shown(view->CollectWithoutAD) ? view->CollectWithoutAD
                                                         : view->Collect;
        if (TapButton(button, doubled ? "the offline income's double button"
                                      : "the offline income's collect button") ==
            AutoplayBot::Tap::Tapped) {
            // Set only by a press that landed; any other result leaves the dialog to be tried
            // again next turn.
            _dialogTapped = true;
            _doubled = doubled;
        }
        return true;
    }
    // From here the dialog is not open. If it was seen earlier it has just closed, and clearing
    // the flag makes the report come once: 500 before and 800 now prints +300.
    if (!_dialogSeen) return false;
    _dialogSeen = false;
    ++_offlineCollected;
    const int64_t money = _bot.Money();
    char line[160];
    std::snprintf(line, sizeof line, "offline income collected: +%lld%s, money %lld",
                  static_cast<long long>(money - _moneyBeforeDialog),
                  _doubled ? " (doubled after a rewarded advertisement)" : "",
                  static_cast<long long>(money));
    _bot.Print(line);
    return true;
}

// --- the collection --------------------------------------------------------------------------

bool CollectionPlayer::ActOnStartScreen(UserInterface& ui) {
    using Tap = AutoplayBot::Tap;
    // The count of finished orders marks the moment of a decision. Without it Chance would be
    // drawn every turn on the start screen and a visit would soon be certain. The initial -1
    // differs from any count, so the first turn decides.
    const int ordersDone = static_cast<int>(_bot._report.Orders.size());
    if (_decidedAtOrders != ordersDone) {
        // The first start screen, and then now and then after an order.
        _decidedAtOrders = ordersDone;
        // Needs a current model id of zero or more. With no orders done the visit is then certain;
        // later it is an even chance.
        _visit = ui.CollectionView && ui.CollectionView->CurrentCollectionModelId() >= 0 &&
                 (ordersDone == 0 || Chance(2));
    }
    if (!_visit) return false;
    switch (TapButton(ui.MainMenu.CollectionButton, "the collection button")) {
        case Tap::Unavailable:  // locked in the tutorial
            _visit = false;
            return false;
        // _visit stays set, so the same button is tried again next turn.
        case Tap::Waiting:
            return true;
        case Tap::Tapped:
            break;
    }
    // Cleared once the press lands, or the return to the start screen would open the collection
    // again for the same order count.
    _visit = false;
    // A remake takes the place of the order of the moment: only of a plain one.
    _remakeAllowed = ui.RegularOrderView && ui.RegularOrderView->ActiveInHierarchy();
    // A visit that ended without a press on the home button leaves _step at a later step, so it is
    // set back here.
    _step = Step::Pick;
    _pagesTurned = 0;
    ++_visits;
    _bot.Print("opens the collection");
    return true;
}

bool CollectionPlayer::ActOnCollection(UserInterface& ui) {
    using Tap = AutoplayBot::Tap;
    CollectionView* view = ui.CollectionView;
    if (!view) return false;
    ScrollSnapRectElementChanging* grid = view->CraftedModelsParent;
    const std::vector<CollectionElementView*>& cells = view->CraftedModelsInUI();

    switch (_step) {
        case Step::Pick: {
            // A cell of the page on screen.
            const int perPage = grid && grid->MaxElementsOnPage > 0
                                    ? grid->MaxElementsOnPage
                                    : static_cast<int>(cells.size());
            const int first = (grid ? grid->CurrentPage() : 0) * perPage;
            // With 9 cells a page, 14 cells and page 1 on screen, first is 9 and count is min(9,
            // 5) = 5, so the pick falls in 9 to 13.
            const int count = std::min(perPage, static_cast<int>(cells.size()) - first);
            // An empty page has nothing to pick, and the distribution below would get a reversed
            // range.
            if (count <= 0) {
                _step = Step::Leave;
                return true;
            }
            const int pick = first + std::uniform_int_distribution<int>(0, count - 1)(_random);
            const Tap tap =
                TapButton(cells[static_cast<size_t>(pick)]->Button, "a cell of the collection");
            // An unavailable cell also moves on to Browse; only a wait repeats the step, with a
            // newly drawn cell.
            if (tap != Tap::Waiting) _step = Step::Browse;
            return true;
        }
        case Step::Browse: {
            // Every page once, so each object made has been on screen.
            const int pages = grid ? static_cast<int>(grid->Pages().size()) : 0;
            // Lets the last swipe settle before the next drag starts.
            if (grid && grid->ScrollSnapRect && grid->ScrollSnapRect->IsSnapping()) return true;
            const RectTransform* rect = grid ? RectTransform::Of(grid->gameObject()) : nullptr;
            // Takes pages - 1 swipes: with 3 pages it drags at _pagesTurned 0 and 1, and at 2 the
            // test 2 + 1 >= 3 ends the browsing. Without a grid or with a single page it ends at
            // once.
            if (_pagesTurned + 1 >= pages || !rect) {
                _step = Step::Decide;
                _wantRemake = _bot._options.RemakeFromCollection && _remakeAllowed &&
                              _remakes == 0 && Chance(2);
                return true;
            }
            const Rect r = rect->ScreenRect();
            const float y = r.Y + 0.5f * r.Height;
            _bot.Drag({r.X + 0.8f * r.Width, y}, {r.X + 0.2f * r.Width, y}, 8);
            ++_pagesTurned;
            return true;
        }
        case Step::Decide: {
            const int id = view->CurrentCollectionModelId();
            const Tap tap =
                _wantRemake ? TapButton(view->RemakeButton, "the remake button") : Tap::Unavailable;
            if (tap == Tap::Waiting) return true;
            if (tap == Tap::Tapped) {
                // Counted at the press; a count above 0 makes the Browse step refuse further
                // remakes.
                ++_remakes;
                _bot.Print("remakes model " + std::to_string(id) +
                           " after a rewarded advertisement");
            }
            _step = Step::Leave;
            return true;
        }
        case Step::Leave:
            if (TapButton(view->HomeButton, "the collection's home button") == Tap::Tapped)
                _step = Step::Pick;
            return true;
    }
    return false;
}
