// The production line driven as a player drives it: real PlayerInput events with rays from the
// workshop camera, the blow button and the lists' events, from POURING to REWARDING; and the
// dispatch rules of the stage machine.
#include <gtest/gtest.h>

#include "ProductionTestSupport.h"
#include "data/UpgradeManager.h"
#include "platform/Animator.h"
#include "services/SFXEntity.h"

using namespace ProductionTest;

namespace {

// The tests push the line through its stages with the production fixture's helpers, then compare
// the stages visited, the finished object's data and the recorded messages. The two helpers here
// hold the weight formula and the closing steps shared by the full runs.
class ContentManagerTest : public ProductionFixture {
protected:
    // A fresh part starts at weight 1; each frame of blowing lowers it by dt × 0.5 × speed.
    static float SizeAfter(int blowFrames) {
        // Twenty frames of blowing, for example, take off 20 × Frame × 0.5 × speed, which is 10 ×
        // Frame × speed. The speed ratio is read at the call, so the expected weight follows the
        // current upgrade.
        return 1.f -
               static_cast<float>(blowFrames) * Frame * 0.5f * UpgradeManager::BlowingSpeedRatio();
    }
    // Each choice is sent only once its stage has been reached, and selecting comes before saving.
    // A failed ASSERT leaves only this helper; the calling test carries on with its own checks.
    void PatternStandAndReward(int patternId, int standId) {
        ASSERT_TRUE(RunUntilStage(Stage::PATTERNING));
        GEMP::Emit(Events::SelectPattern, std::make_shared<SelectPattern_Message>(patternId));
        GEMP::Emit(Events::SaveSelectedPattern);
        ASSERT_TRUE(RunUntilStage(Stage::ASSEMBLING));
        GEMP::Emit(Events::SelectStand, std::make_shared<SelectStand_Message>(standId));
        GEMP::Emit(Events::SaveSelectedStand);
        ASSERT_TRUE(RunUntilStage(Stage::REWARDING));
        ASSERT_TRUE(RunUntil([&] { return Record.CompletedLevels == 1; }, 150))
            << "REWARDING never finished";
        // The run ends back at ORDERING, which is why the expected stage lists close with the
        // stage they began with.
        ASSERT_TRUE(RunUntilStage(Stage::ORDERING));
    }
};

}  // namespace

TEST_F(ContentManagerTest, MakesAOnePartObjectFromPouringToRewarding) {
    UpToFirstBlow(0);
    Blow(20);
    RollAndCool();
    ChooseColor(2);
    PatternStandAndReward(3, 5);

    const std::vector<Stage> expected = {
        Stage::ORDERING,   Stage::POURING,   Stage::MIXING,  Stage::DROPPING, Stage::HEATING,
        Stage::POKING,     Stage::BLOWING,   Stage::ROLLING, Stage::COLORING, Stage::PATTERNING,
        Stage::ASSEMBLING, Stage::REWARDING, Stage::ORDERING};
    // The whole list is compared, so a skipped, repeated or swapped stage fails as surely as a
    // wrong one.
    EXPECT_EQ(Visited, expected);
    // The object's data is still held by the manager after the model itself has gone, so the
    // results can be read here.
    const auto& made = Manager->ConstructableObjectData();
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->Parts.size(), 1u);
    EXPECT_NEAR(made->Parts[0]->Size, SizeAfter(20), 1e-4f);
    EXPECT_EQ(made->Parts[0]->ColorId, 2);
    EXPECT_EQ(made->Parts[0]->PatternId, 3);
    EXPECT_EQ(made->StandId, 5);
    EXPECT_EQ(Record.CompletedLevels, 1);
    EXPECT_EQ(ContentManager::ConstructableModel(), nullptr) << "the model outlives its production";
    EXPECT_EQ(Record.Paints, 1);
    EXPECT_EQ(Record.Patterns, 1);
    EXPECT_EQ(Record.Stands, 1);
}

TEST_F(ContentManagerTest, MakesAThreePartObjectPartByPart) {
    // Every part has its own blow count and colour, so a value stored on the wrong part shows up.
    const int blows[3] = {12, 24, 36};
    const int colors[3] = {0, 4, 6};
    std::vector<int> partNumbers;
    UpToFirstBlow(2);
    ASSERT_EQ(ContentManager::TotalPartsNumber(), 3);
    for (int part = 0; part < 3; ++part) {
        // UpToFirstBlow has already waited for the first part's screen; later parts have to wait
        // for their own.
        if (part > 0) WaitForBlowScreen();
        // The number is read before blowing, while this part is still the current one.
        partNumbers.push_back(ContentManager::CurrentPartNumber);
        Blow(blows[part]);
        RollAndCool();
        ChooseColor(colors[part]);
    }
    partNumbers.push_back(ContentManager::CurrentPartNumber);
    PatternStandAndReward(1, 7);

    // Six stages lead up to the first blow, then blowing, rolling and colouring run three times,
    // and four closing stages follow: 6 + 9 + 4 = 19 entries.
    const std::vector<Stage> expected = {
        Stage::ORDERING,   Stage::POURING,    Stage::MIXING,    Stage::DROPPING, Stage::HEATING,
        Stage::POKING,     Stage::BLOWING,    Stage::ROLLING,   Stage::COLORING, Stage::BLOWING,
        Stage::ROLLING,    Stage::COLORING,   Stage::BLOWING,   Stage::ROLLING,  Stage::COLORING,
        Stage::PATTERNING, Stage::ASSEMBLING, Stage::REWARDING, Stage::ORDERING};
    EXPECT_EQ(Visited, expected);
    // The last 3 was read after the final colouring: the number does not run past the total.
    EXPECT_EQ(partNumbers, (std::vector<int>{1, 2, 3, 3}));
    const auto& made = Manager->ConstructableObjectData();
    ASSERT_EQ(made->Parts.size(), 3u);
    for (int part = 0; part < 3; ++part) {
        SCOPED_TRACE(part);
        EXPECT_NEAR(made->Parts[part]->Size, SizeAfter(blows[part]), 1e-4f);
        EXPECT_EQ(made->Parts[part]->ColorId, colors[part]);
        // One pattern choice reaches all three parts, unlike the colours, which are chosen part by
        // part.
        EXPECT_EQ(made->Parts[part]->PatternId, 1);
    }
    EXPECT_EQ(made->StandId, 7);
    EXPECT_EQ(Record.BlowScreens, 3);
}

TEST_F(ContentManagerTest, IgnoresGesturesAtStagesThatTakeNone) {
    for (Stage stage : {Stage::POKING, Stage::BLOWING, Stage::PATTERNING}) {
        SCOPED_TRACE(static_cast<int>(stage));
        // A camera arrival makes the named stage current directly, so the stages before it need
        // not be played.
        GEMP::Emit(Events::AnimationEvent,
                   std::make_shared<AnimationEvent_Message>(
                       AnimationEvents::CameraAnimationComplete, static_cast<int>(stage)));
        ASSERT_EQ(Manager->CurrentStage(), stage);
        // Clearing after the arrival leaves out whatever entering the stage sent, so the count
        // below covers the gestures alone.
        Record.Clear();
        const Vector2 heap = Screen(Manager->SandBunch->transform().Position());
        // The loop sends every gesture value up to HOLD, so a value placed after HOLD in the
        // enumeration would not be covered.
        for (int type = 0; type <= static_cast<int>(Gesture::HOLD); ++type) {
            Send(static_cast<Gesture>(type), heap, heap + Vector2(0.f, -40.f), 40.f);
        }
        EXPECT_EQ(Record.Outputs(), 0u);
        EXPECT_FALSE(Manager->SandBoxesList[1].IsActivated);
        EXPECT_FALSE(Manager->IsStageComplete(stage));
    }
}

TEST_F(ContentManagerTest, IgnoresGesturesWhilePaused) {
    StartProduction(0);
    const Vector2 box = Screen(WorkshopScene::AimPoint(Stage::POURING));
    GameManager::GamePause = true;
    // The same drag is sent twice and only the pause flag differs, so the pause is what holds back
    // the first one. Screen y grows upward, so subtracting 60 moves the pointer down.
    Send(Gesture::DRAG_DOWN, box, box - Vector2(0.f, 60.f), 60.f);
    EXPECT_FALSE(Manager->SandBoxesList[1].IsActivated);
    // The flag is static and outlives the manager's stage, so it has to be put back for the second
    // drag to count.
    GameManager::GamePause = false;
    Send(Gesture::DRAG_DOWN, box, box - Vector2(0.f, 60.f), 60.f);
    EXPECT_TRUE(Manager->SandBoxesList[1].IsActivated);
}

TEST_F(ContentManagerTest, CameraArrivalMakesAStageWithoutEntryActionCurrent) {
    for (Stage stage : {Stage::MIXING, Stage::DROPPING, Stage::HEATING}) {
        SCOPED_TRACE(static_cast<int>(stage));
        Record.Clear();
        GEMP::Emit(Events::AnimationEvent,
                   std::make_shared<AnimationEvent_Message>(
                       AnimationEvents::CameraAnimationComplete, static_cast<int>(stage)));
        // No frame runs between the event and this check: the stage changes during the emit
        // itself.
        EXPECT_EQ(Manager->CurrentStage(), stage);
        EXPECT_TRUE(Record.Requested.empty());
        EXPECT_TRUE(Record.Sounds.empty());
    }
}

TEST_F(ContentManagerTest, EveryAnimationEventEndsWithAReportOfTheCurrentStage) {
    struct Case {
        AnimationEvents Kind;
        int Id;
        Stage After;
    };
    // The cases share one manager and run in order. The second moves the line to DROPPING, and the
    // later ones must leave it there, including those whose ids, 0, 1 and 2, would also be valid
    // stage numbers.
    const Case cases[] = {
        {AnimationEvents::EnviromentEventComplete, 0, Stage::ORDERING},
        {AnimationEvents::CameraAnimationComplete, 3, Stage::DROPPING},
        {AnimationEvents::StartPanelUpgrade, 1, Stage::DROPPING},
        {AnimationEvents::UserInterfaceAnimation, 2, Stage::DROPPING},
        {AnimationEvents::CharacterPivotAnimation, 0, Stage::DROPPING},
        {AnimationEvents::CompleteViewStarAnimation, 1, Stage::DROPPING},
        {AnimationEvents::CompleteViewStarAnmationSound, 1, Stage::DROPPING},
        {AnimationEvents::CameraAnimationComplete, 99, Stage::DROPPING},  // no such stage
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Kind));
        Record.Clear();
        GEMP::Emit(Events::AnimationEvent, std::make_shared<AnimationEvent_Message>(c.Kind, c.Id));
        // Exactly one report is expected for each event, even when the event changes nothing.
        ASSERT_EQ(Record.Tutorial.size(), 1u);
        EXPECT_EQ(Record.Tutorial[0].at(TutorialStage_MessageType::ProductionStage),
                  static_cast<int>(c.After));
        EXPECT_EQ(Manager->CurrentStage(), c.After);
    }
}

TEST_F(ContentManagerTest, AfterTheResetTheNextOrderRunsTheLineAgain) {
    UpToFirstBlow(0);
    Blow(10);
    RollAndCool();
    ChooseColor(1);
    PatternStandAndReward(0, 0);

    // The reset is requested by an event and checked after one tick.
    GEMP::Emit(Events::GlobalDestroy);
    Tick();
    EXPECT_EQ(Manager->CurrentStage(), Stage::ORDERING);
    EXPECT_EQ(ContentManager::CurrentPartNumber, 1);
    EXPECT_FALSE(Manager->IsAllSandDropped());
    EXPECT_FALSE(MeshDeformer::BunchDeformed);
    // The loop starts at 1 because stage 0 is the idle stage in which the line now waits.
    for (int s = 1; s < ContentManager::StageCount; ++s) {
        EXPECT_FALSE(Manager->IsStageComplete(static_cast<Stage>(s))) << s;
    }
    for (const SandBoxes& box : Manager->SandBoxesList) EXPECT_FALSE(box.IsActivated);
    EXPECT_EQ(Manager->PokingAnimator->GetInteger("State"), 0);
    MaterialPropertyBlock block;
    // The tint is read from the renderer's property block and compared exactly, so any trace of
    // heating left in it fails.
    Manager->SandHeatingRenderer->GetPropertyBlock(block);
    EXPECT_EQ(block.GetColor("_Color"), Color(1.f, 0.972549f, 0.6666667f, 1.f));

    // The box is full again, the heap is back, the rod is on its rack: the props play again.
    Visited.clear();
    // A different object id from the first run tells a newly made model from a leftover one.
    UpToFirstBlow(3);
    EXPECT_EQ(ContentManager::ConstructableModel()->Data()->Id, 3);
}

TEST_F(ContentManagerTest, TheLinesSoundsGoToTheSoundPlayerOnItsOwnObject) {
    StartProduction(0);
    EXPECT_EQ(ContentManager::InstanceId, Manager->gameObject().InstanceId());
    ASSERT_FALSE(Record.Sounds.empty());
    // The furnace sound is the last one recorded when production starts, so it is taken from the
    // end of the list.
    const SoundPlay_Message& furnace = Record.Sounds.back();
    EXPECT_EQ(furnace.ObjectId, ContentManager::InstanceId);
    EXPECT_EQ(furnace.SoundEffect, SoundEffect::FURNACE_WORK);
    EXPECT_EQ(furnace.SoundEventType, SoundEventType::PlaySingleEffect);
    EXPECT_EQ(furnace.LoopCount, 2);
    auto* player = Manager->gameObject().GetComponent<SFXEntity>();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->SingleEffectSource(SoundEffect::FURNACE_WORK), nullptr);
    // The checks above cover the message; this one shows that it reached the player and started
    // its source.
    EXPECT_TRUE(player->SingleEffectSource(SoundEffect::FURNACE_WORK)->IsPlaying());
}

TEST_F(ContentManagerTest, LeavingCustomersReportWhenTheyReachTheDoor) {
    Record.Clear();
    // The animator is set directly, so no order has to be finished to send the customers away. The
    // report then comes from the animation as it runs.
    Manager->CharacterParentAnimator->SetInteger("State", 2);
    ASSERT_TRUE(RunUntil([&] { return !Record.Animations.empty(); }, 120));
    EXPECT_EQ(Record.Animations.front().AnimationEvent, AnimationEvents::CharacterPivotAnimation);
}
