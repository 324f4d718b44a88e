// Routines: waits on the virtual clock, nesting, and stopping by handle or with the owner.
#include <gtest/gtest.h>

#include <vector>

#include "platform/GameObject.h"
#include "platform/World.h"

namespace {

// Starts coroutines on a component, steps a World by hand in frames of 1/30 s and checks which
// step has run after each tick. The small routines below report progress through references to the
// test's locals. A suspended routine keeps those references, so the locals have to outlive every
// later resume.
constexpr float kFrame = 1.f / 30.f;

class Host : public Component {};

// Counts once before each wait and once after the loop, so a full run adds frames + 1. With 3
// frames: 1 at the start, 2 and 3 after the first two ticks, 4 after the third, when it also ends.
Routine CountFrames(int& counter, int frames) {
    for (int i = 0; i < frames; ++i) {
        ++counter;
        co_await NextFrame{};
    }
    ++counter;
}

// markedFrame keeps the caller's value until the wait is over, so a negative start value means
// "not resumed yet".
Routine WaitThenMark(float seconds, int64_t& markedFrame, World& world) {
    co_await Seconds{seconds};
    markedFrame = world.FrameCount();
}

Routine Inner(std::vector<int>& steps) {
    steps.push_back(2);
    co_await NextFrame{};
    steps.push_back(3);
}

// The numbers spell out the expected order across both routines: 1 and 2 at the start, 3 and 4
// after one frame, 5 after another.
Routine Outer(std::vector<int>& steps) {
    steps.push_back(1);
    co_await Inner(steps);
    steps.push_back(4);
    co_await NextFrame{};
    steps.push_back(5);
}

}  // namespace

TEST(Routines, FirstStepRunsAtOnceThenOneStepPerFrame) {
    World world;
    Host& host = world.CreateGameObject("Host").AddComponent<Host>();
    int counter = 0;
    host.StartCoroutine(CountFrames(counter, 3));
    EXPECT_EQ(counter, 1);
    world.Tick(kFrame);
    EXPECT_EQ(counter, 2);
    world.Tick(kFrame);
    world.Tick(kFrame);
    EXPECT_EQ(counter, 4);
    EXPECT_EQ(world.Routines().Count(), 0u);
}

TEST(Routines, SecondsResumeOnFirstFrameAtLeastThatLate) {
    struct Case {
        float Seconds;
        int64_t ExpectedFrame;
    };
    // A wait of zero still takes one frame. At 30 frames a second, 0.5 s falls due on frame 15.
    for (const Case& c :
         {Case{0.f, 1}, Case{kFrame, 1}, Case{0.5f, 15}, Case{1.f, 30}, Case{2.f, 60}}) {
        World world;
        Host& host = world.CreateGameObject("Host").AddComponent<Host>();
        int64_t marked = -1;
        host.StartCoroutine(WaitThenMark(c.Seconds, marked, world));
        // The limit of 70 leaves room above the longest case, 60, and makes a routine that never
        // resumes fail instead of looping forever.
        for (int i = 0; i < 70 && marked < 0; ++i) world.Tick(kFrame);
        EXPECT_EQ(marked, c.ExpectedFrame) << "waiting " << c.Seconds << " s";
    }
}

TEST(Routines, NestedRoutineRunsToItsEndBeforeTheOuterGoesOn) {
    World world;
    Host& host = world.CreateGameObject("Host").AddComponent<Host>();
    std::vector<int> steps;
    host.StartCoroutine(Outer(steps));
    EXPECT_EQ(steps, (std::vector<int>{1, 2}));
    world.Tick(kFrame);
    // 3 and 4 land in the same tick: the end of Inner resumes Outer without costing a frame.
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4}));
    world.Tick(kFrame);
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(Routines, StopByHandleEndsOnlyThatRoutine) {
    World world;
    Host& host = world.CreateGameObject("Host").AddComponent<Host>();
    int a = 0, b = 0;
    RoutineHandle ha = host.StartCoroutine(CountFrames(a, 100));
    host.StartCoroutine(CountFrames(b, 100));
    world.Tick(kFrame);
    host.StopCoroutine(ha);
    world.Tick(kFrame);
    world.Tick(kFrame);
    // The stopped routine counted at its start and in one tick; the other counted at its start and
    // in all three.
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 4);
    EXPECT_FALSE(world.Routines().IsRunning(ha));
}

TEST(Routines, StopInsideNestedWaitDestroysTheWholeChain) {
    World world;
    Host& host = world.CreateGameObject("Host").AddComponent<Host>();
    std::vector<int> steps;
    RoutineHandle h = host.StartCoroutine(Outer(steps));
    host.StopCoroutine(h);
    for (int i = 0; i < 3; ++i) world.Tick(kFrame);
    // The handle belongs to Outer, which is suspended inside Inner. If Inner outlived it, a 3
    // would appear here.
    EXPECT_EQ(steps, (std::vector<int>{1, 2}));
}

TEST(Routines, DieWithTheirComponentAndWhenTheObjectIsDeactivated) {
    World world;
    GameObject& object = world.CreateGameObject("Host");
    Host& host = object.AddComponent<Host>();
    int counter = 0;
    host.StartCoroutine(CountFrames(counter, 100));
    object.SetActive(false);
    object.SetActive(true);
    world.Tick(kFrame);
    // Only the immediate first step counted. Activating the object again does not revive the
    // routine.
    EXPECT_EQ(counter, 1);

    host.StartCoroutine(CountFrames(counter, 100));
    world.Destroy(object);
    world.Tick(kFrame);  // resumed once more before the end of this frame
    const int atDestroy = counter;
    world.Tick(kFrame);
    EXPECT_EQ(counter, atDestroy);
    EXPECT_EQ(world.Routines().Count(), 0u);
}

TEST(Routines, RoutineMayStopItself) {
    World world;
    Host& host = world.CreateGameObject("Host").AddComponent<Host>();
    int steps = 0;
    // Captured by reference because the handle exists only once StartCoroutine returns, after the
    // first step has run. The routine reads it one frame later.
    RoutineHandle self;
    // The captures live in the lambda object and not in the routine, so body must stay alive while
    // the routine can still resume.
    auto body = [&]() -> Routine {
        ++steps;
        co_await NextFrame{};
        ++steps;
        host.StopCoroutine(self);
        co_await NextFrame{};
        ++steps;
    };
    self = host.StartCoroutine(body());
    for (int i = 0; i < 4; ++i) world.Tick(kFrame);
    EXPECT_EQ(steps, 2);
}

TEST(Routines, InactiveObjectRefusesToStartOne) {
    World world;
    GameObject& object = world.CreateGameObject("Host");
    Host& host = object.AddComponent<Host>();
    object.SetActive(false);
    int counter = 0;
    EXPECT_FALSE(host.StartCoroutine(CountFrames(counter, 3)));
    // The first step did not run either, so calling CountFrames alone executes none of its body.
    EXPECT_EQ(counter, 0);
}
