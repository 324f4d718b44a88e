// The autoplay bot's hands on the income-while-away dialog and the collection screen. It
// collects the offline income whenever the dialog shows (doubled after an advertisement or
// plainly, by a seeded choice, when both are offered), opens the collection now and then from
// the start screen, picks a cell, swipes through every page so each object made is seen, and
// now and then remakes the picked object after a rewarded advertisement (at most once a run,
// and only in place of a regular order);
// otherwise it goes home. Like the bot it acts only through the pointer, with the bot's own
// taps and drags; the bot asks it first whenever it is free to act.
#pragma once

#include <cstdint>
#include <random>

class AutoplayBot;
class Button;
class UserInterface;

class CollectionPlayer {
public:
    // Its choices follow a generator seeded from the game's random source (--seed).
    explicit CollectionPlayer(AutoplayBot& bot);

    // Called by the bot when it is free to act, before its own play on a screen; true when this
    // player took the move (a tap, a swipe, or waiting for what it started). Money that arrives
    // meanwhile is offline income, not an order's or a special offer's.
    bool Act();

    // --- read-outs (tests) ---
    int OfflineIncomesCollected() const { return _offlineCollected; }
    int CollectionVisits() const { return _visits; }
    int RemakesAsked() const { return _remakes; }

private:
    bool ActOnOfflineIncome(UserInterface& ui);
    bool ActOnStartScreen(UserInterface& ui);
    bool ActOnCollection(UserInterface& ui);
    bool Chance(int inEvery);
    // The bot's tap, naming what the bot waits for (an AutoplayBot::Tap).
    auto TapButton(Button* button, const char* what);

    AutoplayBot& _bot;
    std::mt19937 _random;

    // The dialog.
    bool _dialogSeen = false;
    bool _dialogTapped = false;
    bool _wantDoubled = false;
    bool _doubled = false;  // what was pressed
    int64_t _moneyBeforeDialog = 0;
    int _offlineCollected = 0;

    // The collection.
    int _decidedAtOrders = -1;  // the order count the last visit decision was made at
    bool _visit = false;
    enum class Step { Pick, Browse, Decide, Leave } _step = Step::Pick;
    int _pagesTurned = 0;
    bool _remakeAllowed = false;  // the visit began over a regular order
    bool _wantRemake = false;
    int _visits = 0;
    int _remakes = 0;
};
