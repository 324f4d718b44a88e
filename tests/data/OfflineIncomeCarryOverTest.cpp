// Offline income that was announced but not collected: it waits in the save for the next
// start, whatever happened in between (a quit, a pause, a crash), and is paid exactly once.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "DataTestSupport.h"
#include "data/DataManager.h"
#include "data/ResourceManager.h"
#include "data/UpgradeManager.h"
#include "platform/World.h"

namespace {

using DataTest::DataFixture;

// Interval 60 s, cap 3600 s (60 intervals), 2 money per interval at level 0.
class OfflineCarryOver : public DataFixture, public IOfflineIncome {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        ASSERT_TRUE(DataManager::Start());
        SetTutorial(false);
        GEMP::AddAllInterfaceListeners(this);
    }
    void TearDown() override {
        _world.reset();
        GEMP::RemoveAllInterfaceListeners(this);
        DataFixture::TearDown();
    }

    void I_OfflineIncome(const std::shared_ptr<OfflineIncome_Message>& d) override {
        Offered.push_back(d->Money);
    }

    // A start of the game: the hub reads the save again and the manager starts on its frame.
    UpgradeManager& Launch() {
        _world.reset();
        Relaunch();
        ResourceManager::Reset();
        ResourceManager::Init();
        _world = std::make_unique<World>();
        auto& manager = _world->CreateGameObject("UpgradeManager").AddComponent<UpgradeManager>();
        _world->Tick(1.f / 30.f);
        return manager;
    }
    void Quit() { _world->NotifyQuit(); }
    static int64_t Money() {
        return ResourceManager::HasResourceByType(ResourceType::MONEY, false);
    }
    static void Collect(int ratio) {
        GEMP::Emit(Events::CollectOfflineIncome,
                   std::make_shared<CollectOfflineIncome_Message>(ratio));
    }
    void LeaveFor(int64_t seconds) {
        DataManager::PlayerData().ExitTime = ClockNow;
        DataManager::SavePlayerPrefs();
        ClockNow += seconds;
    }

    std::vector<int> Offered;
    std::unique_ptr<World> _world;
};

TEST_F(OfflineCarryOver, IncomeNotCollectedBeforeQuittingIsOfferedAgainAtTheNextStart) {
    LeaveFor(600);  // 10 intervals
    Launch();
    EXPECT_EQ(Offered, (std::vector<int>{20}));

    ClockNow += 30;  // the player quits with the dialog open; the exit time moves on
    Quit();
    ClockNow += 5;  // and comes back at once: less than an interval away
    Launch();
    EXPECT_EQ(Offered, (std::vector<int>{20, 20}));
    Collect(1);
    EXPECT_EQ(Money(), 300 + 20);
}

TEST_F(OfflineCarryOver, WaitingIncomeAddsToTheNewAbsenceUpToTheCap) {
    LeaveFor(600);
    Launch();
    Quit();
    ClockNow += 1200;  // 20 more intervals away
    Launch();
    EXPECT_EQ(Offered.back(), 2 * 30);

    ClockNow += 30;
    Quit();
    ClockNow += 86400;  // a day away: the sum stops at the cap
    Launch();
    EXPECT_EQ(Offered.back(), 2 * 60);
}

TEST_F(OfflineCarryOver, AStartThatEndsWithoutAQuitCountsNoIntervalTwice) {
    LeaveFor(600);
    Launch();
    // No pause, no quit (the process was killed): the save already holds the 10 intervals.
    ClockNow += 60;
    Launch();
    EXPECT_EQ(Offered, (std::vector<int>{20, 22}));
}

TEST_F(OfflineCarryOver, CollectedIncomeIsPaidOnceAndNotOfferedAgain) {
    LeaveFor(600);
    Launch();
    Collect(2);
    EXPECT_EQ(Money(), 300 + 40);
    Collect(1);
    EXPECT_EQ(Money(), 300 + 40);
    ClockNow += 10;
    Quit();
    Launch();
    EXPECT_EQ(Offered, (std::vector<int>{20}));
    EXPECT_EQ(Money(), 300 + 40);
    EXPECT_EQ(DataManager::PlayerData().OfflinePeriodCount, 0);
}

TEST_F(OfflineCarryOver, ABadWaitingCountInTheSaveIsReadAsNothingOrTheCap) {
    for (const auto& [stored, offered] : {std::pair{-5, 0}, std::pair{1'000'000, 2 * 60}}) {
        Offered.clear();
        DataManager::PlayerData().OfflinePeriodCount = stored;
        DataManager::PlayerData().ExitTime = ClockNow;
        DataManager::SavePlayerPrefs();
        Launch();
        EXPECT_EQ(Offered, offered > 0 ? std::vector<int>{offered} : std::vector<int>{}) << stored;
        EXPECT_EQ(DataManager::PlayerData().OfflinePeriodCount, offered / 2);
    }
}

TEST_F(OfflineCarryOver, ASaveWithoutTheWaitingCountLoadsWithNothingWaiting) {
    PlayerPrefsDataObject record;
    ASSERT_TRUE(PlayerPrefsDataObject::Parse(R"({"CurrentLevel": 7, "ExitTime": 5})", record));
    EXPECT_EQ(record.OfflinePeriodCount, 0);
    EXPECT_EQ(record.CurrentLevel, 7);
}

}  // namespace
