// The hold button: its step cadence, the interactable switch, and the blow screen driven by
// the pointer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PickerTestSupport.h"
#include "content/InGameListsContent.h"
#include "data/DataManager.h"
#include "data/UpgradeManager.h"
#include "production/OnHoldButton.h"
#include "ui/BlowingView.h"

namespace {

struct SpeedCase {
    int Speed;
    int Frames;
    std::vector<int> StepFrames;  // frames of holding on which the action runs
};

class HoldSpeed : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(HoldSpeed, RunsTheHoldActionOnceEverySpeedFrames) {
    const SpeedCase c = GetParam();
    World world;
    OnHoldButton& hold = world.CreateGameObject("Hold").AddComponent<OnHoldButton>();
    hold.Speed = c.Speed;
    int frame = 0;
    std::vector<int> steps;
    hold.AddOnHold([&] { steps.push_back(frame); });
    world.Tick(1.f / 30.f);  // started
    hold.OnEnter();
    for (frame = 1; frame <= c.Frames; ++frame) world.Tick(1.f / 30.f);
    EXPECT_EQ(steps, c.StepFrames) << "Speed " << c.Speed;
}

INSTANTIATE_TEST_SUITE_P(Speeds, HoldSpeed,
                         ::testing::Values(SpeedCase{1, 4, {1, 2, 3, 4}},
                                           SpeedCase{3, 10, {3, 6, 9}}, SpeedCase{0, 3, {1, 2, 3}}),
                         [](const auto& info) {
                             return "Speed" + std::to_string(info.param.Speed);
                         });

TEST(OnHoldButton, DoesNothingWhileNotInteractable) {
    World world;
    OnHoldButton& hold = world.CreateGameObject("Hold").AddComponent<OnHoldButton>();
    int steps = 0, ends = 0;
    hold.AddOnHold([&] { ++steps; });
    hold.AddOnEndHold([&] { ++ends; });
    hold.SetInteractable(false);
    hold.OnEnter();
    for (int i = 0; i < 5; ++i) world.Tick(1.f / 30.f);
    hold.OnExit();
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(ends, 0);

    // Switched off in the middle of a hold: the steps stop and the release ends nothing.
    hold.SetInteractable(true);
    hold.OnEnter();
    world.Tick(1.f / 30.f);
    hold.SetInteractable(false);
    world.Tick(1.f / 30.f);
    hold.OnExit();
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(ends, 0);
}

// The blow screen on a canvas, driven through the scripted pointer as the player does it.
class BlowScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data.Started);
        InGameListsContent::RegisterTemplates();
        view = &InGameListsContent::BuildBlowingView(screen.CanvasObject->transform());
        view->Init(
            {}, [this] { ++blows; },
            [this] {
                ++completions;
                view->BlowButton->SetInteractable(
                    false);  // as the screen controller does on release
            });
        view->gameObject().SetActive(true);
        screen.Frames(1);
        button = screen.CenterOf(view->BlowButton->gameObject());
    }

    // Holds the blow button for `frames` frames (press frame included) and releases it.
    void HoldFor(int frames) {
        screen.Pointer().Press(button).Hold(frames - 1).Release();
        screen.PlayScript();
    }

    PickerTest::DataScope data;
    PickerTest::Screen screen;
    BlowingView* view = nullptr;
    Vector2 button{0.f};
    int blows = 0;
    int completions = 0;
};

}  // namespace

TEST_F(BlowScreenTest, HoldingTheBlowButtonBlowsEveryFrameAndTheReleaseCompletesOnce) {
    HoldFor(30);
    EXPECT_NEAR(blows, 30, 1);
    EXPECT_EQ(completions, 1);

    // Released and switched off: a second press neither blows nor completes again.
    HoldFor(10);
    EXPECT_NEAR(blows, 30, 1);
    EXPECT_EQ(completions, 1);
}

TEST_F(BlowScreenTest, TheBlowingSpeedUpgradeDoesNotChangeTheStepCadence) {
    // The upgrade speeds up the glass's inflation per step (the model's inflate speed); the
    // button must not apply it a second time by stepping faster or slower.
    const float base = UpgradeManager::BlowingSpeedRatio();
    auto& levels = DataManager::PlayerData().UpgradeLevels;
    levels.resize(3, 0);
    levels[static_cast<int>(Upgrade::BlowingSpeed)] = 4;
    ASSERT_GT(UpgradeManager::BlowingSpeedRatio(), base * 1.5f);
    HoldFor(30);
    EXPECT_NEAR(blows, 30, 1);
}

TEST_F(BlowScreenTest, APressThatSlidesOffTheButtonStillCompletesOnRelease) {
    screen.Pointer().Press(button).Hold(5).MoveTo(button + Vector2(0.f, 600.f), 5).Release();
    screen.PlayScript();
    EXPECT_GE(blows, 5);
    EXPECT_EQ(completions, 1);
}
