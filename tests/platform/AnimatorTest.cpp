// Animator: transitions on every condition kind, triggers, exit time, any-state transitions,
// events exactly once per pass, pose tracks on children, crossfades and harmless misuse.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Animation.h"
#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/Renderer.h"
#include "platform/World.h"

namespace {

using Transition = AnimatorController::Transition;

// Builds small state machines in code, plays them by ticking a World with chosen frame lengths,
// and checks the state, pose, parameters and events that come out. A test first adds parameters,
// states and transitions to the shared controller, then calls Start to install it and to record
// events, and then alternates between setting parameters and ticking. The first state added is the
// one the animator begins in, so the order of the AddState calls matters. Many expectations depend
// on how the time is cut into frames, since conditions are looked at per step while exit times and
// events are placed inside a step. This constant is the usual step, a thirtieth of a second.
constexpr float kFrame = 1.f / 30.f;

// A clip of `length` seconds with events at the given times, whose values are their indices.
std::shared_ptr<AnimationClip> ClipWithEvents(const std::string& name, float length, bool loop,
                                              const std::vector<float>& times) {
    auto clip = AnimationClip::Create(name, length, loop);
    for (size_t i = 0; i < times.size(); ++i) clip->AddEvent(times[i], static_cast<int>(i));
    return clip;
}

// Hears the bridge-style events of its object, as the game's animation event component does.
class Receiver : public Component, public IAnimationEventReceiver {
public:
    std::vector<int> Values;
    // Runs in the middle of the animator's step, which lets a test change parameters while events
    // are being delivered.
    std::function<void(int)> OnEvent;
    void OnAnimationEvent(int value) override {
        Values.push_back(value);
        // Calling an empty std::function throws, so a receiver that was given no callback only
        // records the value.
        if (OnEvent) OnEvent(value);
    }
};

// Takes animated material values, standing in for a renderer.
class PropertySink : public Component, public IAnimatedPropertyTarget {
public:
    std::map<std::string, float> Floats;
    std::map<std::string, Color> Colors;
    void SetAnimatedFloat(const std::string& p, float v) override { Floats[p] = v; }
    void SetAnimatedColor(const std::string& p, Color v) override { Colors[p] = v; }
};

// Owns the world and keeps references into it. Members are initialised in the order they are
// declared, so the world has to stay above the object and the animator that are created from it,
// and the controller above any use of it. The references stay usable only while the world keeps
// the object.
class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest()
        : controller(std::make_shared<AnimatorController>("Test")),
          object(world.CreateGameObject("Rig")),
          animator(object.AddComponent<Animator>()) {}

    // Installs the controller and records every event the animator fires, with its clip time.
    void Start() {
        // Events at time 0 of the first state are expected in the record although the listener is
        // added second, so installing the controller must not fire them; they come with the first
        // tick.
        animator.SetController(controller);
        animator.AddEventListener([this](const AnimationClipEvent& e) {
            fired.push_back(e.Value);
            firedTimes.push_back(e.Time);
        });
    }
    void Tick(float dt, int frames = 1) {
        // Runs separate steps and not one long one. Tick(0.25f, 2) and Tick(0.5f) cover the same
        // time, but the first gives the conditions two chances to be looked at.
        for (int i = 0; i < frames; ++i) world.Tick(dt);
    }

    World world;
    std::shared_ptr<AnimatorController> controller;
    GameObject& object;
    Animator& animator;
    std::vector<int> fired;
    std::vector<float> firedTimes;
};

// --- conditions ----------------------------------------------------------------------------

struct ConditionCase {
    const char* Name;
    // Declares the parameters with their starting values, which must not satisfy the condition,
    // because the first frame is expected to stay in A.
    std::function<void(AnimatorController&)> Parameters;
    std::function<void(Transition&)> Condition;
    std::function<void(Animator&)> Act;  // what the game does before the frame
    // Whether the state is B after the single frame that follows Act.
    bool Moves;
};

class AnimatorCondition : public AnimatorTest,
                          public ::testing::WithParamInterface<ConditionCase> {};

// The first frame settles the animator in A with the starting values, and the assertion there
// keeps a transition taken too early from passing as a success. Act then changes the parameters
// between frames, and exactly one more frame decides. A is added first so that it is the state to
// begin in.
TEST_P(AnimatorCondition, TakesTheTransitionExactlyWhenTheConditionHolds) {
    const ConditionCase& c = GetParam();
    c.Parameters(*controller);
    controller->AddState("A", AnimationClip::Create("a", 1.f, true));
    controller->AddState("B", AnimationClip::Create("b", 1.f, true));
    c.Condition(controller->AddTransition("A", "B"));
    Start();
    Tick(kFrame);
    ASSERT_EQ(animator.CurrentStateName(), "A");
    c.Act(animator);
    Tick(kFrame);
    EXPECT_EQ(animator.CurrentStateName(), c.Moves ? "B" : "A");
}

// Most kinds come as a pair, one case that holds and one that does not. Greater and less are
// strict: with a threshold of 2, the value 3 is greater and 1 is less, while 2 itself satisfies
// neither. The starting values are picked to block the transition, as in the not-equal cases,
// which begin at the very value 5 they compare with.
const ConditionCase kConditionCases[] = {
    {"IntEqualsHolds", [](auto& k) { k.AddInt("State", 0); },
     [](Transition& t) { t.WhenEquals("State", 5); }, [](Animator& a) { a.SetInteger("State", 5); },
     true},
    {"IntEqualsFails", [](auto& k) { k.AddInt("State", 0); },
     [](Transition& t) { t.WhenEquals("State", 5); }, [](Animator& a) { a.SetInteger("State", 4); },
     false},
    {"IntNotEqualsHolds", [](auto& k) { k.AddInt("State", 5); },
     [](Transition& t) { t.WhenNotEquals("State", 5); },
     [](Animator& a) { a.SetInteger("State", -1); }, true},
    {"IntNotEqualsFails", [](auto& k) { k.AddInt("State", 5); },
     [](Transition& t) { t.WhenNotEquals("State", 5); },
     [](Animator& a) { a.SetInteger("State", 5); }, false},
    {"IntGreaterHolds", [](auto& k) { k.AddInt("Stars", 0); },
     [](Transition& t) { t.WhenGreater("Stars", 2); },
     [](Animator& a) { a.SetInteger("Stars", 3); }, true},
    {"IntGreaterFailsAtThreshold", [](auto& k) { k.AddInt("Stars", 0); },
     [](Transition& t) { t.WhenGreater("Stars", 2); },
     [](Animator& a) { a.SetInteger("Stars", 2); }, false},
    {"IntLessHolds", [](auto& k) { k.AddInt("Stars", 5); },
     [](Transition& t) { t.WhenLess("Stars", 2); }, [](Animator& a) { a.SetInteger("Stars", 1); },
     true},
    {"IntLessFailsAtThreshold", [](auto& k) { k.AddInt("Stars", 5); },
     [](Transition& t) { t.WhenLess("Stars", 2); }, [](Animator& a) { a.SetInteger("Stars", 2); },
     false},
    {"FloatGreaterHolds", [](auto& k) { k.AddFloat("Speed", 0.f); },
     [](Transition& t) { t.WhenGreater("Speed", 0.5f); },
     [](Animator& a) { a.SetFloat("Speed", 0.6f); }, true},
    {"FloatGreaterFailsAtThreshold", [](auto& k) { k.AddFloat("Speed", 0.f); },
     [](Transition& t) { t.WhenGreater("Speed", 0.5f); },
     [](Animator& a) { a.SetFloat("Speed", 0.5f); }, false},
    {"FloatLessHolds", [](auto& k) { k.AddFloat("Speed", 1.f); },
     [](Transition& t) { t.WhenLess("Speed", 0.5f); },
     [](Animator& a) { a.SetFloat("Speed", 0.4f); }, true},
    {"FloatLessFails", [](auto& k) { k.AddFloat("Speed", 1.f); },
     [](Transition& t) { t.WhenLess("Speed", 0.5f); },
     [](Animator& a) { a.SetFloat("Speed", 0.7f); }, false},
    {"BoolTrueHolds", [](auto& k) { k.AddBool("Heat", false); },
     [](Transition& t) { t.WhenTrue("Heat"); }, [](Animator& a) { a.SetBool("Heat", true); }, true},
    {"BoolTrueFails", [](auto& k) { k.AddBool("Heat", false); },
     [](Transition& t) { t.WhenTrue("Heat"); }, [](Animator& a) { a.SetBool("Heat", false); },
     false},
    {"BoolFalseHolds", [](auto& k) { k.AddBool("GamePlaying", true); },
     [](Transition& t) { t.WhenFalse("GamePlaying"); },
     [](Animator& a) { a.SetBool("GamePlaying", false); }, true},
    {"BoolFalseFails", [](auto& k) { k.AddBool("GamePlaying", true); },
     [](Transition& t) { t.WhenFalse("GamePlaying"); }, [](Animator&) {}, false},
    {"TriggerHolds", [](auto& k) { k.AddTrigger("Drop"); },
     [](Transition& t) { t.WhenTriggered("Drop"); }, [](Animator& a) { a.SetTrigger("Drop"); },
     true},
    {"TriggerUnsetFails", [](auto& k) { k.AddTrigger("Drop"); },
     [](Transition& t) { t.WhenTriggered("Drop"); }, [](Animator&) {}, false},
    {"AllConditionsMustHold",
     [](auto& k) {
         // Act sets State to 1 but leaves Heat false, so one of two conditions holds. The animator
         // would move if conditions were joined by "or".
         k.AddInt("State", 0);
         k.AddBool("Heat", false);
     },
     [](Transition& t) { t.WhenEquals("State", 1).WhenTrue("Heat"); },
     [](Animator& a) { a.SetInteger("State", 1); }, false},
    {"ConditionOnAbsentParameterNeverHolds", [](auto& k) { k.AddInt("State", 0); },
     [](Transition& t) { t.WhenEquals("Missing", 0); }, [](Animator&) {}, false},
    {"ConditionOfTheWrongKindNeverHolds", [](auto& k) { k.AddBool("Heat", true); },
     [](Transition& t) { t.WhenGreater("Heat", 0.f); }, [](Animator&) {}, false},
};

// The case name becomes part of the test name, so it has to be unique in the table and made of
// letters and digits, or GoogleTest rejects it.
INSTANTIATE_TEST_SUITE_P(Kinds, AnimatorCondition, ::testing::ValuesIn(kConditionCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// --- triggers, exit time, any state --------------------------------------------------------

TEST_F(AnimatorTest, ATriggerStaysSetUntilATransitionUsesItAndIsConsumedOnce) {
    controller->AddTrigger("Drop");
    controller->AddInt("Gate", 0);
    controller->AddState("A", AnimationClip::Create("a", 1.f, true));
    controller->AddState("B", AnimationClip::Create("b", 0.1f));
    // The gate keeps the transition shut while the trigger is already set. That separates a
    // trigger that was merely looked at from one that was used: only taking the transition may
    // clear it.
    controller->AddTransition("A", "B").WhenTriggered("Drop").WhenEquals("Gate", 1);
    controller->AddTransition("B", "A").AfterExitTime(1.f);
    Start();
    animator.SetTrigger("Drop");
    Tick(kFrame, 5);
    EXPECT_EQ(animator.CurrentStateName(), "A");
    EXPECT_TRUE(animator.GetBool("Drop")) << "an unused trigger stays set";

    animator.SetInteger("Gate", 1);
    Tick(kFrame);
    EXPECT_EQ(animator.CurrentStateName(), "B");
    EXPECT_FALSE(animator.GetBool("Drop"));
    // Ten frames are a third of a second and B lasts 0.1 s, so several frames are left in A. Gate
    // is still 1 during them, which means a trigger that had not been cleared would send the
    // animator to B again.
    Tick(kFrame, 10);  // B ends, back to A; the trigger is spent, so A stays
    EXPECT_EQ(animator.CurrentStateName(), "A");
}

TEST_F(AnimatorTest, ResetTriggerCancelsAPendingTrigger) {
    controller->AddTrigger("Close");
    controller->AddState("Open", AnimationClip::Create("open", 1.f, true));
    controller->AddState("Closed", AnimationClip::Create("closed", 1.f, true));
    controller->AddTransition("Open", "Closed").WhenTriggered("Close");
    Start();
    animator.SetTrigger("Close");
    // Set and reset both happen between two frames, so no step ever sees the trigger set.
    animator.ResetTrigger("Close");
    Tick(kFrame, 3);
    EXPECT_EQ(animator.CurrentStateName(), "Open");
}

// An exit time is a fraction of the clip, so 0.5 of this one-second clip is 0.5 s. The time a step
// has left after the crossing belongs to the next state; dropping it would make chained animations
// lag by up to a frame at each change.
TEST_F(AnimatorTest, ExitTimeLeavesAtThatMomentAndCarriesTheRestOfTheFrame) {
    controller->AddState("A", AnimationClip::Create("a", 1.f));
    controller->AddState("B", AnimationClip::Create("b", 2.f));
    controller->AddTransition("A", "B").AfterExitTime(0.5f);
    Start();
    Tick(0.25f);
    EXPECT_EQ(animator.CurrentStateName(), "A");
    Tick(0.5f);  // crosses 0.5 s of A at a third of the frame
    EXPECT_EQ(animator.CurrentStateName(), "B");
    // A had played 0.25 s and the step adds 0.5 s, which makes 0.75 s. A keeps 0.5 s of that and B
    // gets 0.25 s, an eighth of its two seconds.
    EXPECT_NEAR(animator.CurrentNormalizedTime(), 0.25f / 2.f, 1e-5f);
}

// In a looping state the exit time is a moment to be crossed and not a threshold that stays
// passed. The crossings lie at 0.5 s and 1.5 s. Go turns true after the first one, so the frames
// ending at 0.75, 1.0 and 1.25 s must not leave, even though more than half a loop has been played
// in total.
TEST_F(AnimatorTest, ALoopingStateOffersItsExitTimeOncePerLoop) {
    controller->AddBool("Go", false);
    controller->AddState("Idle", AnimationClip::Create("idle", 1.f, true));
    controller->AddState("Next", AnimationClip::Create("next", 1.f, true));
    controller->AddTransition("Idle", "Next").AfterExitTime(0.5f).WhenTrue("Go");
    Start();
    Tick(0.25f, 2);  // 0.5 s: the first crossing, offered with Go false, lands on the frame end
    animator.SetBool("Go", true);
    Tick(0.25f, 3);  // 1.25 s
    EXPECT_EQ(animator.CurrentStateName(), "Idle") << "waits for the next loop's crossing";
    Tick(0.25f);  // 1.5 s
    EXPECT_EQ(animator.CurrentStateName(), "Next");
}

TEST_F(AnimatorTest, ANonLoopingStatePastItsExitTimeLeavesAsSoonAsTheConditionHolds) {
    controller->AddTrigger("Close");
    controller->AddState("Opening", AnimationClip::Create("opening", 0.5f));
    controller->AddState("Closing", AnimationClip::Create("closing", 0.5f));
    controller->AddTransition("Opening", "Closing").AfterExitTime(1.f).WhenTriggered("Close");
    Start();
    // Two seconds are four times the clip's length. A clip that does not loop has no later
    // crossing to wait for, so its exit time has to count as passed from then on; otherwise the
    // trigger set below could never take effect.
    Tick(kFrame, 60);
    EXPECT_EQ(animator.CurrentStateName(), "Opening");
    animator.SetTrigger("Close");
    Tick(kFrame);
    EXPECT_EQ(animator.CurrentStateName(), "Closing");
}

TEST_F(AnimatorTest, AnyStateTransitionsLeaveFromEveryState) {
    controller->AddInt("State", 0);
    for (const char* name : {"Ordering", "Pouring", "Mixing"}) {
        controller->AddState(name, AnimationClip::Create(name, 1.f));
    }
    controller->AddAnyStateTransition("Ordering").WhenEquals("State", 0);
    controller->AddAnyStateTransition("Pouring").WhenEquals("State", 1);
    controller->AddAnyStateTransition("Mixing").WhenEquals("State", 2);
    Start();
    // The sequence goes forward, back to the start and over a state, so each target is reached
    // without a transition drawn from the state before it. Neighbouring values differ, which means
    // that every round needs a real change within its one frame.
    for (int stage : {1, 2, 0, 2, 1}) {
        animator.SetInteger("State", stage);
        Tick(kFrame);
        EXPECT_EQ(animator.CurrentStateName(),
                  std::vector<std::string>({"Ordering", "Pouring", "Mixing"})[stage]);
    }
}

TEST_F(AnimatorTest, AnAnyStateTransitionDoesNotRestartTheStateItLeadsToUnlessAllowed) {
    controller->AddInt("State", 1);
    controller->AddState("Idle", AnimationClip::Create("idle", 10.f));
    controller->AddState("Stage", AnimationClip::Create("stage", 10.f));
    // This reference points into the controller and is used again after Start. The animator shares
    // the controller with the test, so a setting changed later applies from the next step.
    Transition& toStage = controller->AddAnyStateTransition("Stage").WhenEquals("State", 1);
    Start();
    Tick(1.f, 3);
    // The condition already holds in the first step, so Idle is left before any time is spent in
    // it and all three seconds go to Stage: 3 / 10 = 0.3.
    EXPECT_NEAR(animator.CurrentNormalizedTime(), 0.3f, 1e-4f) << "entered once, then played on";

    toStage.AllowTransitionToSelf();
    Tick(1.f);
    // Stage is entered again at 0 and then plays the one-second step, giving 1 / 10. Without the
    // restart it would stand at 0.4.
    EXPECT_NEAR(animator.CurrentNormalizedTime(), 0.1f, 1e-4f) << "restarted by the step";
}

// --- events --------------------------------------------------------------------------------

struct FramePattern {
    const char* Name;
    // Frame lengths in seconds, ticked in this order.
    std::vector<float> Steps;
};

class AnimatorEventsOnce : public AnimatorTest,
                           public ::testing::WithParamInterface<FramePattern> {};

// The frame lengths must not influence which events are heard: every pattern has to give the same
// list. The position track with the empty path moves the animator's own object and shows that the
// last pose is held.
TEST_P(AnimatorEventsOnce, ANonLoopingClipFiresEachEventOnceAndHoldsItsLastFrame) {
    auto clip = ClipWithEvents("poke", 1.f, false, {0.f, 0.25f, 0.5f, 1.f});
    clip->Position("", {{0.f, {0.f, 0.f, 0.f}}, {1.f, {0.f, 2.f, 0.f}}});
    controller->AddState("Poke", clip);
    Start();
    for (float dt : GetParam().Steps) Tick(dt);
    // One more second past the end would reveal an event at 1.0 that fires again on each frame in
    // which the finished clip is still current.
    Tick(kFrame, 30);  // long after the end
    EXPECT_EQ(fired, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(object.transform().LocalPosition(), Vector3(0.f, 2.f, 0.f));
    // The normalised time runs on past 1 although the pose stands still.
    EXPECT_GT(animator.CurrentNormalizedTime(), 1.f);
}

// The patterns aim at different mistakes. One frame of 5 s skips over every event at once, and 40
// steady frames last 1.33 s and rarely meet an event exactly. Four frames of 0.25 s end right on
// events, which must then fire in one of the two frames that touch and not in both. The uneven
// frames add up to 1.111 s.
INSTANTIATE_TEST_SUITE_P(
    Frames, AnimatorEventsOnce,
    ::testing::Values(FramePattern{"OneHugeFrame", {5.f}},
                      FramePattern{"SteadyFrames", std::vector<float>(40, kFrame)},
                      FramePattern{"FramesLandingOnEveryEvent", {0.25f, 0.25f, 0.25f, 0.25f}},
                      FramePattern{"UnevenFrames", {0.01f, 0.3f, 0.001f, 0.6f, 0.2f}}),
    [](const auto& info) { return std::string(info.param.Name); });

class AnimatorLoopEvents : public AnimatorTest,
                           public ::testing::WithParamInterface<FramePattern> {};

TEST_P(AnimatorLoopEvents, ALoopingClipFiresEveryLoopsEventsInOrder) {
    // Events at the start, the middle and the very end of each loop.
    controller->AddState("Spin", ClipWithEvents("spin", 1.f, true, {0.f, 0.5f, 1.f}));
    Start();
    // The event at the end of one loop and the one at the start of the next share a moment, for
    // example 1.0 s. The end event has to come first, which gives 2 and then 0 at each seam.
    for (float dt : GetParam().Steps) Tick(dt);
    // 2.25 s played: loops 0 and 1 complete, loop 2 up to its middle event excluded.
    EXPECT_EQ(fired, (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));
}

// Each pattern lasts 2.25 s. The nine quarter frames stop on every event and every seam, and the
// two-frame pattern ends its first frame exactly on a seam, where an event is most easily lost or
// doubled. Quarters are exact in binary, so no rounding blurs these meetings.
INSTANTIATE_TEST_SUITE_P(Frames, AnimatorLoopEvents,
                         ::testing::Values(FramePattern{"OneHugeFrame", {2.25f}},
                                           FramePattern{"QuarterFrames",
                                                        std::vector<float>(9, 0.25f)},
                                           FramePattern{"TwoFrames", {1.f, 1.25f}}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Time spent in a step is split between the states it passes, and each state fires only what lies
// in its own share. The event at 1.0 sits right on A's exit and still belongs to A, so it must
// fire before the first event of B.
TEST_F(AnimatorTest, AStateLeftInAStepFiresItsEventsUpToTheMomentItIsLeft) {
    controller->AddTrigger("Stop");
    auto a = AnimationClip::Create("a", 1.f);
    a->AddEvent(0.5f, 1);
    a->AddEvent(1.f, 2);  // exactly at the exit
    auto b = AnimationClip::Create("b", 1.f, true);
    b->AddEvent(0.f, 10);
    b->AddEvent(0.9f, 11);
    auto c = AnimationClip::Create("c", 1.f);
    c->AddEvent(0.5f, 20);
    controller->AddState("A", a);
    controller->AddState("B", b);
    controller->AddState("C", c);
    controller->AddTransition("A", "B").AfterExitTime(1.f);
    controller->AddTransition("B", "C").WhenTriggered("Stop");
    Start();
    Tick(1.5f);  // all of A, half of B
    EXPECT_EQ(fired, (std::vector<int>{1, 2, 10}));
    animator.SetTrigger("Stop");
    // The trigger is looked at before time moves on, so B stays at 0.5 s and the full second goes
    // to C, passing its event at 0.5 s.
    Tick(1.f);  // B is left at once: its 0.9 event never comes
    EXPECT_EQ(fired, (std::vector<int>{1, 2, 10, 20}));
}

// Three clips of 0.5 s use up 1.5 s of the frame and Done gets the other 1.5 s. Each star's event
// lies exactly at its exit, so a step that left before firing would lose all three. The final 0 is
// the index of the only event in Done.
TEST_F(AnimatorTest, OneLongFramePassesAChainOfExitTimeStatesInOrder) {
    auto star = [](const std::string& name, int value) {
        auto clip = AnimationClip::Create(name, 0.5f);
        clip->AddEvent(0.5f, value);
        return clip;
    };
    controller->AddState("Star1", star("s1", 1));
    controller->AddState("Star2", star("s2", 2));
    controller->AddState("Star3", star("s3", 3));
    controller->AddState("Done", ClipWithEvents("done", 1.f, false, {0.f}));
    controller->AddTransition("Star1", "Star2").AfterExitTime(1.f);
    controller->AddTransition("Star2", "Star3").AfterExitTime(1.f);
    controller->AddTransition("Star3", "Done").AfterExitTime(1.f);
    Start();
    Tick(3.f);
    EXPECT_EQ(fired, (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(animator.CurrentStateName(), "Done");
}

// An event added without a name goes to receivers and listeners, while one with a name, here
// "PlaySound", reaches the listeners only. Both sit at the same time and are heard in the order
// they were added.
TEST_F(AnimatorTest, ReceiversOnTheObjectHearDefaultEventsAndListenersHearAll) {
    auto& receiver = object.AddComponent<Receiver>();
    auto clip = AnimationClip::Create("camera", 1.f);
    clip->AddEvent(1.f, 6);
    clip->AddEvent(1.f, 99, "PlaySound");
    controller->AddState("Blowing", clip);
    Start();
    // Thirty frames are one second; the extra one makes sure that rounding in the summed time
    // cannot leave the clip just short of its end.
    Tick(kFrame, 31);
    EXPECT_EQ(receiver.Values, (std::vector<int>{6}));
    EXPECT_EQ(fired, (std::vector<int>{6, 99}));
}

TEST_F(AnimatorTest, ParametersSetByAnEventReceiverTakeEffectInTheNextStep) {
    controller->AddInt("State", 5);
    controller->AddState("Poking", ClipWithEvents("poking", 0.5f, false, {0.5f}));
    controller->AddState("Blowing", AnimationClip::Create("blowing", 1.f, true));
    controller->AddAnyStateTransition("Blowing").WhenEquals("State", 6);
    auto& receiver = object.AddComponent<Receiver>();
    receiver.OnEvent = [this](int) { animator.SetInteger("State", 6); };
    Start();
    // The event fires as this step ends, when State has become 6 but the transitions have already
    // been looked at. The animator therefore still reports Poking, and the any-state transition is
    // taken in the next step. This keeps a receiver from changing the state in the middle of event
    // delivery.
    Tick(0.5f);
    EXPECT_EQ(receiver.Values.size(), 1u);
    EXPECT_EQ(animator.CurrentStateName(), "Poking");
    Tick(kFrame);
    EXPECT_EQ(animator.CurrentStateName(), "Blowing");
}

TEST_F(AnimatorTest, BecomingActiveAgainReplaysTheDefaultStateAndItsEvents) {
    controller->AddInt("Index", 0);
    controller->AddState("Fly", ClipWithEvents("fly", 0.5f, false, {0.5f}));
    Start();
    animator.SetInteger("Index", 2);
    // Twenty frames are 0.67 s, past the event at 0.5 s. After the object comes back the clip has
    // to begin at 0 again for the same event to be heard a second time; resuming past the end
    // would leave the list with a single entry.
    Tick(kFrame, 20);
    object.SetActive(false);
    Tick(kFrame, 5);
    object.SetActive(true);
    Tick(kFrame, 20);
    EXPECT_EQ(fired, (std::vector<int>{0, 0}));
    EXPECT_EQ(animator.GetInteger("Index"), 2) << "parameters survive deactivation";
}

// The animator's own speed and the state's speed parameter are multiplied. The first second
// advances the clip by 1 * 2 * 1 = 2 s of 10, giving 0.2. A parameter of 0 freezes it there
// whatever the other factor is, and 0.25 then adds 1 * 2 * 0.25 = 0.5 s, giving 0.25.
TEST_F(AnimatorTest, SpeedAndASpeedParameterScaleStateTime) {
    controller->AddFloat("Speed", 1.f);
    controller->AddState("Mix", AnimationClip::Create("mix", 10.f)).WithSpeedParameter("Speed");
    Start();
    animator.Speed = 2.f;
    Tick(1.f);
    EXPECT_NEAR(animator.CurrentNormalizedTime(), 0.2f, 1e-5f);
    animator.SetFloat("Speed", 0.f);  // the player let go: the animation holds
    Tick(1.f, 3);
    EXPECT_NEAR(animator.CurrentNormalizedTime(), 0.2f, 1e-5f);
    animator.SetFloat("Speed", 0.25f);
    Tick(1.f);
    EXPECT_NEAR(animator.CurrentNormalizedTime(), 0.25f, 1e-5f);
}

// --- pose ----------------------------------------------------------------------------------

TEST_F(AnimatorTest, TracksMoveTurnScaleAndSwitchChildrenByPath) {
    GameObject& door = world.CreateGameObject("Door", &object.transform());
    GameObject& left = world.CreateGameObject("Left", &door.transform());
    auto clip = AnimationClip::Create("open", 1.f);
    // Paths are names joined by slashes and start below the animator's object, so "Rig" itself
    // does not appear in them.
    clip->Position("Door/Left", {{0.f, {0.f, 0.f, 0.f}}, {1.f, {2.f, 0.f, -4.f}}});
    clip->EulerRotation("Door/Left", {{0.f, {0.f, 0.f, 0.f}}, {1.f, {0.f, 90.f, 0.f}}});
    clip->Scale("Door", {{0.f, {1.f, 1.f, 1.f}}, {1.f, {3.f, 3.f, 3.f}}});
    // An active track switches and does not blend: the value of a key lasts until the next key.
    // Halfway the child is still on, and at 1 s it is off.
    clip->Active("Door/Left", {{0.f, true}, {0.75f, false}});
    controller->AddState("Open", clip);
    Start();
    Tick(0.5f);
    const Vector3 p = left.transform().LocalPosition();
    EXPECT_NEAR(p.x, 1.f, 1e-5f);
    EXPECT_NEAR(p.z, -2.f, 1e-5f);
    const Vector3 forward = left.transform().LocalRotation() * Vector3(0.f, 0.f, 1.f);
    EXPECT_NEAR(forward.x, std::sqrt(0.5f), 1e-4f) << "45 degrees about y, toward +x";
    EXPECT_NEAR(forward.z, std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(door.transform().LocalScale().x, 2.f, 1e-5f);
    EXPECT_TRUE(left.ActiveSelf());
    Tick(0.5f);
    EXPECT_FALSE(left.ActiveSelf());
    // The child was switched off by the same clip, yet its rotation still has to reach the final
    // key.
    EXPECT_NEAR(left.transform().LocalEulerAngles().y, 90.f, 1e-3f);
}

// The two headings are 20 degrees apart across north. Averaging the numbers 350 and 10 would give
// 180 and turn the object backwards, with forward.z at -1; blending the rotations the short way
// gives 0 and forward.z at 1.
TEST_F(AnimatorTest, QuaternionKeysTakeTheShortWayRound) {
    auto clip = AnimationClip::Create("turn", 1.f);
    clip->Rotation("", {{0.f, EulerToQuaternion({0.f, 350.f, 0.f})},
                        {1.f, EulerToQuaternion({0.f, 10.f, 0.f})}});
    controller->AddState("Turn", clip);
    Start();
    Tick(0.5f);
    const Vector3 forward = object.transform().LocalRotation() * Vector3(0.f, 0.f, 1.f);
    EXPECT_NEAR(forward.z, 1.f, 1e-4f) << "through 0 degrees, not 180";
}

// A track's target may appear, vanish and be replaced while the clip plays. A path that finds
// nothing must be skipped and tried again later, and a target that was destroyed must not be
// written to. The track has the same value at both keys, so the exact comparison holds at whatever
// moment the child turns up.
TEST_F(AnimatorTest, AChildCreatedLaterIsAnimatedAndAMissingOneIsHarmless) {
    auto clip = AnimationClip::Create("walk", 1.f, true);
    clip->Position("Customer", {{0.f, {5.f, 0.f, 0.f}}, {1.f, {5.f, 0.f, 0.f}}});
    clip->Position("Nobody/Here", {{0.f, {1.f, 1.f, 1.f}}});
    controller->AddState("Walk", clip);
    Start();
    Tick(kFrame, 3);
    GameObject& customer = world.CreateGameObject("Customer", &object.transform());
    Tick(kFrame);
    EXPECT_EQ(customer.transform().LocalPosition().x, 5.f);
    // The two frames that follow run with the target gone, and the next child with the same name
    // has to be picked up in its place.
    world.Destroy(customer);
    Tick(kFrame, 2);
    GameObject& next = world.CreateGameObject("Customer", &object.transform());
    Tick(kFrame);
    EXPECT_EQ(next.transform().LocalPosition().x, 5.f);
}

TEST_F(AnimatorTest, MaterialTracksReachTheTargetsPropertyReceiver) {
    GameObject& glass = world.CreateGameObject("Glass", &object.transform());
    auto& sink = glass.AddComponent<PropertySink>();
    auto clip = AnimationClip::Create("blink", 1.f);
    clip->MaterialFloat("Glass", "_IsBlinked", {{0.f, 0.f}, {1.f, 1.f}});
    clip->MaterialColor("Glass", "_MainColor", {{0.f, Colors::Black}, {1.f, Colors::White}});
    controller->AddState("Blink", clip);
    Start();
    Tick(0.25f);
    // Reading a missing key through operator[] yields 0, so a value that was never delivered fails
    // here instead of passing unnoticed.
    EXPECT_NEAR(sink.Floats["_IsBlinked"], 0.25f, 1e-5f);
    EXPECT_NEAR(sink.Colors["_MainColor"].g, 0.25f, 1e-5f);
}

TEST_F(AnimatorTest, MaterialTracksWithoutAReceiverGoToTheRenderersPropertyBlock) {
    GameObject& star = world.CreateGameObject("Star", &object.transform());
    auto& renderer = star.AddComponent<MeshRenderer>();
    MaterialPropertyBlock existing;
    // Set before the animation begins, to show that animated values are merged into the renderer's
    // block. Writing a fresh block each frame would wipe it.
    existing.SetFloat("_Other", 7.f);
    renderer.SetPropertyBlock(existing);
    auto clip = AnimationClip::Create("glow", 1.f);
    clip->MaterialFloat("Star", "_IsBlinked", {{0.f, 0.f}, {1.f, 1.f}});
    clip->MaterialColor("Star", "_MainColor", {{0.f, Colors::Red}, {1.f, Colors::Red}});
    controller->AddState("Glow", clip);
    Start();
    Tick(0.5f);
    MaterialPropertyBlock block;
    renderer.GetPropertyBlock(block);
    EXPECT_NEAR(block.GetFloat("_IsBlinked"), 0.5f, 1e-5f);
    EXPECT_EQ(block.GetColor("_MainColor"), Colors::Red);
    EXPECT_EQ(block.GetFloat("_Other"), 7.f) << "other overrides are kept";
}

TEST_F(AnimatorTest, ACrossfadeBlendsThePoseAndOnlyTheEnteredStateFiresEvents) {
    controller->AddTrigger("Go");
    auto a = AnimationClip::Create("a", 1.f, true);
    a->Position("", {{0.f, {0.f, 0.f, 0.f}}, {1.f, {0.f, 0.f, 0.f}}});
    a->AddEvent(0.9f, 1);
    auto b = AnimationClip::Create("b", 1.f, true);
    b->Position("", {{0.f, {1.f, 0.f, 0.f}}, {1.f, {1.f, 0.f, 0.f}}});
    b->AddEvent(0.f, 2);
    controller->AddState("A", a);
    controller->AddState("B", b);
    // The duration is in seconds: a quarter second into this fade of half a second, both states
    // weigh one half, so x is 0 * 0.5 + 1 * 0.5.
    controller->AddTransition("A", "B").WhenTriggered("Go").WithDuration(0.5f);
    Start();
    Tick(0.5f);
    animator.SetTrigger("Go");
    Tick(0.25f);
    EXPECT_TRUE(animator.IsInTransition());
    EXPECT_NEAR(object.transform().LocalPosition().x, 0.5f, 1e-5f);
    // The fade has now had 0.75 s and is over, so the exact value of B is expected with no trace
    // of A left. A would have passed 0.9 s before the fade ended, but a state that is being left
    // stays silent.
    Tick(0.5f);
    EXPECT_FALSE(animator.IsInTransition());
    EXPECT_EQ(object.transform().LocalPosition().x, 1.f);
    EXPECT_EQ(fired, (std::vector<int>{2})) << "A's event at 0.9 s fell inside the fade";
}

// --- misuse --------------------------------------------------------------------------------

TEST_F(AnimatorTest, AbsentParametersAndStatesAreHarmless) {
    controller->AddInt("State", 0);
    controller->AddState("Idle", AnimationClip::Create("idle", 1.f, true));
    Start();
    animator.SetInteger("Missing", 3);
    // A setter whose kind does not match the parameter changes nothing. If SetFloat converted its
    // value, State would read 2 below.
    animator.SetTrigger("State");  // an int, not a trigger
    animator.SetFloat("State", 2.f);
    animator.Play("Nowhere");
    EXPECT_FALSE(animator.HasParameter("Missing"));
    EXPECT_EQ(animator.GetFloat("Missing"), 0.f);
    EXPECT_EQ(animator.GetInteger("State"), 0);
    Tick(kFrame);
    EXPECT_EQ(animator.CurrentStateName(), "Idle");

    // An animator without a controller has to accept the same calls and ticks, and reports an
    // empty state name.
    Animator& bare = world.CreateGameObject("Bare").AddComponent<Animator>();
    bare.SetTrigger("Reward");
    bare.Play("Idle");
    Tick(kFrame);
    EXPECT_EQ(bare.CurrentStateName(), "");
}

TEST_F(AnimatorTest, PlayJumpsToAStateAtANormalisedTime) {
    controller->AddState("Idle", AnimationClip::Create("idle", 1.f, true));
    controller->AddState("Leave", ClipWithEvents("leave", 2.f, false, {0.5f, 1.5f}));
    Start();
    Tick(kFrame);
    // The jump shows in the state name at once, without a tick. Half of the two-second clip is 1
    // s, so the event at 0.5 s already lies behind and the following second passes only the one at
    // 1.5 s, whose value is 1.
    animator.Play("Leave", 0.5f);
    EXPECT_EQ(animator.CurrentStateName(), "Leave");
    Tick(1.f);
    EXPECT_EQ(fired, (std::vector<int>{1})) << "only what lies after the jump";
}

TEST_F(AnimatorTest, ACycleOfEmptyStatesIsBoundedPerStep) {
    // States without clips are over at once, so their exit-time transitions would spin.
    controller->AddState("A", nullptr);
    controller->AddState("B", nullptr);
    controller->AddTransition("A", "B").AfterExitTime(1.f);
    controller->AddTransition("B", "A").AfterExitTime(1.f);
    Start();
    // Each state hands the whole remaining time to the other, so time alone never ends the step;
    // without a limit on moves this call would not return. Which of the two states is current
    // afterwards is left open.
    Tick(kFrame, 3);
    EXPECT_FALSE(animator.CurrentStateName().empty());
}

// A condition that is still true must not carry the animator through B in the same step. Two moves
// in one step would bring it back to A, and it would seem never to have left.
TEST_F(AnimatorTest, ConditionsThatKeepHoldingMoveOneStatePerStep) {
    controller->AddBool("On", true);
    controller->AddState("A", AnimationClip::Create("a", 1.f));
    controller->AddState("B", AnimationClip::Create("b", 1.f));
    controller->AddTransition("A", "B").WhenTrue("On");
    controller->AddTransition("B", "A").WhenTrue("On");
    Start();
    Tick(kFrame);
    EXPECT_EQ(animator.CurrentStateName(), "B");
    Tick(kFrame);
    EXPECT_EQ(animator.CurrentStateName(), "A");
}

}  // namespace
