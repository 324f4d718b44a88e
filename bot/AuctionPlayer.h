// The autoplay bot's part in the free auction, on the main menu and the auction view: it
// collects a shelf whose sale has ended, buys a shelf when it can afford one, and when a bought
// shelf is empty opens the auction there and takes the first lot (the bot then makes the model
// like any order and sends it to the auction from the completion screen). When the bot's
// orders are done while a sale still runs, it waits on the main menu for the sale to end and
// collects it before the bot stops, so a run sees whole sales. Everything goes through the
// pointer: shelves are tapped where the main camera shows them.
#pragma once

#include <cstdint>

class AutoplayBot;
class ShelfElement;

class AuctionPlayer {
public:
    explicit AuctionPlayer(AutoplayBot& bot) : _bot(bot) {}

    // Called by the bot when it is free to act; true when the auction took this move (a tap,
    // or waiting for one to take effect).
    bool Act();
    // The bot's orders are done: true while a sale runs that the bot should see to its end.
    bool HoldsTheEnd() const;

    int SalesStarted() const { return _salesStarted; }
    int SalesCollected() const { return _salesCollected; }
    int ShelvesBought() const { return _shelvesBought; }

private:
    enum class Pending { None, Collect, Buy, Open };

    bool ActOnStartScreen();
    bool ActOnAuctionView();
    bool TapShelf(ShelfElement& shelf, Pending what);
    bool Resolve();

    AutoplayBot& _bot;
    Pending _pending = Pending::None;
    int _pendingShelf = -1;
    double _pendingSince = 0.0;
    int64_t _moneyBefore = 0;
    bool _nothingToOffer = false;  // the view had no lot; not opened again until a sale ends
    int _salesStarted = 0;
    int _salesCollected = 0;
    int _shelvesBought = 0;
};
