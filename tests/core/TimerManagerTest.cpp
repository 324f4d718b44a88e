// The timer service: ids, due order, ticks, removal, and the hand-over from other threads.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/GEMP.h"
#include "core/TimerManager.h"
#include "platform/GameObject.h"
#include "platform/World.h"

namespace {

// Runs a TimerManager and a recording listener in one World and compares the strings the listener
// gathers, in order. Timers are requested by emitting SetTimer, or queued with PostSetTimer from
// other threads, and come due as world.Tick steps time by this frame length. The event bus and
// TimerManager::CurrentTime are static, so the fixture resets them before it builds the world for
// a test.
constexpr float kFrame = 1.f / 30.f;

// Records what the timer service emits, in order.
class Listener : public Component,
                 public ITimerAdded,
                 public ITimerTick,
                 public IShowLoadScreen,
                 public IShowStartScreen {
public:
    std::vector<std::string> Seen;
    std::function<void()> OnLoadScreen;

    void I_TimerAdded(const std::shared_ptr<TimerAdded_Message>& m) override {
        Seen.push_back("added " + std::to_string(m->TimerId));
    }
    void I_TimerTick(const std::shared_ptr<TimerTick_Message>& m) override {
        char text[64];
        // Two decimals hide the small errors of adding up frame times, so the tests can compare
        // whole strings such as "tick 1 1.00".
        std::snprintf(text, sizeof text, "tick %d %.2f", m->TimerId, m->NormalizedValue);
        Seen.emplace_back(text);
    }
    void I_ShowLoadScreen(const EventPayload&) override {
        Seen.push_back("load");
        // The hook runs after "load" is recorded, so anything it emits appears later in Seen.
        if (OnLoadScreen) OnLoadScreen();
    }
    void I_ShowStartScreen(const EventPayload&) override { Seen.push_back("start"); }

protected:
    void Awake() override { GEMP::AddAllInterfaceListeners(this); }
    void OnDestroy() override { GEMP::RemoveAllInterfaceListeners(this); }
};

class TimerManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the components are created: the listener registers itself in Awake, and
        // clearing afterwards would drop it.
        GEMP::ClearAllEvents();
        TimerManager::CurrentTime = 0.f;
        timers = &world.CreateGameObject("TimerManager").AddComponent<TimerManager>();
        listener = &world.CreateGameObject("Listener").AddComponent<Listener>();
    }
    // Runs before the world member is destroyed, so the bus is already empty when the components
    // go.
    void TearDown() override { GEMP::ClearAllEvents(); }

    // With the default tick of 0 the tests see no tick reports, only "added" and the event itself.
    static void Set(Events event, float delay, float tick = 0.f) {
        GEMP::Emit(Events::SetTimer, std::make_shared<SetTimer_Message>(
                                         TimersType::DelayedEmit, delay, tick, event, nullptr));
    }

    World world;
    TimerManager* timers = nullptr;
    Listener* listener = nullptr;
};

}  // namespace

TEST_F(TimerManagerTest, ZeroDelayTimersFireNextFrameInTheOrderSet) {
    Set(Events::ShowLoadScreen, 0.f);
    Set(Events::ShowStartScreen, 0.f);
    Set(Events::ShowLoadScreen, 0.f);
    // The "added" reports arrive inside Emit, before a frame has run; clearing them leaves only
    // what the tick produces.
    EXPECT_EQ(listener->Seen, (std::vector<std::string>{"added 1", "added 2", "added 3"}));
    listener->Seen.clear();
    world.Tick(kFrame);
    EXPECT_EQ(listener->Seen, (std::vector<std::string>{"load", "start", "load"}));
    EXPECT_TRUE(timers->Timers().empty());
}

TEST_F(TimerManagerTest, TickingTimerReportsZeroThenProgressThenOneThenItsEvent) {
    Set(Events::ShowStartScreen, 2.f, 0.5f);
    // 70 frames of 1/30 s are about 2.33 s, which passes the 2 s delay with room to spare.
    for (int i = 0; i < 70; ++i) world.Tick(kFrame);
    const auto& seen = listener->Seen;
    // Guards the indexing below, seen.size() - 2 included.
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(seen[0], "added 1");
    EXPECT_EQ(seen[1], "tick 1 0.00");
    EXPECT_EQ(seen[seen.size() - 2], "tick 1 1.00");
    EXPECT_EQ(seen.back(), "start");
    // Ticks on the way, with rising progress below 1.
    EXPECT_GE(seen.size(), 6u);
    // About ten frames run after the due time, so a timer that stayed in the list would be counted
    // more than once.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "start"), 1);
}

TEST_F(TimerManagerTest, RemovedTimerNeverFiresAndUnknownIdsChangeNothing) {
    Set(Events::ShowLoadScreen, 0.5f);
    Set(Events::ShowStartScreen, 0.5f);
    // Id 42 was never given out; timer 2 still firing shows that the request removed nothing else.
    GEMP::Emit(Events::RemoveTimer, std::make_shared<RemoveTimer_Message>(42));
    GEMP::Emit(Events::RemoveTimer, std::make_shared<RemoveTimer_Message>(1));
    // 30 frames make 1 s, twice the 0.5 s delay of both timers.
    for (int i = 0; i < 30; ++i) world.Tick(kFrame);
    EXPECT_EQ(listener->Seen, (std::vector<std::string>{"added 1", "added 2", "start"}));
}

TEST_F(TimerManagerTest, TimerSetWhileAnEventFiresIsExaminedFromTheNextFrame) {
    // The new timer is announced in the same frame, right after "load", but its zero delay does
    // not let it fire until the second Tick.
    listener->OnLoadScreen = [] { Set(Events::ShowStartScreen, 0.f); };
    Set(Events::ShowLoadScreen, 0.f);
    world.Tick(kFrame);
    EXPECT_EQ(listener->Seen, (std::vector<std::string>{"added 1", "load", "added 2"}));
    world.Tick(kFrame);
    EXPECT_EQ(listener->Seen.back(), "start");
}

TEST_F(TimerManagerTest, IdsRiseByOneAndAreNeverReused) {
    for (int i = 0; i < 3; ++i) {
        Set(Events::ShowLoadScreen, 0.f);
        // The timer just set fires in this frame, so the list is empty again when the next one is
        // set; "added 3" shows that ids do not restart.
        world.Tick(kFrame);
    }
    EXPECT_EQ(std::count(listener->Seen.begin(), listener->Seen.end(), "added 3"), 1);
}

TEST_F(TimerManagerTest, TimersPostedFromAnotherThreadFireFromTheFrameWalk) {
    const std::thread::id mainThread = std::this_thread::get_id();
    std::thread::id firedOn;
    listener->OnLoadScreen = [&] { firedOn = std::this_thread::get_id(); };
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([] {
            TimerManager::PostSetTimer(std::make_shared<SetTimer_Message>(
                TimersType::DelayedEmit, 0.f, 0.f, Events::ShowLoadScreen, nullptr));
        });
    }
    // Joining first means the four posts are complete before Seen is read and before the frame
    // that must fire them all.
    for (auto& t : threads) t.join();
    EXPECT_TRUE(listener->Seen.empty());  // nothing happens off the main loop
    world.Tick(kFrame);
    EXPECT_EQ(std::count(listener->Seen.begin(), listener->Seen.end(), "load"), 4);
    EXPECT_EQ(firedOn, mainThread);
}
