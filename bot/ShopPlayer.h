// The autoplay bot in the content shop: goes to the shop from the main menu when something
// there can be had (a purchase it can afford, or an advertisement unlock on offer), and then,
// like a player, visits each tab, swipes its grid, presses buy while it can afford it, looks
// at the advertisement sub-tab and watches one advertisement for a free unlock when offered,
// and closes the shop. It only presses and drags through the bot's pointer.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/events/SharedTypes.h"
#include "platform/Math.h"

class Button;
class ContentShopView;
class UserInterface;

class ShopPlayer {
public:
    // What a tap came to: made, waited for (the button moves or is covered), impossible.
    enum class Tap { Tapped, Waiting, Unavailable };

    // The bot's hands.
    struct Hands {
        std::function<Tap(Button* button, const char* what)> TapButton;
        std::function<void(Vector2 from, Vector2 to, int frames)> Drag;
        std::function<void(const std::string& line)> Print;
    };

    explicit ShopPlayer(Hands hands) : _hands(std::move(hands)) {}

    // On the main menu: true when the bot is going to the shop (it has pressed the shop button
    // or waits to), false when it has nothing to do there now. Once a level.
    bool VisitFromStartScreen(UserInterface& ui, int level);
    // One step in the shop; `waitingFor` says what the bot waits for.
    void Act(UserInterface& ui, std::string& waitingFor);

    int Purchases() const { return _purchases; }
    int AdvertisementUnlocks() const { return _unlocks; }
    int Swipes() const { return _swipes; }
    int Visits() const { return _visits; }

    // The shop view behind the controller, or null.
    static ContentShopView* ShopOf(const UserInterface& ui);
    // Something in the shop can be had now.
    static bool WorthAVisit();

private:
    enum class Step { Tab, Soft, Swipe, Buy, Ad, Unlock, Close };
    struct Planned {
        Step What;
        ElementType Tab;
    };
    void Plan();
    static std::vector<int> Owned(ElementType tab);
    // Remembers what was owned before a press, to report what it brought on the next step.
    void Expect(const std::vector<int>& before, ElementType tab, bool unlock);
    void Report(const std::vector<int>& before, ElementType tab, const char* how);

    Hands _hands;
    std::vector<Planned> _plan;
    size_t _next = 0;
    int _visitedLevel = -1;
    int _boughtOnTab = 0;
    bool _unlockedThisVisit = false;
    bool _pending = false;
    bool _pendingUnlock = false;
    ElementType _pendingTab = ElementType::Color;
    std::vector<int> _ownedBefore;
    int _purchases = 0;
    int _unlocks = 0;
    int _swipes = 0;
    int _visits = 0;
};
