// AutoplayBot: what the bot sees each frame, and the gestures it scripts in answer.
#include "bot/AutoplayBot.h"

#include "bot/ShopPlayer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <utility>

#include "data/DataManager.h"
#include "data/ResourceManager.h"
#include "meta/ContentElementInGameView.h"
#include "meta/ContentListInGameView.h"
#include "platform/Backend.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/HouseAdNetwork.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/Renderer.h"
#include "platform/ScriptedPointer.h"
#include "platform/UIButton.h"
#include "platform/UICanvas.h"
#include "platform/UIEventSystem.h"
#include "platform/UIRectTransform.h"
#include "platform/World.h"
#include "platform/headless/HeadlessBackend.h"
#include "production/ContentManager.h"
#include "production/MeshDeformer.h"
#include "production/MeshUnion.h"
#include "production/OnHoldButton.h"
#include "ui/AuctionView.h"
#include "ui/BlowingView.h"
#include "ui/CompleteView.h"
#include "ui/OnDragDropUIAction.h"
#include "ui/OrderView.h"
#include "ui/SpecialOfferView.h"
#include "ui/UserInterface.h"

namespace {

using Stage = ContentProductionStage;
using Screen = UserInterface::Interfaces;

// Attempts at an advertisement-backed order before the bot takes the plain way instead.
constexpr int kAdvertAttempts = 2;
// Game seconds the bot leaves between one tap and its next decision, so the game can answer.
constexpr float kTapPause = 0.4f;
// Game seconds a finished advertisement may stay up before the bot presses its close button.
constexpr float kCloseAfterFinish = 1.f;
// A press the blow button did not take (the glass has not grown after this many frames) is
// let go and made again; a blow is let go after kMaxBlowFrames whatever happens.
constexpr int kBlowTakesFrames = 15;
// Counted in calls of ContinueGesture, and compared with a plain greater-than: the blow is let go
// on call 901.
constexpr int kMaxBlowFrames = 30 * 30;

// Names by value: the stages, the screens (from HIDE_ALL, -1) and the kinds of order.
constexpr const char* kStageNames[] = {"ORDERING", "POURING",    "MIXING",     "DROPPING",
                                       "HEATING",  "POKING",     "BLOWING",    "ROLLING",
                                       "COLORING", "PATTERNING", "ASSEMBLING", "REWARDING"};
constexpr const char* kScreenNames[] = {"no screen",    "loading",         "start screen",
                                        "production",   "complete screen", "fail screen",
                                        "content shop", "collection",      "free auction"};
constexpr const char* kOrderNames[] = {"regular order", "better order", "auction", "special offer",
                                       "free auction"};

// N is deduced from the table, so adding a name needs no change here. An index outside the table
// gives "?" instead of reading past its end, which matters because the indices are cast from enum
// values.
template <size_t N>
const char* NameOf(const char* const (&names)[N], int index) {
    return index >= 0 && index < static_cast<int>(N) ? names[index] : "?";
}

const char* StageName(Stage stage) {
    return NameOf(kStageNames, static_cast<int>(stage));
}
// The table starts at -1, hence the shift by one: -1 reads entry 0, "no screen", and 0 reads entry
// 1, "loading". PhaseName deals with the bot's own markers for an advertisement and a missing
// interface before it calls this.
const char* ScreenName(int screen) {
    return NameOf(kScreenNames, screen + 1);
}
const char* OrderName(OrderType type) {
    return NameOf(kOrderNames, static_cast<int>(type));
}

// Names the stages for which CurrentPhase also records the part number. In the other stages Part
// keeps its default, and PhaseName then adds no part to the name.
bool PartStage(Stage stage) {
    return stage == Stage::BLOWING || stage == Stage::ROLLING || stage == Stage::COLORING;
}

// Finds a component through the remembered instance id of its object, where 0 means none is known.
// If that object is gone, destroyed or has lost the component, the id is dropped and the whole
// world is searched again, unless search is false. Holding an id instead of a pointer means a
// destroyed object is noticed, not dereferenced.
template <class T>
T* Cached(World& world, int& id, bool search = true) {
    if (id != 0) {
        GameObject* object = world.FindByInstanceId(id);
        if (object && !object->IsDestroyed()) {
            if (T* found = object->GetComponent<T>()) return found;
        }
        id = 0;
    }
    if (!search) return nullptr;
    T* found = world.FindObjectOfType<T>();
    if (found) id = found->gameObject().InstanceId();
    return found;
}

}  // namespace

// [PointerScript] -----------------------------------------------------------------------------

void ScriptedPointerScript::Press(Vector2 at) {
    _pointer.Press(at);
}
void ScriptedPointerScript::MoveTo(Vector2 to, int frames) {
    _pointer.MoveTo(to, frames);
}
void ScriptedPointerScript::Hold(int frames) {
    _pointer.Hold(frames);
}
void ScriptedPointerScript::Release() {
    _pointer.Release();
}
// The bot's idea of idle is that the scripted pointer has played out its script. A finger may
// still be down then, which is how a held gesture waits for its next move.
bool ScriptedPointerScript::Idle() const {
    return _pointer.Done();
}
bool ScriptedPointerScript::IsDown() const {
    return _pointer.IsDown();
}
Vector2 ScriptedPointerScript::Position() const {
    return _pointer.Position();
}

// [AutoplayBot] -------------------------------------------------------------------------------

AutoplayBot::AutoplayBot(World& world, PointerScript& pointer, Options options)
    : _world(world), _pointer(pointer), _options(std::move(options)) {
    _startTime = _world.TimeSinceStart();
    _phaseStart = _startTime;
    // The callback captures this, so the bot has to stay at the same address while it is
    // registered. The destructor removes it; a frame ending after that would otherwise call into a
    // dead object.
    _callback = _world.AddFrameEndCallback([this] { Think(); });
    _shop = std::make_unique<ShopPlayer>(
        ShopPlayer::Hands{[this](Button* button, const char* what) {
                              // The two Tap enums are converted by value, so their enumerators
                              // must keep matching numbers. A reordering in one of them would make
                              // the shop player misread the outcome of a tap.
                              return static_cast<ShopPlayer::Tap>(TapButton(button, what));
                          },
                          [this](Vector2 from, Vector2 to, int frames) { Drag(from, to, frames); },
                          [this](const std::string& line) { Print(line); }});
}

AutoplayBot::~AutoplayBot() {
    _world.RemoveFrameEndCallback(_callback);
}

// Success needs both conditions: a run that got stuck gives 1 even if enough orders had been
// finished by then.
int AutoplayBot::ExitCode() const {
    return !_report.Stuck && static_cast<int>(_report.Orders.size()) >= _options.Orders ? 0 : 1;
}

void AutoplayBot::Print(const std::string& line) const {
    if (_options.Output) {
        _options.Output(line);
    } else {
        // Each line is flushed at once, so progress can be followed while the run goes on and the
        // last lines survive an abrupt end.
        std::fputs(line.c_str(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
}

// --- what is on screen -----------------------------------------------------------------------

UserInterface* AutoplayBot::Interface() const {
    return Cached<UserInterface>(_world, _interfaceId);
}

ContentManager* AutoplayBot::Manager() const {
    return Cached<ContentManager>(_world, _managerId);
}

HouseAdNetwork* AutoplayBot::AdNetwork() const {
    // The network is part of the scene from the start: one search, not one per frame.
    HouseAdNetwork* network = Cached<HouseAdNetwork>(_world, _networkId, !_networkSearched);
    // Set even when the search found nothing. From then on a missing network stays missing for
    // this bot, and CurrentPhase relies on the interface's block screen alone to notice an
    // advertisement.
    _networkSearched = true;
    return network;
}

int64_t AutoplayBot::Money() const {
    return ResourceManager::HasResourceByType(ResourceType::MONEY, false);
}

// Condenses what is on screen into the value Think compares from frame to frame. An advertisement
// hides everything else: it is tested first and returns without screen, stage or part, so the same
// production stage before and after it counts as separate phases.
AutoplayBot::Phase AutoplayBot::CurrentPhase() const {
    Phase phase;
    UserInterface* ui = Interface();
    const HouseAdNetwork* network = AdNetwork();
    const bool advertisement =
        (network && network->Showing() != HouseAdNetwork::ShowingKind::None) ||
        (ui && ui->ADBlockScreen && ui->ADBlockScreen->ActiveInHierarchy());
    if (advertisement) {
        phase.Screen = AdvertisementScreen;
        return phase;
    }
    phase.Screen = ui ? static_cast<int>(ui->CurrentInterface()) : NoInterface;
    // Stage and part are filled in just for the production screen. Elsewhere they keep their
    // defaults, so a change of stage behind another screen does not start a new phase.
    if (ui && ui->CurrentInterface() == Screen::HUD) {
        if (const ContentManager* manager = Manager()) {
            phase.Stage = manager->CurrentStage();
            if (PartStage(phase.Stage)) phase.Part = ContentManager::CurrentPartNumber;
        }
    }
    return phase;
}

std::string AutoplayBot::PhaseName(const Phase& phase) const {
    if (phase.Screen == AdvertisementScreen) return "advertisement";
    if (phase.Screen == NoInterface) return "no screen controller";
    if (phase.Screen != static_cast<int>(Screen::HUD)) return ScreenName(phase.Screen);
    std::string name = StageName(phase.Stage);
    // The part is named when there is more than one: blowing the second of three parts reads
    // "BLOWING (part 2)", a single-part object plain "BLOWING".
    if (phase.Part > 0 && ContentManager::TotalPartsNumber() > 1)
        name += " (part " + std::to_string(phase.Part) + ")";
    return name;
}

bool AutoplayBot::OnScreen(const GameObject* object) const {
    return object && !object->IsDestroyed() && object->ActiveInHierarchy();
}

// The null test has to come first, as the object is reached through the button. Callers can
// therefore pass a button that a view does not have and get false.
bool AutoplayBot::Usable(Button* button) const {
    return button && OnScreen(&button->gameObject()) && button->IsInteractable();
}

// A player's finger lands on what is drawn on top: the button itself, or one of its labels.
bool AutoplayBot::HitsButton(Button& button, Vector2 at) const {
    // Climbs from the topmost object at the point through its parents until it meets the button. A
    // label inside the button leads up to it; a banner lying over it has other ancestors, so the
    // climb reaches the root and the answer is false.
    for (GameObject* hit = EventSystem::Raycast(_world, at); hit;
         hit = hit->transform().Parent() ? &hit->transform().Parent()->gameObject() : nullptr) {
        if (hit == &button.gameObject()) return true;
    }
    return false;
}

// Screens and buttons pop in with an animation: a finger goes down once the target stands
// still on screen (the same rectangle on two frames in a row).
bool AutoplayBot::Settled(const GameObject& object) {
    // The first look stores the rectangle and fails, the second counts 1 and fails, the third
    // counts 2 and passes. Later looks are compared with the stored rectangle and not with the
    // previous one, so a slow drift of 0.3 pixels a look adds up to 0.6 and starts the count
    // again. One target is remembered at a time: asking about another object resets it.
    const RectTransform* rect = RectTransform::Of(object);
    if (!rect) return false;
    const Rect now = rect->ScreenRect();
    const bool same = object.InstanceId() == _settleId && std::fabs(now.X - _settleRect.X) < 0.5f &&
                      std::fabs(now.Y - _settleRect.Y) < 0.5f &&
                      std::fabs(now.Width - _settleRect.Width) < 0.5f &&
                      std::fabs(now.Height - _settleRect.Height) < 0.5f;
    if (!same) {
        _settleId = object.InstanceId();
        _settleRect = now;
        _settleFrames = 0;
        return false;
    }
    // A rectangle under one pixel wide or high is refused even when still, since a button scaled
    // down to nothing at the start of its animation is not a place to tap.
    return ++_settleFrames >= 2 && now.Width >= 1.f && now.Height >= 1.f;
}

// Where a finger would land on the button: its centre, or else the part of it that shows
// when something (a banner) covers the rest.
bool AutoplayBot::VisiblePoint(Button& button, const RectTransform& rect, Vector2& at) const {
    static constexpr Vector2 kSpots[] = {{0.5f, 0.5f},  {0.5f, 0.75f}, {0.5f, 0.25f}, {0.25f, 0.5f},
                                         {0.75f, 0.5f}, {0.5f, 0.9f},  {0.5f, 0.1f}};
    const Rect r = rect.ScreenRect();
    // The centre is tried first and the first spot that hits wins. For a button at X 100 and 200
    // wide, the spot at 0.25 lies at 150. When no spot hits, at is left untouched and TapButton
    // reports the button as covered.
    for (const Vector2 spot : kSpots) {
        const Vector2 p{r.X + spot.x * r.Width, r.Y + spot.y * r.Height};
        if (HitsButton(button, p)) {
            at = p;
            return true;
        }
    }
    return false;
}

// Turns a world position into screen pixels. It fails without a main camera, for a point behind
// the camera and for one outside the screen. In the last case screen has already been written, so
// a caller must go by the return value and not by the coordinates.
bool AutoplayBot::Project(Vector3 world, Vector2& screen) const {
    const Camera* camera = Camera::Main(_world);
    if (!camera) return false;
    const Vector3 p = camera->WorldToScreenPoint(world);
    if (p.z <= 0.f) return false;
    screen = {p.x, p.y};
    return p.x >= 0.f && p.y >= 0.f && p.x <= static_cast<float>(Input::ScreenWidth()) &&
           p.y <= static_cast<float>(Input::ScreenHeight());
}

// Gives the on-screen centre of a collider, and its radius in pixels when one is asked for. It
// fails for a missing or hidden collider and when the centre itself is off screen, so a caller
// with a true result has a point it can press.
bool AutoplayBot::ColliderCenter(const Collider* collider, Vector2& screen, float* radius) const {
    if (!collider || !OnScreen(&collider->gameObject())) return false;
    const Bounds bounds = collider->WorldBounds();
    if (!Project(bounds.Center, screen)) return false;
    if (radius) {
        // The smaller of its half-widths across and up the screen.
        Vector2 across, up;
        const bool a = Project(bounds.Center + Vector3(bounds.Extents.x, 0.f, 0.f), across);
        const bool b = Project(bounds.Center + Vector3(0.f, bounds.Extents.y, 0.f), up);
        // An edge point that cannot be projected is left out. With 40 pixels across and 25 up the
        // radius is 25; with the upper edge off screen it is 40. If neither edge shows, the start
        // value survives and the radius becomes 0.
        float r = 1e9f;
        if (a) r = std::min(r, glm::length(across - screen));
        if (b) r = std::min(r, glm::length(up - screen));
        *radius = r < 1e8f ? r : 0.f;
    }
    return true;
}

// A cell of the strip whose centre shows inside the strip's viewport and is hit there; the
// bot varies its choice from order to order.
bool AutoplayBot::PickCell(ContentListInGameView& list, Vector2& at,
                           const GameObject*& cellObject) const {
    const auto& cells = list.Cells();
    if (cells.empty()) return false;
    // Starting at the number of finished orders and wrapping round gives the variety without
    // random numbers, so a run can be repeated. After 3 orders with 5 cells the order of trial is
    // 3, 4, 0, 1, 2.
    const size_t first = _report.Orders.size() % cells.size();
    for (size_t i = 0; i < cells.size(); ++i) {
        ContentElementInGameView* cell = cells[(first + i) % cells.size()];
        if (!cell || !OnScreen(&cell->gameObject())) continue;
        const RectTransform* rect = RectTransform::Of(cell->gameObject());
        if (!rect) continue;
        const Vector2 center = rect->ScreenCenter();
        // The viewport is taken to be the cell's grandparent: cells sit in a content object, and
        // that sits in the viewport. If there is no such object, or it has no rectangle, the test
        // for being scrolled out of sight is skipped.
        const GameObject* viewport =
            cell->transform().Parent() && cell->transform().Parent()->Parent()
                ? &cell->transform().Parent()->Parent()->gameObject()
                : nullptr;
        if (const RectTransform* view = viewport ? RectTransform::Of(*viewport) : nullptr) {
            if (!view->ContainsScreenPoint(center)) continue;
        }
        if (cell->Button && !HitsButton(*cell->Button, center)) continue;
        at = center;
        // The cell's object goes back with the point so that the caller can check that this very
        // cell has stopped moving before pressing it.
        cellObject = &cell->gameObject();
        return true;
    }
    return false;
}

// --- the frame ---------------------------------------------------------------------------------

void AutoplayBot::Think() {
    // One decision per frame, in an order that matters. A new phase is entered first, so stall
    // clock and gesture belong to what is now on screen; then comes the stall check, then a
    // gesture under way, and only with nothing held and the pause over does Act choose a new move.
    if (_finished) return;
    ++_report.Frames;
    const double now = _world.TimeSinceStart();
    const Phase phase = CurrentPhase();
    if (!(phase == _phase)) EnterPhase(phase, now);
    // EnterPhase may have ended the run on reaching the start screen with the orders done; no
    // further move may follow.
    if (_finished) return;
    // Checked before the pointer and the pause, so that a gesture that goes on for too long is
    // caught as well. The clock restarts with each phase, so the limit applies to a single phase
    // and not to an order.
    if (now - _phaseStart > _options.StallSeconds) {
        GiveUp(_waitingFor.empty() ? "something to do" : _waitingFor);
        return;
    }
    if (!_pointer.Idle()) return;
    // A held gesture is continued before the pause is looked at, because a finger that is down
    // needs its next move whatever pause an earlier tap left.
    if (_gesture != Gesture::None) {
        ContinueGesture();
        return;
    }
    if (now < _cooldownUntil) return;
    Act();
}

void AutoplayBot::EnterPhase(const Phase& phase, double now) {
    // The line below is printed before the finished order is added to the report, so the last
    // phase of order 1 is still labelled order 1 although it ends on the start screen.
    const int order = static_cast<int>(_report.Orders.size()) + 1;
    // On the very first call there is no phase to report a duration for.
    if (_phase.Screen != NoPhaseYet) {
        char line[160];
        std::snprintf(line, sizeof line, "order %d | %-22s | %7.2f s", order,
                      PhaseName(_phase).c_str(), now - _phaseStart);
        Print(line);
    }

    const bool wasAdvertisement = _phase.Screen == AdvertisementScreen;
    // _sawComplete lets this run once per order. Coming back to the complete screen from a
    // rewarded advertisement must not reset the attempts, or the bot would ask for the
    // advertisement again, nor take a new starting balance.
    if (phase.Screen == static_cast<int>(Screen::COMPLETE) && !_sawComplete) {
        // The pass was built for the finished object just before the screen came up: its
        // stars are all still to fly.
        _sawComplete = true;
        _rewardedAttempts = 0;
        _rewardedCollect = false;
        _moneyBeforeCollect = Money();
        UserInterface* ui = Interface();
        const auto* view = ui ? dynamic_cast<const CompleteView*>(ui->CompleteView) : nullptr;
        _orderStars = view ? view->CurrentOrderStarCount() : 0;
    }
    // Returning from an advertisement is not a fresh arrival. Without that test an offer whose
    // advertisement was refused would have its attempts reset each time, and the bot would keep
    // accepting it.
    if (phase.Screen == static_cast<int>(Screen::START) && !wasAdvertisement) {
        if (_sawComplete) {
            OrderResult result;
            result.Level = DataManager::PlayerData().CurrentLevel;
            result.Stars = _orderStars;
            result.Money = Money();
            // The reward is the change in balance since the complete screen came up: 500 then and
            // 620 now gives 120. Money earned or spent earlier in the order does not enter into
            // it.
            result.Reward = result.Money - _moneyBeforeCollect;
            result.Type = _orderType;
            result.RewardedCollect = _rewardedCollect;
            // An order is timed from one arrival at the start screen to the next, so choosing it
            // and watching advertisements are part of its time.
            result.GameSeconds = now - _orderStart;
            _report.Orders.push_back(result);
            _report.Stars += result.Stars;
            _report.Money = result.Money;
            char line[200];
            std::snprintf(line, sizeof line,
                          "order %d done: %s, %d star%s, reward %lld%s, money %lld, level %d, "
                          "%.1f s",
                          static_cast<int>(_report.Orders.size()), OrderName(result.Type),
                          result.Stars, result.Stars == 1 ? "" : "s",
                          static_cast<long long>(result.Reward),
                          result.RewardedCollect ? " (after a rewarded advertisement)" : "",
                          static_cast<long long>(result.Money), result.Level, result.GameSeconds);
            Print(line);
            // The callback runs after the order and the totals have been added to the report, and
            // before the state for the next order is set up.
            if (_options.OrderDone) _options.OrderDone(result);
        }
        if (!_moneyKnown) {
            // The ledger is ready once the game has loaded: the first start screen shows it.
            _moneyKnown = true;
            _report.StartMoney = _report.Money = Money();
        }
        _sawComplete = false;
        _orderStart = now;
        // This is the baseline ActOnStartScreen compares with, taken after the reward has been
        // counted, so that an order's own reward is not mistaken for a special offer.
        _moneyOnStartScreen = Money();
        _presentedOrder = -1;
        _advertAttempts = 0;
        _orderType = OrderType::RegularOrder;
        // With a sale still to be seen to its end, the bot goes on into the start screen phase,
        // and AuctionPlayer calls Finish once the shelves are clear.
        if (static_cast<int>(_report.Orders.size()) >= _options.Orders && !_auction.HoldsTheEnd()) {
            _phase = phase;
            Finish();
            return;
        }
    }

    // A gesture belongs to its stage; a new one starts from scratch.
    if (_gesture != Gesture::None && _pointer.IsDown()) EndGesture();
    // Cleared even if the pointer was already up. The values below are per stage too: a cell
    // chosen in the previous strip must not allow the OK button of the next, and a last glass
    // position of -1 makes the first look at the glass count as movement.
    _gesture = Gesture::None;
    _cellChosen = false;
    _glassSteady = 0;
    _lastGlass = Vector2(-1.f);
    _adFinishedAt = -1.0;
    _phase = phase;
    _phaseStart = now;
    _waitingFor.clear();
}

void AutoplayBot::Finish() {
    // Before the first start screen the money has not been read, so a run that stalls while
    // loading keeps the report's initial value.
    if (_moneyKnown) _report.Money = Money();
    _report.GameSeconds = _world.TimeSinceStart() - _startTime;
    char line[240];
    std::snprintf(line, sizeof line,
                  "autoplay: %d of %d orders, money %lld -> %lld (%+lld), %d stars, %d special "
                  "offer%s paid, %d declined, %.1f s of game time (%lld frames)",
                  static_cast<int>(_report.Orders.size()), _options.Orders,
                  static_cast<long long>(_report.StartMoney), static_cast<long long>(_report.Money),
                  static_cast<long long>(_report.Money - _report.StartMoney), _report.Stars,
                  _report.SpecialOffersPaid, _report.SpecialOffersPaid == 1 ? "" : "s",
                  _report.OrdersDeclined, _report.GameSeconds,
                  static_cast<long long>(_report.Frames));
    Print(line);
    // Think returns at once from here on, which keeps a later frame from printing a second
    // summary.
    _finished = true;
    _world.RequestQuit();
}

// Ends a run that makes no progress. The message names the phase and also the current screen and
// stage, because during an advertisement the phase alone does not tell what lies beneath it.
void AutoplayBot::GiveUp(const std::string& waitingFor) {
    const ContentManager* manager = Manager();
    const UserInterface* ui = Interface();
    char line[320];
    std::snprintf(line, sizeof line,
                  "autoplay: stuck for %.1f s of game time on %s (screen: %s, stage: %s), waiting "
                  "for %s",
                  _world.TimeSinceStart() - _phaseStart, PhaseName(_phase).c_str(),
                  ui ? ScreenName(static_cast<int>(ui->CurrentInterface())) : "none",
                  manager ? StageName(manager->CurrentStage()) : "no production line",
                  waitingFor.c_str());
    Print(line);
    // Set before Finish so that the report is complete when the world is asked to quit; ExitCode
    // turns it into a failure.
    _report.Stuck = true;
    _report.StuckAt = PhaseName(_phase) + ": " + waitingFor;
    // A stall can occur in the middle of a held gesture, and the finger must not stay down after
    // the bot's last move.
    if (_pointer.IsDown()) _pointer.Release();
    Finish();
}

// --- acting ------------------------------------------------------------------------------------

void AutoplayBot::Cooldown(float seconds) {
    _cooldownUntil = _world.TimeSinceStart() + seconds;
}

// Tries to tap a button once. Unavailable means it is missing, hidden or disabled, so the caller
// may turn to another one; Waiting means it is there but moving or covered, so the caller should
// come back later; Tapped means the press was made and the pause has begun.
AutoplayBot::Tap AutoplayBot::TapButton(Button* button, const char* what) {
    if (!Usable(button)) return Tap::Unavailable;
    _waitingFor = what;
    // The layout may have changed since the last canvas pass of this frame.
    Canvas::RebuildAll(_world);
    const RectTransform* rect = RectTransform::Of(button->gameObject());
    if (!rect || !Settled(button->gameObject())) return Tap::Waiting;
    Vector2 at;
    if (!VisiblePoint(*button, *rect, at)) {
        _waitingFor = std::string(what) + " to be uncovered";
        return Tap::Waiting;
    }
    _pointer.Press(at);
    _pointer.Release();
    Cooldown(kTapPause);
    return Tap::Tapped;
}

// Needs no Gesture value: the whole movement is handed to the pointer at once, and Think makes no
// decision until the pointer is idle again.
void AutoplayBot::Drag(Vector2 from, Vector2 to, int frames) {
    _pointer.Press(from);
    _pointer.MoveTo(to, frames);
    _pointer.Release();
    Cooldown(kTapPause);
}

// Puts the finger down and leaves it there. From then on ContinueGesture supplies each further
// move and has to end the gesture itself; the count starts at zero for its time limits.
void AutoplayBot::PressAndHold(Vector2 at, Gesture gesture) {
    _pointer.Press(at);
    _gesture = gesture;
    _gestureFrames = 0;
}

void AutoplayBot::EndGesture() {
    // Releases also when the finger is not down yet but a press is still waiting in the script;
    // otherwise that press would land after the gesture had been given up.
    if (_pointer.IsDown() || !_pointer.Idle()) _pointer.Release();
    _gesture = Gesture::None;
    Cooldown(kTapPause);
}

// Chooses the next move. An advertisement blocks everything under it and goes first; then the
// tutorial, the auction and the collection may each claim the move, and the screen's ordinary
// handling runs when none of them does.
void AutoplayBot::Act() {
    const int screen = _phase.Screen;
    if (screen == AdvertisementScreen) return ActOnAdvertisement();
    if (_tutorial.Act()) return;
    // The auction first: once the orders are done it holds the menu while a sale runs.
    if (_auction.Act()) return;
    if (_collection.Act()) return;
    switch (static_cast<Screen>(screen)) {
        case Screen::START:
            return ActOnStartScreen();
        case Screen::HUD:
            return ActOnProduction();
        case Screen::COMPLETE:
            return ActOnCompleteScreen();
        case Screen::CONTENT_SHOP:
            if (UserInterface* ui = Interface()) _shop->Act(*ui, _waitingFor);
            return;
        case Screen::FAIL: {
            UserInterface* ui = Interface();
            _waitingFor = "the restart button";
            TapButton(ui ? ui->FailRestartButton : nullptr, "the restart button");
            return;
        }
        case Screen::LOAD:
            _waitingFor = "the game to load";
            return;
        // No move is made here, so unless the game changes the screen by itself the stall check
        // ends the run with this text as the reason.
        default:
            _waitingFor = "a screen the bot plays on (it does not use this one)";
            return;
    }
}

void AutoplayBot::ActOnAdvertisement() {
    _waitingFor = "the advertisement to end";
    HouseAdNetwork* network = AdNetwork();
    // With the block screen up but no advertisement showing there is nothing to close, and waiting
    // is all the bot can do.
    if (!network || network->Showing() == HouseAdNetwork::ShowingKind::None) return;
    // Closing before the end forfeits the reward: the close button is pressed only once the
    // advertisement has run its time and is still up.
    if (network->SecondsLeft() > 0.f) {
        _adFinishedAt = -1.0;
        return;
    }
    const double now = _world.TimeSinceStart();
    // Remembers the first moment with no time left. If that is 20.0 s, the close button is tried
    // from 21.0 s on, which leaves the advertisement time to close by itself. A countdown that
    // starts again clears the mark above.
    if (_adFinishedAt < 0.0) _adFinishedAt = now;
    if (now - _adFinishedAt >= kCloseAfterFinish)
        TapButton(network->CloseButton(), "the advertisement's close button");
}

void AutoplayBot::ActOnStartScreen() {
    UserInterface* ui = Interface();
    if (!ui) return;
    // Money that arrives on the start screen is a special offer paid without a production.
    if (const int64_t money = Money(); money > _moneyOnStartScreen) {
        ++_report.SpecialOffersPaid;
        char line[120];
        std::snprintf(line, sizeof line, "special offer paid: +%lld, money %lld",
                      static_cast<long long>(money - _moneyOnStartScreen),
                      static_cast<long long>(money));
        Print(line);
        // The baseline moves up with the payment, so the same money is not counted again on the
        // next pass.
        _moneyOnStartScreen = money;
        _advertAttempts = 0;  // it went through: the next offer is a new one
    }
    if (_options.VisitShop &&
        _shop->VisitFromStartScreen(*ui, DataManager::PlayerData().CurrentLevel))
        return;

    // If several views are up at once the last match wins, so a special offer takes precedence
    // over an auction, and that over the two order views. -1 stands for none.
    int presented = -1;
    if (OnScreen(ui->RegularOrderView)) presented = static_cast<int>(OrderType::RegularOrder);
    if (OnScreen(ui->SpecailOrderView)) presented = static_cast<int>(OrderType::SpecialOrder);
    if (OnScreen(ui->AuctionView)) presented = static_cast<int>(OrderType::Auction);
    if (OnScreen(ui->SpecialOfferView)) presented = static_cast<int>(OrderType::SpecialOffer);
    // An accepted offer's view goes while its advertisement runs and comes back if that was
    // refused: the attempts count until another kind of order is presented.
    if (presented != -1 && presented != _presentedOrder) {
        _presentedOrder = presented;
        _advertAttempts = 0;
    }
    // Attempts 0 and 1 still accept; with two behind it the bot declines, so an advertisement that
    // keeps failing cannot hold up the run.
    const bool viaAdvert = _options.AcceptAdvertisedOrders && _advertAttempts < kAdvertAttempts;

    switch (presented) {
        case static_cast<int>(OrderType::RegularOrder):
            _waitingFor = "the START button";
            if (TapButton(ui->MainMenu.StartButton, "the START button") == Tap::Tapped)
                _orderType = OrderType::RegularOrder;
            return;
        case static_cast<int>(OrderType::SpecialOrder):
        case static_cast<int>(OrderType::SpecialOffer): {
            Button* accept = nullptr;
            Button* cancel = nullptr;
            if (presented == static_cast<int>(OrderType::SpecialOrder)) {
                // If the view component is missing both buttons stay null, TapButton answers
                // Unavailable and nothing is counted.
                if (const OrderView* view = ui->SpecialOrderViewComponent()) {
                    accept = view->AcceptButton;
                    cancel = view->CancelButton;
                }
            } else if (const SpecialOfferView* view = ui->SpecialOfferViewComponent()) {
                accept = view->AcceptButton;
                cancel = view->CancelButton;
            }
            _waitingFor = "the order's buttons";
            // The order type is set when the offer is accepted, before its advertisement has run.
            // A declined offer leaves it alone, as another order will be presented.
            if (viaAdvert) {
                if (TapButton(accept, "the accept button") == Tap::Tapped) {
                    ++_advertAttempts;
                    _orderType = static_cast<OrderType>(presented);
                }
            } else if (TapButton(cancel, "the decline button") == Tap::Tapped) {
                ++_report.OrdersDeclined;
            }
            return;
        }
        case static_cast<int>(OrderType::Auction): {
            const AuctionView* view = ui->AuctionViewComponent();
            if (!view || !OnScreen(view->ViewParent)) {
                _waitingFor = "the auction view to come back";
                return;
            }
            _waitingFor = "the auction's buttons";
            if (viaAdvert) {
                // Just Unavailable leads on to the other button. Waiting means the accept button
                // is there and about to be ready, and pressing something else then would turn the
                // view away from it.
                const Tap tap = TapButton(view->AcceptAuctionButton, "the auction's accept button");
                if (tap == Tap::Tapped) {
                    ++_advertAttempts;
                    _orderType = OrderType::Auction;
                } else if (tap == Tap::Unavailable) {
                    TapButton(view->CheckBetterOffer, "the better offer button");
                }
            } else {
                // The mirror image of the branch above: the regular offer is taken if its button
                // is up, and otherwise the back button is tried to bring it up.
                const Tap tap = TapButton(view->AcceptRegularButton, "the regular offer button");
                if (tap == Tap::Tapped) {
                    _orderType = OrderType::RegularOrder;
                    ++_report.OrdersDeclined;
                } else if (tap == Tap::Unavailable) {
                    TapButton(view->CheckOffer, "the back button");
                }
            }
            return;
        }
        default:
            _waitingFor = "the next order";
            return;
    }
}

void AutoplayBot::ActOnProduction() {
    ContentManager* manager = Manager();
    UserInterface* ui = Interface();
    if (!manager || !ui) {
        _waitingFor = "the production line";
        return;
    }
    const Stage stage = manager->CurrentStage();
    const float height = static_cast<float>(Input::ScreenHeight());
    // Screen coordinates grow upwards, so a downward drag has a negative y. On a screen 1920
    // pixels high it is about 230 pixels long; scaling with the height keeps the stroke the same
    // on every resolution.
    const Vector2 down{0.f, -0.12f * height};
    Vector2 at;

    switch (stage) {
        case Stage::ORDERING:
        case Stage::POKING:
        case Stage::REWARDING:
            _waitingFor = "the line to move on";
            return;
        case Stage::POURING: {
            _waitingFor = "the sand to pour";
            // The bot pours from the second box, so the list must hold at least two. Once that box
            // is activated the drag is not repeated, and the bot waits for the stage to complete.
            if (manager->IsStageComplete(stage) || manager->SandBoxesList.size() < 2) return;
            const SandBoxes& box = manager->SandBoxesList[1];
            if (box.IsActivated) return;
            if (ColliderCenter(box.SandBoxCollider, at)) Drag(at, at + down, 6);
            return;
        }
        case Stage::MIXING: {
            _waitingFor = "the sand to be mixed";
            if (!manager->IsStageComplete(stage) && ColliderCenter(manager->SandBunchCollider, at))
                PressAndHold(at, Gesture::Mix);
            return;
        }
        case Stage::DROPPING:
            _waitingFor = "the sand to drop into the furnace";
            if (!manager->IsStageComplete(stage) && ColliderCenter(manager->SandBunchCollider, at))
                Drag(at, at + down, 6);
            return;
        case Stage::HEATING: {
            _waitingFor = "the sand to heat";
            if (manager->IsStageComplete(stage)) return;
            // Hold over the furnace, where the sand heats (any place would do for the line).
            Vector2 furnace;
            const Renderer* sand = manager->SandHeatingRenderer;
            // If the sand's position cannot be projected, the heap's collider serves as the place
            // to hold. If both fail no gesture starts, and the next pass tries again.
            if (sand && Project(sand->transform().Position(), furnace)) {
                PressAndHold(furnace, Gesture::Heat);
            } else if (ColliderCenter(manager->SandBunchCollider, furnace)) {
                PressAndHold(furnace, Gesture::Heat);
            }
            return;
        }
        case Stage::BLOWING: {
            _waitingFor = "the blow button";
            if (_blowLearn && manager->IsStageComplete(stage)) {
                // How many steps the glass still took after the release was decided.
                if (const MeshUnion* glass = ContentManager::ConstructableModel()) {
                    // The weight falls as the glass grows. Let go at 0.50 with a step of 0.02 and
                    // found at 0.46, the glass took 2 more steps, so the next blow is released 2
                    // steps early. The clamp to 0..3 keeps one odd measurement from spoiling later
                    // blows.
                    const float extra = (_blowReleaseWeight - glass->CurrentWeight()) / _blowStep;
                    _blowLag = std::clamp(static_cast<int>(std::lround(extra)), 0, 3);
                }
                _blowLearn = false;
            }
            if (manager->IsStageComplete(stage)) return;
            const BlowingView* blowing = ui->BlowingView;
            OnHoldButton* hold = blowing ? blowing->BlowButton : nullptr;
            if (!hold || !hold->Interactable || !Usable(hold->Button) ||
                !ContentManager::ConstructableModel())
                return;
            Canvas::RebuildAll(_world);
            const RectTransform* rect = RectTransform::Of(hold->gameObject());
            Vector2 spot;
            if (!rect || !Settled(hold->gameObject()) || !VisiblePoint(*hold->Button, *rect, spot))
                return;
            // The starting weight is taken before the press so that the first drop can be
            // measured. A step of 0 means the glass has not been seen to grow in this blow.
            _lastWeight = ContentManager::ConstructableModel()->CurrentWeight();
            _blowStep = 0.f;
            PressAndHold(spot, Gesture::Blow);
            return;
        }
        case Stage::ROLLING: {
            _waitingFor = "the glass to be rolled";
            if (manager->IsStageComplete(stage)) return;
            MeshUnion* glass = ContentManager::ConstructableModel();
            const Collider* collider =
                glass ? glass->gameObject().GetComponent<Collider>() : nullptr;
            float radius = 0.f;
            if (!ColliderCenter(collider, at, &radius)) return;
            // The rod brings the glass to the marver: start once it has come to rest.
            if (glm::length(at - _lastGlass) > 0.5f) {
                // The first look stores the position, and three more within half a pixel of it are
                // needed before the press, so it falls on the fourth look at the earliest. Any
                // larger movement starts the count again.
                _lastGlass = at;
                _glassSteady = 0;
                return;
            }
            if (++_glassSteady < 3) return;
            _rollStep = 0;
            // The press lands left of the centre, at -35 pixels for a radius of 50. The offsets in
            // ContinueGesture all lie to the right of that.
            PressAndHold(at - Vector2(0.7f * radius, 0.f), Gesture::Roll);
            return;
        }
        case Stage::COLORING:
        case Stage::PATTERNING:
        case Stage::ASSEMBLING: {
            ContentListInGameView* list = stage == Stage::COLORING     ? ui->PaintList
                                          : stage == Stage::PATTERNING ? ui->PatternList
                                                                       : ui->StandList;
            _waitingFor = "the element strip";
            if (manager->IsStageComplete(stage) || !list || !OnScreen(&list->gameObject())) return;
            // The OK button counts only after a choice made in this stage. If a cell was chosen
            // but the button did not become usable, the code goes on and picks again; the finished
            // orders have not changed, so the search starts at the same cell.
            if (_cellChosen && Usable(list->AcceptButton)) {
                _waitingFor = "the OK button";
                TapButton(list->AcceptButton, "the OK button");
                return;
            }
            Canvas::RebuildAll(_world);
            const GameObject* cell = nullptr;
            if (!PickCell(*list, at, cell)) {
                _waitingFor = "an element in the strip to choose";
                return;
            }
            // A strip that is still sliding in would carry the cell away from under the finger, so
            // the press waits until the cell stands still.
            if (!Settled(*cell)) return;
            if (stage == Stage::ASSEMBLING) {
                // Up out of the strip first (a sideways start would scroll it), then onto the
                // object in the middle of the screen.
                const Rect window = OnDragDropUIAction::DropWindow(_world);
                if (window.Width <= 0.f || window.Height <= 0.f) {
                    _waitingFor = "a drop area for the stand";
                    return;
                }
                // The short rise is 4% of the screen height in 2 frames, the way to the middle
                // takes 8, and the finger rests there for 2 before letting go, so the drop happens
                // at a standing pointer.
                _pointer.Press(at);
                _pointer.MoveTo(at + Vector2(0.f, 0.04f * height), 2);
                _pointer.MoveTo(window.Center(), 8);
                _pointer.Hold(2);
                _pointer.Release();
                Cooldown(kTapPause);
            } else {
                _pointer.Press(at);
                _pointer.Release();
                Cooldown(kTapPause);
            }
            _cellChosen = true;
            _waitingFor = "the OK button";
            return;
        }
    }
}

// Runs when the pointer has played out the last move, so _gestureFrames counts moves and not
// frames: a move of two frames counts once. Each case either adds one move or ends the gesture;
// doing neither would leave the finger down until the stall check.
void AutoplayBot::ContinueGesture() {
    ContentManager* manager = Manager();
    // Without a manager the stage reads ORDERING, which belongs to no gesture. The blow relies on
    // this, as it tests the stage but not the manager.
    const Stage stage = manager ? manager->CurrentStage() : Stage::ORDERING;
    ++_gestureFrames;
    switch (_gesture) {
        case Gesture::None:
            return;
        case Gesture::Mix: {
            // The rings round the heap change colour once it is mixed; letting go then ends
            // the stage.
            if (!manager || stage != Stage::MIXING || manager->IsStageComplete(stage) ||
                MeshDeformer::BunchDeformed) {
                return EndGesture();
            }
            const Collider* heap = manager->SandBunchCollider;
            if (!heap) return EndGesture();
            const Bounds bounds = heap->WorldBounds();
            // A raster over the top of the heap, a new point every two frames.
            const int k = _gestureFrames;
            // x runs from -0.8 to 0.8 in 11 steps and z does the same in 9, so the raster repeats
            // after 99 points. Move 13 gives column 2 and row 1: x is -0.48 and z is -0.6, as
            // shares of the heap's extents. Staying at 0.8 keeps the finger off the rim.
            const float x = -0.8f + 0.16f * static_cast<float>(k % 11);
            const float z = -0.8f + 0.2f * static_cast<float>((k / 11) % 9);
            const Vector3 point =
                bounds.Center +
                Vector3(x * bounds.Extents.x, 0.5f * bounds.Extents.y, z * bounds.Extents.z);
            Vector2 at;
            // A point that falls outside the screen is replaced by the finger's present place, so
            // the gesture goes on and the next point is tried.
            if (!Project(point, at)) at = _pointer.Position();
            _pointer.MoveTo(at, 2);
            return;
        }
        case Gesture::Heat:
            if (!manager || stage != Stage::HEATING || manager->IsStageComplete(stage))
                return EndGesture();
            // Holding one frame at a time brings the control back here each frame, so the release
            // follows soon after the stage completes.
            _pointer.Hold(1);
            return;
        case Gesture::Blow: {
            const MeshUnion* glass = ContentManager::ConstructableModel();
            UserInterface* ui = Interface();
            const OnHoldButton* hold =
                ui && ui->BlowingView ? ui->BlowingView->BlowButton : nullptr;
            if (!glass || !hold || !hold->Interactable || stage != Stage::BLOWING ||
                _gestureFrames > kMaxBlowFrames) {
                return EndGesture();
            }
            const float weight = glass->CurrentWeight();
            // The last real drop in weight is taken as the step. Frames without a change keep the
            // old value, and differences up to 1e-6 are ignored as rounding noise.
            if (_lastWeight - weight > 1e-6f) _blowStep = _lastWeight - weight;
            _lastWeight = weight;
            // Ending the gesture here lets Act find the button and press it again; the stage has
            // not changed, so the stall clock keeps running across these attempts.
            if (_blowStep <= 0.f && _gestureFrames > kBlowTakesFrames) return EndGesture();
            // The release reaches the button a frame later, which may still blow _blowLag
            // steps: let go when the weight then is the nearest the target it can come.
            const float atRelease = weight - static_cast<float>(_blowLag) * _blowStep;
            // With a weight of 0.50, a lag of 2 and a step of 0.02 the glass would end at 0.46.
            // For a target of 0.455 the rest is 0.005, under half a step, so letting go now comes
            // closer than one step more. Before a step is known the weight itself is compared.
            if (_blowStep > 0.f ? atRelease - _options.BlowTarget <= 0.5f * _blowStep
                                : weight <= _options.BlowTarget) {
                // Kept for the stage's completion, when ActOnProduction compares it with the final
                // weight. Without a measured step there is nothing to divide by, so nothing is
                // learned from such a blow.
                _blowReleaseWeight = weight;
                _blowLearn = _blowStep > 0.f;
                return EndGesture();
            }
            _pointer.Hold(1);
            return;
        }
        case Gesture::Roll: {
            if (!manager || stage != Stage::ROLLING || manager->IsStageComplete(stage))
                return EndGesture();
            MeshUnion* glass = ContentManager::ConstructableModel();
            const Collider* collider =
                glass ? glass->gameObject().GetComponent<Collider>() : nullptr;
            Vector2 center;
            float radius = 0.f;
            // Centre and radius are read anew for each stroke, so the finger follows glass that
            // moves or changes shape. If it can no longer be found on screen the gesture ends.
            if (!ColliderCenter(collider, center, &radius)) return EndGesture();
            // To and fro over the glass, always to the right of where the press began, so each
            // frame is a drag (a return through the start point has no direction).
            const float offsets[] = {-0.1f, 0.3f, 0.6f, 0.3f};
            const float offset = offsets[_rollStep++ % 4];
            _pointer.MoveTo(center + Vector2(offset * radius, 0.f), 2);
            return;
        }
    }
}

void AutoplayBot::ActOnCompleteScreen() {
    UserInterface* ui = Interface();
    auto* view = ui ? dynamic_cast<CompleteView*>(ui->CompleteView) : nullptr;
    _waitingFor = "the collect buttons";
    if (!view) return;
    // In order of preference; the first one on screen is pressed (or waited for).
    enum class Kind { Window, Auction, Rewarded, Plain };
    struct Candidate {
        Button* Target;
        Kind What;
        const char* Name;
    };
    const bool rewarded = _options.PreferRewardedCollect && _rewardedAttempts < 1;
    // The order of this table is the order of preference. A null button counts as unavailable,
    // which is how the rewarded one is passed over when it is not wanted or has been tried.
    const Candidate candidates[] = {
        {view->CloseNewShapeButton, Kind::Window, "the shape window's close button"},
        {view->CompleteAuctionButton, Kind::Auction, "the auction button"},
        {rewarded ? view->CompleteWithADButton : nullptr, Kind::Rewarded,
         "the rewarded collect button"},
        {view->CompleteButton, Kind::Plain, "the collect button"},
        {view->CompleteWithoutADButton, Kind::Plain, "the plain collect button"},
    };
    for (const Candidate& candidate : candidates) {
        const Tap tap = TapButton(candidate.Target, candidate.Name);
        if (tap == Tap::Unavailable) continue;
        // A better button that is still moving in stops the search; going on would press a less
        // preferred one that happened to be ready first.
        if (tap == Tap::Waiting) return;
        if (candidate.What == Kind::Rewarded) {
            ++_rewardedAttempts;
            // The latest collect press decides this flag. If the advertisement was refused and the
            // plain button is pressed afterwards, the order is not reported as a rewarded one.
            // Closing the shape window collects nothing and leaves the flag alone.
            _rewardedCollect = true;
        } else if (candidate.What != Kind::Window) {
            _rewardedCollect = false;
        }
        // Replaces the shorter pause from TapButton. The collection is requested only after
        // CollectRequestDelay, and a second press in that time would hit a screen that has yet to
        // answer the first.
        if (candidate.What != Kind::Window) Cooldown(CompleteView::CollectRequestDelay + kTapPause);
        return;
    }
}

// [RunAutoplay] -------------------------------------------------------------------------------

AutoplayBot::Report RunAutoplay(World& world, Backend& backend, PointerScript& pointer,
                                AutoplayBot::Options options) {
    const auto wallStart = std::chrono::steady_clock::now();
    // The bot registers itself with the world on construction, so it must exist before the loop
    // starts and outlive it. It gets a copy of the options, because their Output is used again
    // after the loop.
    AutoplayBot bot(world, pointer, options);
    const int64_t frames = RunFrameLoop(world, backend, 0);
    AutoplayBot::Report report = bot.Result();
    if (!bot.Finished()) {
        // The game stopped by itself (its window was closed).
        report.Stuck = true;
        report.StuckAt = "the game stopped";
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    char line[200];
    std::snprintf(line, sizeof line,
                  "autoplay: %lld frames in %.2f s of wall time (%.0f frames per second, %.2f "
                  "orders per second)",
                  static_cast<long long>(frames), wall, wall > 0.0 ? frames / wall : 0.0,
                  wall > 0.0 ? static_cast<double>(report.Orders.size()) / wall : 0.0);
    if (options.Output) {
        options.Output(line);
    } else {
        std::puts(line);
    }
    return report;
}

// Runs the bot on the headless backend's scripted pointer and returns a process exit code. The
// orders argument overrides the value in options. The result follows the same rule as ExitCode,
// but is worked out from the report because the bot no longer exists here.
int RunAutoplay(World& world, HeadlessBackend& backend, int orders, AutoplayBot::Options options) {
    options.Orders = orders;
    ScriptedPointerScript pointer(backend.Pointer());
    const AutoplayBot::Report report = RunAutoplay(world, backend, pointer, options);
    return !report.Stuck && static_cast<int>(report.Orders.size()) >= orders ? 0 : 1;
}
