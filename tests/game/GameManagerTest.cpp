// Start-up and the order lifecycle: the loading sequence, the creation events, restarts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/FabricManger.h"
#include "core/GEMP.h"
#include "core/GameManager.h"
#include "data/DataManager.h"
#include "data/ResourceManager.h"
#include "platform/GameObject.h"
#include "platform/Storage.h"
#include "platform/Templates.h"
#include "platform/World.h"
#include "services/GameBoot.h"
#include "support/TempDirectory.h"

namespace {

// Boots GameManager with the GameBoot hooks in a World, ticks it at this fixed step and checks the
// events and saved data that come out. Saves go to a temporary directory, so resetting DataManager
// and reading again shows what really reached the disk. A test prepares and saves the profile
// first, then calls Boot, which puts the BootRecorder in place before GameManager, and then Run.
// Progress, flags and the player's level are compared after that, and some tests go on to complete
// or restart an order.
constexpr float kFrame = 1.f / 30.f;

// Records the events of start-up and restart that screens and managers react to.
class BootRecorder : public Component,
                     public IUpdateLoadingProgress,
                     public IShowStartScreen,
                     public ICreateTutorialManager,
                     public ITutorialInit,
                     public ITutorialStage,
                     public IShowCompleteScreen {
public:
    std::vector<float> Progress;
    std::vector<std::string> Seen;
    // Stays -1 until a start screen has been shown; each later start screen overwrites it.
    int LevelAtStartScreen = -1;
    bool SavedAtStartScreen = false;

    void I_UpdateLoadingProgress(const std::shared_ptr<UpdateLoadingProgress_Message>& m) override {
        Progress.push_back(m->Progress);
    }
    void I_ShowStartScreen(const EventPayload&) override {
        Seen.push_back("start");
        // Read before the reset below, which drops the data in memory.
        LevelAtStartScreen = DataManager::PlayerData().CurrentLevel;
        // What is on disk is what a restart of the game would find.
        DataManager::Reset();
        // The level now comes from storage, so this is true only if it was saved before the event
        // went out.
        SavedAtStartScreen = DataManager::PlayerData().CurrentLevel == LevelAtStartScreen;
    }
    void I_CreateTutorialManager(const EventPayload&) override {
        Seen.push_back("create tutorial");
    }
    void I_TutorialInit(const EventPayload&) override { Seen.push_back("tutorial init"); }
    void I_TutorialStage(const std::shared_ptr<TutorialStage_Message>& m) override {
        // A value of 1 is kept as "stage 1", the text the tutorial restart test looks for.
        Seen.push_back(
            "stage " +
            std::to_string(m->Values[TutorialStage_MessageType::CompleteConstructableObjectId]));
    }
    void I_ShowCompleteScreen(const EventPayload&) override { Seen.push_back("complete"); }

protected:
    void Awake() override { GEMP::AddAllInterfaceListeners(this); }
    void OnDestroy() override { GEMP::RemoveAllInterfaceListeners(this); }
};

class BootTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The bus is shared by the whole process, so listeners left by another test would still
        // hear these events.
        GEMP::ClearAllEvents();
        // Set before DataManager is reset, so the next load looks in the empty directory.
        Storage::SetDataDirectory(dir.Path());
        DataManager::Reset();
        ResourceManager::Reset();
        // Static flags keep their value from one test to the next.
        GameManager::IsTutorial = false;
        GameManager::GamePause = false;
    }
    void TearDown() override {
        // Runs while the world is still alive, as fixture members are destroyed after TearDown.
        GEMP::ClearAllEvents();
        DataManager::Reset();
        ResourceManager::Reset();
    }

    void Boot() {
        // Created first, so it is listening before GameManager sends its first progress report.
        recorder = &world.CreateGameObject("Recorder").AddComponent<BootRecorder>();
        GameObject& fabric = world.CreateGameObject("FabricManger");
        managers = &world.CreateGameObject("Managers", &fabric.transform()).transform();
        // The factory gets its container before GameManager exists, so the container is set by the
        // time start-up asks for managers.
        fabric.AddComponent<FabricManger>().Managers = managers;
        world.CreateGameObject("GameManager")
            .AddComponent<GameManager>()
            .SetHooks(std::make_unique<GameBoot>());
    }
    void Run(int frames) {
        // Thirty ticks are one second of game time, so Run(60) covers two seconds.
        for (int i = 0; i < frames; ++i) world.Tick(kFrame);
    }
    // Leaves the tutorial behind, so the run is a regular one.
    static void FinishTutorial() {
        // One past the maximum counts as finished: with a maximum of 3 the level becomes 4. It is
        // saved because the tests reset DataManager before booting, which would lose a change held
        // in memory.
        DataManager::PlayerData().TutorialLevel = DataManager::BaseData().MaxTutorialLevel + 1;
        DataManager::SavePlayerPrefs();
    }

    // Declared before the world and so destroyed after it: the directory still exists while the
    // components go away.
    TempDirectory dir;
    World world;
    BootRecorder* recorder = nullptr;
    Transform* managers = nullptr;
};

}  // namespace

TEST_F(BootTest, LoadingReportsProgressInOrderThenShowsTheStartScreen) {
    Boot();
    Run(60);
    // Compared exactly, so a missing, repeated or reordered report fails.
    EXPECT_EQ(recorder->Progress, (std::vector<float>{0.1f, 0.2f, 0.3f, 0.5f, 0.6f, 1.f}));
    EXPECT_EQ(std::count(recorder->Seen.begin(), recorder->Seen.end(), "start"), 1);
    EXPECT_TRUE(GameManager::GamePause);
    EXPECT_EQ(world.TargetFrameRate, 30);
}

TEST_F(BootTest, FreshPlayerGetsAProductionObjectChosenAndSaved) {
    ASSERT_EQ(DataManager::PlayerData().CurrentProductionObject, -1);
    // Drops the copy loaded by the check above, so the boot loads the profile for itself.
    DataManager::Reset();
    Boot();
    Run(5);
    const int chosen = DataManager::PlayerData().CurrentProductionObject;
    EXPECT_NE(chosen, -1);
    // Forces a read from disk, which proves the choice was saved and not just held in memory.
    DataManager::Reset();
    EXPECT_EQ(DataManager::PlayerData().CurrentProductionObject, chosen);
}

TEST_F(BootTest, PlayerWithAProductionObjectKeepsIt) {
    DataManager::PlayerData().CurrentProductionObject = 3;
    DataManager::SavePlayerPrefs();
    DataManager::Reset();
    Boot();
    Run(5);
    EXPECT_EQ(DataManager::PlayerData().CurrentProductionObject, 3);
}

TEST_F(BootTest, OutsideTheTutorialNoTutorialManagerIsAskedFor) {
    FinishTutorial();
    DataManager::Reset();
    Boot();
    Run(60);
    EXPECT_FALSE(GameManager::IsTutorial);
    EXPECT_EQ(std::count(recorder->Seen.begin(), recorder->Seen.end(), "create tutorial"), 0);
    EXPECT_EQ(std::count(recorder->Seen.begin(), recorder->Seen.end(), "tutorial init"), 0);
}

TEST_F(BootTest, NewPlayerIsInTheTutorialUntilItCompletes) {
    Boot();
    Run(60);
    EXPECT_TRUE(GameManager::IsTutorial);
    EXPECT_EQ(std::count(recorder->Seen.begin(), recorder->Seen.end(), "create tutorial"), 1);
    EXPECT_EQ(std::count(recorder->Seen.begin(), recorder->Seen.end(), "tutorial init"), 1);
    // The flag is checked with no tick in between, so the event has to take effect at once.
    GEMP::Emit(Events::TutorialComplete);
    EXPECT_FALSE(GameManager::IsTutorial);
}

TEST_F(BootTest, CompletedOrderRaisesTheLevelByOneAndSavesBeforeTheStartScreen) {
    FinishTutorial();
    DataManager::Reset();
    Boot();
    Run(60);
    const int level = DataManager::PlayerData().CurrentLevel;
    // Leaves just the reports of the restart to compare; start-up has already added six.
    recorder->Progress.clear();
    GEMP::Emit(Events::PlayerCompleteLevel);
    EXPECT_EQ(recorder->Seen.back(), "complete");
    GEMP::Emit(Events::RestartGame);
    Run(90);
    EXPECT_EQ(recorder->Progress, (std::vector<float>{0.1f, 0.2f, 1.f, 1.f}));
    // The second start screen has overwritten the value from start-up, so this is the level after
    // the completed order.
    EXPECT_EQ(recorder->LevelAtStartScreen, level + 1);
    EXPECT_TRUE(recorder->SavedAtStartScreen);
}

TEST_F(BootTest, TutorialRestartReportsTheNewLevelCount) {
    Boot();
    Run(60);
    GEMP::Emit(Events::RestartGame);
    Run(90);
    // Other stages may be reported as well; it is enough that this one is among them.
    EXPECT_NE(std::find(recorder->Seen.begin(), recorder->Seen.end(), "stage 1"),
              recorder->Seen.end());
}

TEST_F(BootTest, PauseEventsSetAndClearThePauseFlag) {
    Boot();
    Run(60);
    GEMP::Emit(Events::ContinueGameAfterFail);  // no failure before: nothing changes
    // The flag is still set from the start screen that ended the loading.
    EXPECT_TRUE(GameManager::GamePause);
    GEMP::Emit(Events::GamePause, std::make_shared<GamePause_Message>(false));
    EXPECT_FALSE(GameManager::GamePause);
}

TEST_F(BootTest, FactoryBuildsRegisteredManagersUnderTheContainerAndSkipsOthers) {
    // An empty builder is enough, because the test checks which managers are made and where, not
    // what they do.
    Templates::Register("TimerManager", [](GameObject&) {});
    Boot();
    Run(3);
    // An exact count of one shows that managers without a template were skipped, and makes
    // GetChild(0) below valid.
    ASSERT_EQ(managers->ChildCount(), 1);
    EXPECT_EQ(managers->GetChild(0)->gameObject().Name(), "TimerManager");
    // The registry outlives the test, so the template is taken out again for the tests that
    // follow.
    Templates::Unregister("TimerManager");
}
