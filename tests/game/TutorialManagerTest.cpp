// The tutorial manager: how a report is compared with a stage, the walk through the shipped
// stages with their hints and analytics, the end of the tutorial, the resume after a restart,
// and a stage that no report can complete.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/GEMP.h"
#include "core/GameManager.h"
#include "data/DataManager.h"
#include "data/ResourceManager.h"
#include "meta/TutorialManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Storage.h"
#include "platform/World.h"
#include "support/TempDirectory.h"

namespace {

using Key = TutorialStage_MessageType;
using Stage = TutorialManager::TutorialStage;

// Records, in one list, what the manager tells the rest of the game.
class TutorialRecorder : public Component,
                         public IShowTutorialModal,
                         public IAnalyticsSend,
                         public ITutorialComplete,
                         public IShowStartScreen {
public:
    // Analytics, completion and start screen entries share this list, so a test can check their
    // order relative to each other. Hints go into their own list, which means the order between a
    // hint and an analytics entry is not recorded.
    std::vector<std::string> Seen;
    std::vector<int> Hints;

    void I_ShowTutorialModal(const std::shared_ptr<ShowTutorialModal_Message>& m) override {
        // Kept as a plain number so it can be compared with the modal numbers in the stage data. A
        // 0 is recorded like any other value.
        Hints.push_back(static_cast<int>(m->ModalType));
    }
    void I_AnalyticsSend(const std::shared_ptr<AnalyticsSend_Message>& m) override {
        switch (m->Type) {
            case AnalyticsType::StartTutorialStage:
                // The suffix makes the SendToFB flag part of the compared text: value 2 gives
                // "start 2" without the flag and "start 2 fb" with it, so a wrong flag fails the
                // comparison.
                Seen.push_back("start " + std::to_string(m->Value) + (m->SendToFB ? " fb" : ""));
                break;
            case AnalyticsType::CompleteTutorialStage:
                Seen.push_back("done " + std::to_string(m->Value) + (m->SendToFB ? " fb" : ""));
                break;
            case AnalyticsType::CompleteTutorial:
                Seen.push_back(std::string("tutorial analytics") + (m->SendToFB ? " fb" : "") +
                               (m->GAType == GAType::NONE ? " none" : ""));
                break;
            default:
                break;
        }
    }
    void I_TutorialComplete(const EventPayload&) override { Seen.push_back("tutorial complete"); }
    void I_ShowStartScreen(const EventPayload&) override { Seen.push_back("start screen"); }

protected:
    // Listening begins when the component is added and is undone in OnDestroy, so the event bus
    // does not keep a pointer to a destroyed recorder.
    void Awake() override { GEMP::AddAllInterfaceListeners(this); }
    void OnDestroy() override { GEMP::RemoveAllInterfaceListeners(this); }
};

// Goes through the event bus instead of calling the manager, so the report reaches a manager only
// while it is listening. The check after the end of the tutorial depends on that.
void Report(Key key, int value) {
    GEMP::Emit(Events::TutorialStage, std::make_shared<TutorialStage_Message>(key, value));
}

// The report that completes a stage of the shipped content: its one expected key and value.
void ReportCompleting(const TutorialStageType& s) {
    // The first non-zero field in this order decides the report. A stage with SelectColor 1 and
    // zeros elsewhere gets SelectColor 1; a stage with two non-zero fields would get a report for
    // the first one only and stay incomplete.
    const std::pair<Key, int> keys[] = {
        {Key::ProductionStage, s.ProductionStage},
        {Key::BlowingWeight, s.BlowingWeight},
        {Key::SelectColor, s.SelectColor},
        {Key::AcceptColor, s.AcceptColor},
        {Key::SelectStand, s.SelectStand},
        {Key::OpenContentShop, s.OpenContentShop},
        {Key::BuyShapeId, s.BuyShapeId},
        {Key::ClickGoHome, s.ClickGoHome},
        {Key::CompleteConstructableObjectId, s.CompleteConstructableObjectId},
        {Key::ClickToThirdPanelButton, s.ClickToThirdPanelButton},
        {Key::ClickToChangeParam, s.ClickToChangeParam},
        {Key::SelectPattern, s.SelectPattern},
    };
    for (const auto& [key, value] : keys) {
        if (value != 0) return Report(key, value);
    }
    // Reached only when all twelve fields are 0; a zero report then leaves every key at its
    // expected number.
    Report(Key::ProductionStage, 0);
}

// The member pointer selects the one key the stage waits for. ModalCompleteType keeps its default,
// which is why the hint lists of the tests below show a 0 after each completed stage.
TutorialStageType Expecting(int level, int stage, int hint, int TutorialStageType::*field,
                            int value) {
    TutorialStageType data;
    data.Level = level;
    data.Stage = stage;
    data.AnalyticStage = 100 + stage;
    data.ModalStartType = hint;
    data.*field = value;
    return data;
}

// The event bus, the player data, the resources and the tutorial flag are static and outlive a
// test, so they are reset on both sides of each one. The manager is not created here, because some
// tests must set the player's progress before it exists.
class TutorialManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        GEMP::ClearAllEvents();
        // The directory has to be set before DataManager::Start, so that loading and saving use
        // the temporary directory.
        Storage::SetDataDirectory(dir.Path());
        DataManager::Reset();
        ResourceManager::Reset();
        ASSERT_TRUE(DataManager::Start());
        GameManager::IsTutorial = true;
        // The recorder exists before any test creates the manager, so it also hears what the
        // manager sends at the very beginning.
        recorder = &world.CreateGameObject("Recorder").AddComponent<TutorialRecorder>();
    }
    void TearDown() override {
        // TearDown runs before the members are destroyed, so the listeners are dropped while the
        // world's components still exist.
        GEMP::ClearAllEvents();
        DataManager::Reset();
        ResourceManager::Reset();
        GameManager::IsTutorial = false;
    }

    TutorialManager& Create() {
        GameObject& object = world.CreateGameObject("TutorialManager");
        managerObject = &object;
        return object.AddComponent<TutorialManager>();
    }
    bool ManagerGone() {
        // One frame is run first, because a destruction requested while an event is handled may
        // take effect only with the next frame.
        world.Tick(1.f / 30.f);
        return world.FindObjectOfType<TutorialManager>() == nullptr;
    }
    static PlayerPrefsDataObject& Player() { return DataManager::PlayerData(); }
    // Replaces the stages of `level` with `stages`.
    static void SetLevel(int level, const std::vector<TutorialStageType>& stages) {
        // The stage table is static, and both tests that change it do so after Create and before
        // TutorialInit. Entries are keyed by their Stage number, so of two entries with the same
        // number the later one stays.
        auto& map = TutorialManager::Tutorials[level];
        map.clear();
        for (const TutorialStageType& s : stages) map.insert_or_assign(s.Stage, Stage(s));
    }

    // Members are destroyed in reverse order, so the world and its components go before the
    // temporary directory does.
    TempDirectory dir;
    World world;
    TutorialRecorder* recorder = nullptr;
    GameObject* managerObject = nullptr;
};

}  // namespace

TEST(TutorialStageCheck, ComparesEachKeyByItsRule) {
    struct Case {
        const char* What;
        int TutorialStageType::*Field;
        int Expected;
        Key Reported;
        int Value;
        bool Completes;
    };
    // BlowingWeight accepts anything up to the expected number, CompleteConstructableObjectId
    // anything from it upwards, and the other keys tried here need equality. In the last case a
    // blow of -3 satisfies the weight limit of 0, yet the stage stays open because SelectStand is
    // still 0 instead of 1.
    const Case cases[] = {
        {"blow 3 against 4", &TutorialStageType::BlowingWeight, 4, Key::BlowingWeight, 3, true},
        {"blow 4 against 4", &TutorialStageType::BlowingWeight, 4, Key::BlowingWeight, 4, true},
        {"blow 5 against 4", &TutorialStageType::BlowingWeight, 4, Key::BlowingWeight, 5, false},
        {"objects 1 against 2", &TutorialStageType::CompleteConstructableObjectId, 2,
         Key::CompleteConstructableObjectId, 1, false},
        {"objects 2 against 2", &TutorialStageType::CompleteConstructableObjectId, 2,
         Key::CompleteConstructableObjectId, 2, true},
        {"objects 3 against 2", &TutorialStageType::CompleteConstructableObjectId, 2,
         Key::CompleteConstructableObjectId, 3, true},
        {"stage 2 against 2", &TutorialStageType::ProductionStage, 2, Key::ProductionStage, 2,
         true},
        {"stage 3 against 2", &TutorialStageType::ProductionStage, 2, Key::ProductionStage, 3,
         false},
        {"tab 1 against 2", &TutorialStageType::ClickToThirdPanelButton, 2,
         Key::ClickToThirdPanelButton, 1, false},
        {"another key's report", &TutorialStageType::SelectColor, 1, Key::AcceptColor, 1, false},
        {"a blow that leaves the expected key 0", &TutorialStageType::SelectStand, 1,
         Key::BlowingWeight, -3, false},
    };
    for (const Case& c : cases) {
        // A new stage for each case, since both the stored values and IsComplete survive a check.
        Stage stage(Expecting(0, 0, 0, c.Field, c.Expected));
        EXPECT_EQ(stage.CheckStage(TutorialStage_Message(c.Reported, c.Value)), c.Completes)
            << c.What;
        EXPECT_EQ(stage.IsComplete, c.Completes) << c.What;
        // The reported value is stored even when the stage does not complete.
        EXPECT_EQ(stage.currentStage.Values.at(c.Reported), c.Value) << c.What;
    }
}

TEST(TutorialStageCheck, AStageCompletesOnceAndClearingKeepsThat) {
    Stage stage(Expecting(0, 0, 0, &TutorialStageType::SelectColor, 1));
    const TutorialStage_Message report(Key::SelectColor, 1);
    EXPECT_TRUE(stage.CheckStage(report));
    // The result means "completed by this report", so a repeat gives false although IsComplete
    // stays true. Without this a repeated report could advance the tutorial twice.
    EXPECT_FALSE(stage.CheckStage(report));
    stage.ClearStage();
    EXPECT_TRUE(stage.IsComplete);
    EXPECT_EQ(stage.currentStage.Values.at(Key::SelectColor), 0);
    // Clearing sets the values to 0 but keeps all twelve keys, so lookups with at() still work.
    EXPECT_EQ(stage.currentStage.Values.size(), 12u);
}

TEST_F(TutorialManagerTest, TheShippedStagesWalkInOrderWithTheirHintsToTheEnd) {
    Create();
    GEMP::Emit(Events::TutorialInit);
    const auto& stages = DataManager::BaseData().TutorialStages;
    for (std::size_t i = 0; i < stages.size(); ++i) {
        const TutorialStageType& s = stages[i];
        // Checked before each report, so it also proves that the previous report advanced exactly
        // one entry. The loop stops at the first mismatch, because later reports would no longer
        // belong to the current stage.
        ASSERT_EQ(Player().TutorialLevel, s.Level) << "entry " << i;
        ASSERT_EQ(Player().TutorialStage, s.Stage) << "entry " << i;
        ReportCompleting(s);
    }
    // Each stage's completion hint is followed at once by the next one's start hint.
    std::vector<int> shown = recorder->Hints;
    std::vector<int> expected;
    // Hints are expected as absolute values, so a stage with start type -5 must show 5. For n
    // stages the list has 2n entries: the first start, n - 1 pairs and the last completion.
    expected.push_back(std::abs(stages[0].ModalStartType));
    for (std::size_t i = 1; i < stages.size(); ++i) {
        expected.push_back(std::abs(stages[i - 1].ModalCompleteType));
        expected.push_back(std::abs(stages[i].ModalStartType));
    }
    expected.push_back(std::abs(stages.back().ModalCompleteType));
    EXPECT_EQ(shown, expected);

    // A finished tutorial is stored as the level after the last one, with stage 0.
    EXPECT_EQ(Player().TutorialLevel, DataManager::BaseData().MaxTutorialLevel + 1);
    EXPECT_EQ(Player().TutorialStage, 0);
    // Only the closing sequence matters here: the last stage is reported as done before the
    // completion event, and the start screen is asked for last.
    const std::vector<std::string> tail(recorder->Seen.end() - 4, recorder->Seen.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"done 31 fb", "tutorial complete",
                                              "tutorial analytics fb none", "start screen"}));
    EXPECT_TRUE(ManagerGone());

    // Nobody listens any more.
    const std::size_t seen = recorder->Seen.size();
    // This is the report that completes the first shipped stage, so a manager that still listened
    // would have something to react to.
    Report(Key::ProductionStage, 1);
    EXPECT_EQ(recorder->Seen.size(), seen);
    EXPECT_EQ(Player().TutorialLevel, DataManager::BaseData().MaxTutorialLevel + 1);
}

TEST_F(TutorialManagerTest, StagesReportTheirAnalyticsAroundTheHints) {
    Create();
    GEMP::Emit(Events::TutorialInit);
    Report(Key::ProductionStage, 1);
    // The finished stage is reported before the next one starts, and only the completion carries
    // the fb flag.
    EXPECT_EQ(recorder->Seen, (std::vector<std::string>{"start 1", "done 1 fb", "start 2"}));
}

TEST_F(TutorialManagerTest, TwoMatchingReportsInARowCompleteOneStageEach) {
    Create();
    SetLevel(0, {Expecting(0, 0, 9, &TutorialStageType::SelectColor, 1),
                 Expecting(0, 1, 10, &TutorialStageType::SelectColor, 1),
                 Expecting(0, 2, 11, &TutorialStageType::SelectStand, 1)});
    GEMP::Emit(Events::TutorialInit);
    Report(Key::SelectColor, 1);
    EXPECT_EQ(Player().TutorialStage, 1);
    Report(Key::SelectColor, 1);
    EXPECT_EQ(Player().TutorialStage, 2);
    // Stage 2 waits for SelectStand, so a third colour report must leave it open. In the hint
    // list, 9, 10 and 11 are the starts and each 0 is the completion hint of the stage before.
    Report(Key::SelectColor, 1);
    EXPECT_EQ(Player().TutorialStage, 2);
    EXPECT_EQ(recorder->Hints, (std::vector<int>{9, 0, 10, 0, 11}));
}

TEST_F(TutorialManagerTest, ReportsThatDoNotMatchChangeNothing) {
    Create();
    GEMP::Emit(Events::TutorialInit);
    Report(Key::ProductionStage, 2);  // stage 0 waits for POURING (1)
    Report(Key::BlowingWeight, 9);
    EXPECT_EQ(Player().TutorialStage, 0);
    EXPECT_EQ(recorder->Hints, (std::vector<int>{1}));
}

TEST_F(TutorialManagerTest, QuittingMidLevelResumesThatLevelAtStageZero) {
    Player().TutorialLevel = 3;
    Player().TutorialStage = 4;
    Create();
    // The stage is already back at 0 once the manager is created, before TutorialInit arrives.
    EXPECT_EQ(Player().TutorialLevel, 3);
    EXPECT_EQ(Player().TutorialStage, 0);
    GEMP::Emit(Events::TutorialInit);
    GEMP::Emit(Events::TutorialInit);  // once per start or restart
    EXPECT_EQ(recorder->Hints, (std::vector<int>{1}));
    // A restart between orders starts the current stage again.
    GEMP::Emit(Events::GlobalDestroy);
    GEMP::Emit(Events::TutorialInit);
    EXPECT_EQ(recorder->Hints, (std::vector<int>{1, 1}));
}

TEST_F(TutorialManagerTest, ALevelEndsIntoTheNextLevelsFirstStage) {
    Player().TutorialLevel = 2;
    Create();
    GEMP::Emit(Events::TutorialInit);
    Report(Key::ClickGoHome, 1);
    Report(Key::BuyShapeId, 1);
    // Two stages in a row wait for the same purchase report, so it has to be sent once for each.
    Report(Key::BuyShapeId, 1);
    Report(Key::ClickGoHome, 1);
    EXPECT_EQ(Player().TutorialLevel, 3);
    EXPECT_EQ(Player().TutorialStage, 0);
    // Four stages give eight hints, a start and a completion each, and the final 1 is the start
    // hint of level 3.
    EXPECT_EQ(recorder->Hints, (std::vector<int>{0, 0, 13, 0, 14, 0, 15, 0, 1}));
    // The lesson ends on the main menu, where nothing else saves: the level is on disk.
    DataManager::Reset();
    EXPECT_EQ(Player().TutorialLevel, 3);
}

TEST_F(TutorialManagerTest, AStageNoReportCanCompleteIsLoggedOnceAndPassedOver) {
    std::vector<std::string> errors;
    // The sink refers to the local list, so it must be removed before this test returns. No ASSERT
    // may stand between here and its removal, since a failed one would leave early.
    PlatformLog::SetSink([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Error) errors.emplace_back(text);
    });
    Create();
    TutorialStageType broken = Expecting(0, 1, 7, &TutorialStageType::SelectColor, 1);
    broken.SelectStand = 1;  // two keys: every report leaves one of them 0
    // One key only, but with the value 2, which the manager counts as out of reach for
    // ClickGoHome.
    TutorialStageType unreachable = Expecting(0, 2, 8, &TutorialStageType::ClickGoHome, 2);
    SetLevel(0, {Expecting(0, 0, 6, &TutorialStageType::SelectPattern, 1), broken, unreachable,
                 Expecting(0, 3, 9, &TutorialStageType::AcceptColor, 1)});
    GEMP::Emit(Events::TutorialInit);
    Report(Key::SelectPattern, 1);
    PlatformLog::SetSink(nullptr);

    // One report completes stage 0; stages 1 and 2 are then passed without any report, though
    // their hints 7 and 8 are still sent, and stage 3 waits.
    EXPECT_EQ(Player().TutorialStage, 3);
    EXPECT_EQ(recorder->Hints, (std::vector<int>{6, 0, 7, 0, 8, 0, 9}));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("tutorial level 0 stage 1"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("tutorial level 0 stage 2"), std::string::npos) << errors[1];
    // Passing over stages does not disturb the end of the level: completing stage 3, the last one,
    // moves on to level 1.
    Report(Key::AcceptColor, 1);
    EXPECT_EQ(Player().TutorialLevel, 1);
}
