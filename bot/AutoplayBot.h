// The autoplay bot: plays orders through the pointer alone, as a player would. Each frame it
// looks at the screen (which screens and buttons are shown and usable, and where they are, from
// their rect transforms and the event system's hit test) and at the workshop (the production
// stage, and where the props are, projected through the main camera), and scripts presses,
// moves, holds and releases on a pointer. It never emits a game event and never calls a game
// handler: everything it does reaches the game through the same input feed a mouse does.
//
// What it does at each point of an order:
//   start screen     taps START; a better order, an auction or a special offer is accepted
//                    through its advertisement button (declined after two refused attempts)
//   advertisement    waits for it to end; presses its close button only once it has finished
//   POURING          drags down on the second sand box
//   MIXING           rubs the sand heap until its goal is met, then lets go
//   DROPPING         drags down on the mixing bowl
//   HEATING          holds on the furnace until the sand is hot
//   BLOWING          holds BLOW, watching the glass's weight, and lets go at the target weight
//   ROLLING          drags to and fro over the glass until the stage moves on
//   COLORING, PATTERNING  taps a cell of the strip, then OK
//   ASSEMBLING       drags a stand cell onto the drop area, then OK
//   complete screen  closes the shape-unlocked window; collects the reward (through the
//                    rewarded advertisement when offered and wanted, else plainly)
//   fail screen      taps "Try again"
//   offline income   collects it, doubled after an advertisement or plainly (a seeded choice)
//   collection       on the first start screen and now and then after an order: picks a cell,
//                    swipes through every page, sometimes remakes the pick after an advertisement
//   content shop     visited from the start screen when something there can be had
//                    (bot/ShopPlayer)
//
// It prints one line per stage (what it was and how long it took in game time), a line per
// order and a summary, and stops the frame loop when the orders are done, or when it has been
// stuck on one stage for Options::StallSeconds of game time (saying where).
//
// Backends: the bot scripts an abstract PointerScript; the headless backend's ScriptedPointer
// is one (ScriptedPointerScript below). A windowed backend plays the same script by stepping a
// ScriptedPointer after its device events each frame.
//
// Sections: [PointerScript] · [AutoplayBot] · [RunAutoplay]
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bot/AuctionPlayer.h"
#include "bot/CollectionPlayer.h"
#include "bot/TutorialPlayer.h"
#include "core/events/SharedTypes.h"
#include "platform/Math.h"

class Backend;
class Button;
class Collider;
class ContentListInGameView;
class ContentManager;
class GameObject;
class HeadlessBackend;
class HouseAdNetwork;
class RectTransform;
class ScriptedPointer;
class ShopPlayer;
class UserInterface;
class World;

// [PointerScript] -----------------------------------------------------------------------------

// A pointer that plays queued steps, one frame at a time, into the game's input feed.
// Positions are screen pixels, bottom-left origin (platform/Input.h).
class PointerScript {
public:
    virtual ~PointerScript() = default;
    // The pointer goes down at `at` (one frame).
    virtual void Press(Vector2 at) = 0;
    // The pointer reaches `to` on the `frames`-th frame, in equal steps.
    virtual void MoveTo(Vector2 to, int frames) = 0;
    // Nothing changes for `frames` frames.
    virtual void Hold(int frames) = 0;
    // The pointer comes up where it is (one frame).
    virtual void Release() = 0;
    // Every queued step has been played.
    virtual bool Idle() const = 0;
    // The pointer is down now (as played so far).
    virtual bool IsDown() const = 0;
    virtual Vector2 Position() const = 0;
};

// The headless backend's scripted pointer (HeadlessBackend::Pointer()) as a PointerScript.
class ScriptedPointerScript final : public PointerScript {
public:
    explicit ScriptedPointerScript(ScriptedPointer& pointer) : _pointer(pointer) {}
    void Press(Vector2 at) override;
    void MoveTo(Vector2 to, int frames) override;
    void Hold(int frames) override;
    void Release() override;
    bool Idle() const override;
    bool IsDown() const override;
    Vector2 Position() const override;

private:
    ScriptedPointer& _pointer;
};

// [AutoplayBot] -------------------------------------------------------------------------------

class AutoplayBot {
public:
    // One completed order.
    struct OrderResult {
        int Level = 0;       // the level counter after the order
        int Stars = 0;       // shown by the completion screen
        int64_t Reward = 0;  // money paid for it
        int64_t Money = 0;   // the balance after it
        OrderType Type = OrderType::RegularOrder;
        bool RewardedCollect = false;  // collected after a rewarded advertisement
        double GameSeconds = 0.0;      // from the start screen to the next one
    };

    struct Options {
        // Orders to complete (a production from the customer to the collected reward).
        int Orders = 1;
        // Game seconds on one stage or screen without progress before the bot gives up.
        float StallSeconds = 60.f;
        // The inflation weight to release the blow at (0: the ideal size, three stars).
        float BlowTarget = 0.f;
        // Collect through the rewarded advertisement when the completion screen offers it.
        bool PreferRewardedCollect = true;
        // Accept better orders, auctions and special offers through their advertisement.
        bool AcceptAdvertisedOrders = true;
        // Go to the content shop from the start screen when something there can be had.
        bool VisitShop = true;
        // Now and then remake an object from the collection (after a rewarded advertisement)
        // in place of a plain order.
        bool RemakeFromCollection = true;
        // Play the free auction after the tutorial: buy shelves, take lots, collect sales, and
        // see the sales that run when the orders are done to their end (AuctionPlayer.h).
        bool PlayFreeAuction = false;
        // Receives each line the bot prints (no newline); null: standard output.
        std::function<void(const std::string&)> Output;
        // Called when an order is done, on the start screen that follows it (the level has
        // been restarted and saved by then); tests look at the game there.
        std::function<void(const OrderResult&)> OrderDone;
    };

    struct Report {
        std::vector<OrderResult> Orders;
        int SpecialOffersPaid = 0;  // special offers paid without a production
        int OrdersDeclined = 0;     // better orders, auctions and offers turned down
        int Stars = 0;
        int64_t StartMoney = 0;
        int64_t Money = 0;
        double GameSeconds = 0.0;
        int64_t Frames = 0;
        bool Stuck = false;
        std::string StuckAt;  // the stage or screen, and what the bot was waiting for
    };

    // Starts watching `world` (a frame-end callback) and scripting `pointer`.
    AutoplayBot(World& world, PointerScript& pointer, Options options);
    ~AutoplayBot();
    AutoplayBot(const AutoplayBot&) = delete;
    AutoplayBot& operator=(const AutoplayBot&) = delete;

    // The orders are done, or the bot is stuck; it has asked the frame loop to stop.
    bool Finished() const { return _finished; }
    const Report& Result() const { return _report; }
    // 0 when every order was completed, 1 otherwise.
    int ExitCode() const;

private:
    friend class TutorialPlayer;    // follows the tutorial's hints with the bot's own taps
    friend class CollectionPlayer;  // the offline-income dialog and the collection, likewise
    friend class AuctionPlayer;     // shelves and lots of the free auction, the same way

    // What the player is looking at: a screen, and during production the stage.
    struct Phase {
        int Screen = 0;  // UserInterface::Interfaces, or one of the values below
        ContentProductionStage Stage = ContentProductionStage::ORDERING;
        int Part = 0;  // the part being made, for the stages that repeat per part
        bool operator==(const Phase&) const = default;
    };
    // The continuous gestures: the pointer stays down while the bot watches the game.
    enum class Gesture { None, Mix, Heat, Blow, Roll };

    // Phase::Screen values besides the screen controller's states.
    static constexpr int AdvertisementScreen = 100;  // an advertisement covers the game
    static constexpr int NoInterface = -2;           // no screen controller in the scene
    static constexpr int NoPhaseYet = -3;            // before the first frame

    void Think();
    Phase CurrentPhase() const;
    std::string PhaseName(const Phase& phase) const;
    void EnterPhase(const Phase& phase, double now);
    void Print(const std::string& line) const;
    void Finish();
    void GiveUp(const std::string& waitingFor);

    // Acting, by what is on screen.
    void Act();
    void ActOnAdvertisement();
    void ActOnStartScreen();
    void ActOnProduction();
    void ActOnCompleteScreen();
    void ContinueGesture();
    void EndGesture();

    // Pointer gestures. A tap is made, waited for (the button is shown but still moving or
    // covered), or impossible (the button is not shown or not usable).
    enum class Tap { Tapped, Waiting, Unavailable };
    Tap TapButton(Button* button, const char* what);
    void Drag(Vector2 from, Vector2 to, int frames);
    void PressAndHold(Vector2 at, Gesture gesture);
    void Cooldown(float seconds);

    // Reading the screen and the workshop.
    bool Usable(Button* button) const;
    bool Settled(const GameObject& object);
    bool OnScreen(const GameObject* object) const;
    bool HitsButton(Button& button, Vector2 at) const;
    bool VisiblePoint(Button& button, const RectTransform& rect, Vector2& at) const;
    bool Project(Vector3 world, Vector2& screen) const;
    bool ColliderCenter(const Collider* collider, Vector2& screen, float* radius = nullptr) const;
    bool PickCell(ContentListInGameView& list, Vector2& at, const GameObject*& cellObject) const;
    UserInterface* Interface() const;
    ContentManager* Manager() const;
    HouseAdNetwork* AdNetwork() const;
    int64_t Money() const;

    World& _world;
    PointerScript& _pointer;
    TutorialPlayer _tutorial{*this};
    CollectionPlayer _collection{*this};
    AuctionPlayer _auction{*this};
    Options _options;
    Report _report;
    int _callback = 0;
    bool _finished = false;
    bool _moneyKnown = false;

    // Cached lookups (by instance id, so a destroyed object reads as gone).
    mutable int _interfaceId = 0;
    mutable int _managerId = 0;
    mutable int _networkId = 0;
    mutable bool _networkSearched = false;

    // The phase and its timing.
    Phase _phase{NoPhaseYet, ContentProductionStage::ORDERING, 0};
    double _phaseStart = 0.0;
    double _startTime = 0.0;
    double _cooldownUntil = 0.0;
    std::string _waitingFor;

    // The order in progress.
    bool _sawComplete = false;
    double _orderStart = 0.0;
    int _orderStars = 0;
    int64_t _moneyBeforeCollect = 0;
    bool _rewardedCollect = false;
    int _rewardedAttempts = 0;
    OrderType _orderType = OrderType::RegularOrder;
    int _presentedOrder = -1;  // the order view on the start screen (OrderType), -1 none
    int _advertAttempts = 0;   // accept presses on the presented order's advertisement
    int64_t _moneyOnStartScreen = 0;

    // The gesture in progress.
    Gesture _gesture = Gesture::None;
    int _gestureFrames = 0;
    float _lastWeight = 0.f;
    float _blowStep = 0.f;
    int _blowLag = 1;  // blow steps between the decision to let go and the release's arrival
    float _blowReleaseWeight = 0.f;
    bool _blowLearn = false;
    int _rollStep = 0;
    bool _cellChosen = false;
    Vector2 _lastGlass{-1.f};
    int _glassSteady = 0;
    double _adFinishedAt = -1.0;
    int _settleId = 0;
    Rect _settleRect;
    int _settleFrames = 0;

    // The shop visits (bot/ShopPlayer).
    std::unique_ptr<ShopPlayer> _shop;
};

// [RunAutoplay] -------------------------------------------------------------------------------

// Plays `orders` orders on the started `backend` (Backend::Start has run) with the headless
// scripted pointer, printing the bot's lines; returns the process exit status (0: all done,
// 1: stuck). Called by the app for --autoplay N in place of the plain frame loop.
int RunAutoplay(World& world, HeadlessBackend& backend, int orders,
                AutoplayBot::Options options = {});

// The same with any backend and pointer script; returns the bot's report.
AutoplayBot::Report RunAutoplay(World& world, Backend& backend, PointerScript& pointer,
                                AutoplayBot::Options options);
