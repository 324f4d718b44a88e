// Gesture input: how presses, drags and holds of the primary pointer become PlayerInput events.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/GEMP.h"
#include "core/GameManager.h"
#include "platform/Backend.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/World.h"
#include "platform/headless/HeadlessBackend.h"
#include "production/InputManager.h"

namespace {

using Type = PlayerInputType;

// Every PlayerInput, in order; optionally pauses the game on the first event of a type.
class InputRecorder : public IPlayerInput {
public:
    // Listens for as long as the object lives; the destructor takes it off the bus, which would
    // otherwise keep a dangling pointer.
    InputRecorder() { GEMP::AddAllInterfaceListeners(this); }
    ~InputRecorder() override { GEMP::RemoveAllInterfaceListeners(this); }
    void I_PlayerInput(const std::shared_ptr<PlayerInput_Message>& data) override {
        // Recorded before the pause below, so the event that triggers the pause is in the list
        // too.
        Seen.push_back(*data);
        if (PauseOn && data->InputType == *PauseOn) {
            GameManager::GamePause = true;
            // Works once: later events of the same type do not pause the game again.
            PauseOn.reset();
        }
    }
    std::vector<Type> Types() const {
        std::vector<Type> types;
        for (const auto& m : Seen) types.push_back(m.InputType);
        return types;
    }
    std::vector<PlayerInput_Message> Seen;
    std::optional<Type> PauseOn;
};

// Drives InputManager with a scripted pointer on a headless backend. A test queues presses, moves
// and holds, Play runs frames until the script is used up, and the recorder then holds the
// resulting events in order. The threshold and hold time are set here, so the expected counts do
// not depend on the component's defaults.
class InputManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        GEMP::ClearAllEvents();
        // Input state and the pause flag are static, so both are put back before and after each
        // test.
        Input::Reset();
        GameManager::GamePause = false;
        input = &world.CreateGameObject("InputManager").AddComponent<InputManager>();
        input->InputTreshold = 12.f;
        input->HoldTime = 0.2f;
        recorder = std::make_unique<InputRecorder>();
    }
    void TearDown() override {
        // Destroyed while the bus is still in use, so its destructor can unsubscribe before
        // everything is cleared.
        recorder.reset();
        GEMP::ClearAllEvents();
        Input::Reset();
        GameManager::GamePause = false;
    }
    ScriptedPointer& Pointer() { return backend.Pointer(); }
    void Play() {
        // The limit of 1000 frames makes a script that never finishes end in a failed check and
        // not in a hang.
        for (int guard = 0; guard < 1000 && !Pointer().Done(); ++guard)
            RunFrameLoop(world, backend, 1);
        // One more frame after the script is done gives the manager a chance to react to the last
        // step.
        RunFrameLoop(world, backend, 1);
    }
    // Turns an angle and a length into an offset in pixels, with y pointing up: 90 degrees and 200
    // give about (0, 200).
    static Vector3 At(float degrees, float length) {
        return {length * std::cos(degrees * Mathf::Deg2Rad),
                length * std::sin(degrees * Mathf::Deg2Rad), 0.f};
    }

    World world;
    HeadlessBackend backend;
    InputManager* input = nullptr;
    std::unique_ptr<InputRecorder> recorder;
};

struct DirectionCase {
    float Degrees;
    Type Expected;
};

class Directions : public InputManagerTest, public ::testing::WithParamInterface<DirectionCase> {};

}  // namespace

// Horizontal wins within 60 degrees of the x axis; vertical only within 30 of the y axis.
TEST_P(Directions, AreClassifiedFromTheStartPoint) {
    const DirectionCase c = GetParam();
    // Set directly, so the classification is tested without a press or any frames.
    input->startClickPosition = {500.f, 700.f, 0.f};
    // At 59 degrees the offset is about (103, 171) and still counts as right, although y is
    // larger; at 61 degrees it is about (97, 175) and becomes up.
    EXPECT_EQ(input->CalcDirectionNormalized(input->startClickPosition + At(c.Degrees, 200.f)),
              c.Expected)
        << c.Degrees << " degrees";
}

// The angles sit one degree to either side of the limits, such as 59 and 61 or 119 and 121; the
// limits themselves are not tested.
INSTANTIATE_TEST_SUITE_P(
    Angles, Directions,
    ::testing::Values(DirectionCase{0.f, Type::DRAG_RIGHT}, DirectionCase{45.f, Type::DRAG_RIGHT},
                      DirectionCase{59.f, Type::DRAG_RIGHT}, DirectionCase{61.f, Type::DRAG_UP},
                      DirectionCase{90.f, Type::DRAG_UP}, DirectionCase{119.f, Type::DRAG_UP},
                      DirectionCase{121.f, Type::DRAG_LEFT}, DirectionCase{135.f, Type::DRAG_LEFT},
                      DirectionCase{180.f, Type::DRAG_LEFT}, DirectionCase{-45.f, Type::DRAG_RIGHT},
                      DirectionCase{-61.f, Type::DRAG_DOWN}, DirectionCase{-90.f, Type::DRAG_DOWN},
                      DirectionCase{-135.f, Type::DRAG_LEFT}),
    [](const auto& info) {
        // Test names cannot contain a minus sign, so -45 becomes "Minus45" and 0 becomes "Plus0".
        const int degrees = static_cast<int>(info.param.Degrees);
        return (degrees < 0 ? "Minus" : "Plus") + std::to_string(degrees < 0 ? -degrees : degrees);
    });

TEST_F(InputManagerTest, NoMovementHasNoDirection) {
    input->startClickPosition = {10.f, 10.f, 0.f};
    // CLICK stands for no direction when both points are the same.
    EXPECT_EQ(input->CalcDirectionNormalized({10.f, 10.f, 0.f}), Type::CLICK);
}

TEST_F(InputManagerTest, AQuickTapGivesExactlyOneClickOnRelease) {
    Pointer().Tap({300.f, 400.f});
    Play();
    // The whole list is compared, so a NONE after the click would fail.
    EXPECT_EQ(recorder->Types(), std::vector<Type>{Type::CLICK});
}

TEST_F(InputManagerTest, AStillPressLongerThanTheHoldTimeHoldsEveryFrameAndEndsWithNone) {
    Pointer().Press({300.f, 400.f}).Hold(14).Release();  // 15 frames down, 0.5 s
    Play();
    const auto types = recorder->Types();
    // Makes back() valid and ensures there are enough HOLD events for the loop to mean something.
    ASSERT_GE(types.size(), 8u);
    EXPECT_EQ(types.back(), Type::NONE);
    // Stops before the last event, which is the NONE checked above.
    for (size_t i = 0; i + 1 < types.size(); ++i) EXPECT_EQ(types[i], Type::HOLD) << "event " << i;
    // HOLD starts once 0.2 s of pressing have passed: 6 frames in, then every frame.
    EXPECT_NEAR(static_cast<double>(types.size() - 1), 15.0 - 6.0, 1.0);
}

TEST_F(InputManagerTest, ADragThatCrossesItsStartIsReportedLeftThenRight) {
    // Goes 120 pixels to the left of the start, then back across it to 140 pixels on the right.
    Pointer().Press({500.f, 800.f}).MoveTo({380.f, 800.f}, 3).MoveTo({640.f, 800.f}, 3).Release();
    Play();
    std::vector<Type> directions;
    for (const auto& m : recorder->Seen) {
        // HOLD events are skipped, as this test is about the order of directions alone.
        if (m.InputType == Type::HOLD) continue;
        // Repeats are folded together: left, left, right, none becomes left, right, none.
        if (directions.empty() || directions.back() != m.InputType)
            directions.push_back(m.InputType);
    }
    EXPECT_EQ(directions, (std::vector<Type>{Type::DRAG_LEFT, Type::DRAG_RIGHT, Type::NONE}));
    // The drag length is measured from the start point: 140 pixels at the end.
    const auto lastDrag =
        std::find_if(recorder->Seen.rbegin(), recorder->Seen.rend(),
                     [](const auto& m) { return m.InputType == Type::DRAG_RIGHT; });
    ASSERT_NE(lastDrag, recorder->Seen.rend());
    EXPECT_FLOAT_EQ(lastDrag->DragLength, 140.f);
}

TEST_F(InputManagerTest, AMoveWithinTheThresholdStaysAClick) {
    // The move is 8 by 4 pixels, about 8.9 long and so under the threshold of 12.
    Pointer().Press({300.f, 400.f}).MoveTo({308.f, 404.f}, 2).Release();
    Play();
    EXPECT_EQ(recorder->Types(), std::vector<Type>{Type::CLICK});
}

TEST_F(InputManagerTest, EveryEventOfAGestureCarriesTheRayThroughThePressPoint) {
    GameObject& cameraObject = world.CreateGameObject("Main Camera");
    // The camera is given the main camera tag before any frame runs, so it can be found when the
    // press is handled.
    cameraObject.SetTag("MainCamera");
    Camera& camera = cameraObject.AddComponent<Camera>();
    cameraObject.transform().SetPosition({0.f, 1.f, -2.f});
    const Vector2 press{200.f, 300.f};
    // Moves 200 pixels towards smaller y, which is down, and takes the pointer well away from the
    // press point.
    Pointer().Press(press).MoveTo({200.f, 100.f}, 4).Release();
    Play();
    // Worked out from the press point. The camera does not move during the test, so the ray is the
    // same as at the moment of the press.
    const Ray expected = camera.ScreenPointToRay(press);
    ASSERT_FALSE(recorder->Seen.empty());
    for (const auto& m : recorder->Seen) {
        EXPECT_NEAR(glm::length(m.StartViewRay.Origin - expected.Origin), 0.f, 1e-5f);
        EXPECT_NEAR(glm::length(m.StartViewRay.Direction - expected.Direction), 0.f, 1e-5f);
    }
    EXPECT_EQ(recorder->Seen.front().InputType, Type::DRAG_DOWN);
}

TEST_F(InputManagerTest, InputWhilePausedProducesNoEvent) {
    GameManager::GamePause = true;
    // A tap, a drag and a hold are all played, so each kind of gesture has the chance to leak an
    // event.
    Pointer()
        .Tap({300.f, 400.f})
        .Press({300.f, 400.f})
        .MoveTo({300.f, 100.f}, 3)
        .Hold(10)
        .Release();
    Play();
    EXPECT_TRUE(recorder->Seen.empty());
}

TEST_F(InputManagerTest, PausingDuringAGestureSendsOneNoneInThatFrame) {
    recorder->PauseOn = Type::DRAG_DOWN;  // a listener pauses the game on the first drag
    // The pointer stays down for ten more frames after the drag and is then released, and none of
    // that may add an event.
    Pointer().Press({300.f, 900.f}).MoveTo({300.f, 500.f}, 4).Hold(10).Release();
    Play();
    // A single NONE closes the gesture; the release that comes later while paused does not send a
    // second one.
    EXPECT_EQ(recorder->Types(), (std::vector<Type>{Type::DRAG_DOWN, Type::NONE}));
}
