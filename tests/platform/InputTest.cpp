// The primary pointer: per-frame flags, the first-touch rule and the headless scripted pointer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/World.h"
#include "platform/headless/HeadlessBackend.h"

namespace {

// Writes what Input says in each frame's Update, as the game's gesture input reads it.
class PointerProbe : public Component {
public:
    // Frames and Positions grow together, one entry per Update, so the same index in both lists is
    // the same frame, counted from 0.
    std::vector<std::string> Frames;
    std::vector<Vector2> Positions;

protected:
    void Update() override {
        std::string s;
        if (Input::GetPointerDown()) s += "down ";
        if (Input::GetPointer()) s += "held ";
        if (Input::GetPointerUp()) s += "up ";
        // Every word ends in a space, so the last character is cut: "down held " becomes "down
        // held". A frame with no flag is stored as "-", which keeps the list index equal to the
        // frame index.
        Frames.push_back(s.empty() ? "-" : s.substr(0, s.size() - 1));
        Positions.push_back(Input::PointerPosition());
    }
};

class InputTest : public ::testing::Test {
protected:
    // Input keeps static state that the tests in this process share. It is reset on both sides, so
    // a test that ends with the pointer held cannot change the next one.
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
};

TEST_F(InputTest, ScriptedPointerRaisesDownAndUpOnTheRightFrames) {
    World world;
    HeadlessBackend backend;
    PointerProbe& probe = world.CreateGameObject("Probe").AddComponent<PointerProbe>();
    // Wait takes frame 0, Press frame 1, Hold(2) frames 2 and 3, and Release frame 4. Tap needs
    // two frames, down on 5 and up on 6, which makes the 7 frames run below.
    backend.Pointer().Wait(1).Press({100.f, 200.f}).Hold(2).Release().Tap({5.f, 6.f});
    RunFrameLoop(world, backend, 7);
    EXPECT_EQ(probe.Frames, (std::vector<std::string>{"-", "down held", "held", "held", "up",
                                                      "down held", "up"}));
    EXPECT_EQ(probe.Positions[4], Vector2(100.f, 200.f));  // released where it was held
    EXPECT_EQ(probe.Positions[5], Vector2(5.f, 6.f));
    EXPECT_TRUE(backend.Pointer().Done());
}

TEST_F(InputTest, ScriptedPointerMovesInEqualStepsAndRunsCallsBetweenSteps) {
    World world;
    HeadlessBackend backend;
    PointerProbe& probe = world.CreateGameObject("Probe").AddComponent<PointerProbe>();
    int calledOnFrame = 0;
    // Press takes frame 0. MoveTo covers (30, -60) in 3 steps of (10, -20) on frames 1 to 3, and
    // its last step lands exactly on the target. Call takes no frame of its own, so Release still
    // falls on frame 4.
    backend.Pointer()
        .Press({0.f, 0.f})
        .MoveTo({30.f, -60.f}, 3)
        .Call([&] { calledOnFrame = static_cast<int>(world.FrameCount()) + 1; })
        .Release();
    RunFrameLoop(world, backend, 5);
    EXPECT_EQ(probe.Positions[1], Vector2(10.f, -20.f));
    EXPECT_EQ(probe.Positions[2], Vector2(20.f, -40.f));
    EXPECT_EQ(probe.Positions[3], Vector2(30.f, -60.f));
    // Four frames are complete when the lambda runs, so FrameCount() is 4 and it stores 5.
    EXPECT_EQ(calledOnFrame, 5);  // run as the release's frame begins
    EXPECT_EQ(probe.Frames[4], "up");
}

TEST_F(InputTest, CountsAPressAndReleaseWithinOneFrame) {
    Input::BeginFrame();
    // Both edges arrive between two BeginFrame calls. Each must be latched until the next
    // BeginFrame, or a click shorter than a frame would be lost.
    Input::FeedPointer(true, 1.f, 2.f);
    Input::FeedPointer(false, 1.f, 2.f);
    EXPECT_TRUE(Input::GetPointerDown());
    EXPECT_TRUE(Input::GetPointerUp());
    EXPECT_FALSE(Input::GetPointer());
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetPointerDown());
    EXPECT_FALSE(Input::GetPointerUp());
}

TEST_F(InputTest, FollowsTheFirstTouchAndIgnoresTheRest) {
    Input::BeginFrame();
    Input::FeedTouch(7, Input::TouchPhase::Began, 10.f, 10.f);
    Input::FeedTouch(8, Input::TouchPhase::Began, 500.f, 500.f);  // a second finger
    Input::FeedTouch(8, Input::TouchPhase::Moved, 600.f, 600.f);
    Input::FeedMouseButton(true, 900.f, 900.f);  // the mouse, while a finger is down
    EXPECT_TRUE(Input::GetPointerDown());
    EXPECT_EQ(Input::PointerPosition(), Vector2(10.f, 10.f));
    EXPECT_FALSE(Input::PointerHovers());

    Input::BeginFrame();
    Input::FeedTouch(7, Input::TouchPhase::Moved, 20.f, 30.f);
    // Finger 8 never owned the pointer, so its end must not raise the up flag while finger 7 is
    // still down.
    Input::FeedTouch(8, Input::TouchPhase::Ended, 600.f, 600.f);
    EXPECT_TRUE(Input::GetPointer());
    EXPECT_FALSE(Input::GetPointerUp());
    EXPECT_EQ(Input::PointerPosition(), Vector2(20.f, 30.f));

    Input::BeginFrame();
    // A canceled touch ends the press just as a lifted finger does; otherwise the pointer would
    // stay held with no finger on the screen.
    Input::FeedTouch(7, Input::TouchPhase::Canceled, 25.f, 35.f);
    EXPECT_TRUE(Input::GetPointerUp());
    EXPECT_FALSE(Input::GetPointer());

    // With no finger down the mouse drives the pointer and can hover.
    Input::BeginFrame();
    Input::FeedMouseMotion(300.f, 400.f);
    EXPECT_TRUE(Input::PointerHovers());
    EXPECT_EQ(Input::PointerPosition(), Vector2(300.f, 400.f));
    EXPECT_FALSE(Input::GetPointer());
}

TEST_F(InputTest, KeepsTheScreenSizePositive) {
    // Zero and negative sizes are both raised to 1, so code that divides by the width or height
    // never divides by zero.
    Input::SetScreenSize(0, -5);
    EXPECT_EQ(Input::ScreenWidth(), 1);
    EXPECT_EQ(Input::ScreenHeight(), 1);
}

}  // namespace
