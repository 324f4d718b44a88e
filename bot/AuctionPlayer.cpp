// AuctionPlayer: shelves and lots, played through the pointer.
#include "bot/AuctionPlayer.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bot/AutoplayBot.h"
#include "content/ShelvesContent.h"
#include "core/GameManager.h"
#include "data/DataManager.h"
#include "meta/ShelfElement.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/UI.h"
#include "platform/UIEventSystem.h"
#include "platform/World.h"
#include "ui/FreeAuctionView.h"
#include "ui/UserInterface.h"

namespace {

// Seconds a tap on a shelf may take to show its effect before the bot stops waiting for it.
constexpr double PendingSeconds = 2.0;

// Returns the shelves in ascending ID order. The loops below stop at the first match, so this
// order decides which shelf is collected, bought or opened first: with shelves 0 and 2 both empty,
// shelf 0 is opened.
std::vector<ShelfElement*> Shelves(World& world) {
    std::vector<ShelfElement*> shelves = world.FindObjectsOfType<ShelfElement>();
    std::sort(shelves.begin(), shelves.end(),
              [](const ShelfElement* a, const ShelfElement* b) { return a->ID < b->ID; });
    return shelves;
}

// Looks the price up by shelf ID and answers -1 when the ID has no entry. A caller must test for a
// negative price before comparing it with the money, because a balance of zero or more would seem
// to cover -1.
int Price(const ShelfElement& shelf) {
    const auto& prices = DataManager::BaseData().BaseShelfPrices;
    return shelf.ID >= 0 && shelf.ID < static_cast<int>(prices.size())
               ? prices[static_cast<size_t>(shelf.ID)]
               : -1;
}

}  // namespace

// Counts a sale waiting to be collected as well as one still running, so the run does not stop
// between the end of a sale and its collection. AutoplayBot::EnterPhase asks this on arrival at
// the start screen, and ActOnStartScreen asks again once the orders are done.
bool AuctionPlayer::HoldsTheEnd() const {
    if (!_bot._options.PlayFreeAuction || GameManager::IsTutorial) return false;
    for (ShelfElement* shelf : Shelves(_bot._world)) {
        const auto state = shelf->State();
        if (state == ShelfElement::ShelfState::Busy ||
            state == ShelfElement::ShelfState::ReadyToCollect)
            return true;
    }
    return false;
}

bool AuctionPlayer::Act() {
    if (!_bot._options.PlayFreeAuction || GameManager::IsTutorial) return false;
    UserInterface* ui = _bot.Interface();
    if (!ui) return false;
    if (ui->CurrentInterface() == UserInterface::Interfaces::FREE_AUCTION)
        return ActOnAuctionView();
    if (ui->CurrentInterface() != UserInterface::Interfaces::START) return false;
    return ActOnStartScreen();
}

bool AuctionPlayer::ActOnStartScreen() {
    // An earlier tap is settled before a new one is chosen; otherwise the same shelf could be
    // tapped again while its state has yet to change.
    if (_pending != Pending::None) return Resolve();
    const std::vector<ShelfElement*> shelves = Shelves(_bot._world);
    const bool ordersDone = static_cast<int>(_bot._report.Orders.size()) >= _bot._options.Orders;

    // Collecting comes first and also runs after the last order, because a shelf left
    // ReadyToCollect keeps HoldsTheEnd true and the bot from finishing.
    for (ShelfElement* shelf : shelves) {
        if (shelf->State() == ShelfElement::ShelfState::ReadyToCollect)
            return TapShelf(*shelf, Pending::Collect);
    }
    // Once the orders are done this branch returns before the buying and opening below, so no new
    // sale is added to the ones being waited for.
    if (ordersDone) {
        if (!HoldsTheEnd()) {
            _bot.Finish();
            return true;
        }
        // A sale is still counting down: that is progress, not a stall.
        _bot._waitingFor = "a sale on a shelf to end";
        // Think measures StallSeconds from _phaseStart; moving it forward on each pass lets a sale
        // outlast that limit.
        _bot._phaseStart = _bot._world.TimeSinceStart();
        return true;
    }
    for (ShelfElement* shelf : shelves) {
        if (shelf->State() == ShelfElement::ShelfState::NotBought && Price(*shelf) >= 0 &&
            _bot.Money() >= Price(*shelf))
            return TapShelf(*shelf, Pending::Buy);
    }
    bool anyBusy = false;
    for (ShelfElement* shelf : shelves) anyBusy |= shelf->State() == ShelfElement::ShelfState::Busy;
    if (!anyBusy) _nothingToOffer = false;  // whatever was on sale is back on offer
    // The flag was set when the auction view showed no lots. While a shelf is Busy it stands and
    // empty shelves are left alone, which keeps the bot from opening and closing the same empty
    // view again and again.
    if (_nothingToOffer) return false;
    for (ShelfElement* shelf : shelves) {
        if (shelf->State() == ShelfElement::ShelfState::Empty)
            return TapShelf(*shelf, Pending::Open);
    }
    return false;
}

// Taps the centre of the shelf's collider and records what the tap should do, for Resolve to check
// later. False means nothing was pressed and _pending is unchanged, so the bot may make another
// move in the same frame.
bool AuctionPlayer::TapShelf(ShelfElement& shelf, Pending what) {
    const Collider* collider = shelf.gameObject().GetComponent<Collider>();
    Vector2 at;
    if (!_bot.ColliderCenter(collider, at)) return false;
    // The main menu may cover the shelf: a player taps where it shows.
    if (EventSystem::Raycast(_bot._world, at)) {
        _bot._waitingFor = "shelf " + std::to_string(shelf.ID) + " to be uncovered";
        return false;
    }
    _bot._waitingFor = "shelf " + std::to_string(shelf.ID);
    _bot._pointer.Press(at);
    _bot._pointer.Release();
    _bot.Cooldown(0.3f);
    _pending = what;
    _pendingShelf = shelf.ID;
    _pendingSince = _bot._world.TimeSinceStart();
    // The balance at the tap is the base for the amount Resolve prints: 500 before and 650 after a
    // collection is reported as +150.
    _moneyBefore = _bot.Money();
    return true;
}

// Waits for the tapped shelf to show what the tap did, and reports it.
bool AuctionPlayer::Resolve() {
    ShelfElement* shelf = nullptr;
    for (ShelfElement* s : Shelves(_bot._world))
        if (s->ID == _pendingShelf) shelf = s;
    // After a tap at 10.0 s the shelf may keep its old state until 12.0 s; past that the wait is
    // dropped without a report and the shelf may be tapped again.
    const bool late = _bot._world.TimeSinceStart() - _pendingSince > PendingSeconds;
    char line[160];
    switch (_pending) {
        case Pending::Collect:
            if (shelf && shelf->State() == ShelfElement::ShelfState::ReadyToCollect && !late)
                return true;
            if (shelf && shelf->State() == ShelfElement::ShelfState::Empty) {
                ++_salesCollected;
                std::snprintf(line, sizeof line,
                              "auction: sale collected from shelf %d: +%lld, money %lld",
                              _pendingShelf, static_cast<long long>(_bot.Money() - _moneyBefore),
                              static_cast<long long>(_bot.Money()));
                _bot.Print(line);
            }
            break;
        case Pending::Buy:
            if (shelf && shelf->State() == ShelfElement::ShelfState::NotBought && !late)
                return true;
            if (shelf && shelf->State() == ShelfElement::ShelfState::Empty) {
                ++_shelvesBought;
                std::snprintf(line, sizeof line, "auction: shelf %d bought for %lld, money %lld",
                              _pendingShelf, static_cast<long long>(_moneyBefore - _bot.Money()),
                              static_cast<long long>(_bot.Money()));
                _bot.Print(line);
            }
            break;
        // An opening tap shows its effect by changing the screen, and ActOnAuctionView then clears
        // _pending. Getting here means the start screen is still up, so the tap is forgotten and
        // can be repeated.
        case Pending::Open:
        case Pending::None:
            break;
    }
    // Money that came from the shelf is no special offer.
    _bot._moneyOnStartScreen = _bot.Money();
    _pending = Pending::None;
    return true;  // the next move is chosen on the next frame, with the shelf as it is now
}

bool AuctionPlayer::ActOnAuctionView() {
    UserInterface* ui = _bot.Interface();
    auto* view = dynamic_cast<FreeAuctionView*>(ui->FreeAuctionView);
    if (!view) return false;
    _pending = Pending::None;
    if (view->Lots().empty()) {
        _nothingToOffer = true;
        _bot.TapButton(view->NoThanksButton, "the auction view's close button");
        return true;
    }
    // Lot 0 is the one reported below, so another selection is corrected first and Create waits
    // for a later pass.
    if (view->SelectedLotIndex() != 0) {
        Button* lot = view->Lots().front()->SelectButton;
        _bot.TapButton(lot, "the first lot");
        return true;
    }
    const int model = view->OfferedModelIds().front();
    if (_bot.TapButton(view->CreateButton, "the auction view's Create button") ==
        AutoplayBot::Tap::Tapped) {
        ++_salesStarted;
        _bot._orderType = OrderType::FreeAuction;
        char line[160];
        std::snprintf(line, sizeof line, "auction: lot 0 (model %d) taken for shelf %d", model,
                      view->CurrentShelfId());
        _bot.Print(line);
    }
    return true;
}
