// The reward rules (stars, quality factor, base values per order kind), upgrade prices and
// multipliers, level-ups and offline income.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <BuildSettings.h>

#include <nlohmann/json.hpp>

#include "DataTestSupport.h"
#include "data/AES.h"
#include "data/DataManager.h"
#include "data/Order.h"
#include "data/ResourceManager.h"
#include "data/UpgradeManager.h"
#include "data/UtillsRewards.h"
#include "platform/World.h"

namespace {

using DataTest::DataFixture;

// Checks rewards and upgrades against worked numbers on a started DataManager. Reward tests clone
// a catalogue object, change its parts and compare the stars and money that Utills calculates,
// with the tutorial off unless a test turns it on. Upgrade tests put an UpgradeManager into a
// World, send it events as messages and read the outcome from the player data, the ledger and an
// EventLog. Order matters there: the exit time must be set before the manager's first frame, and
// an EventLog sees only what is sent while it exists.
class Rewards : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        ASSERT_TRUE(DataManager::Start());
        // The tutorial lifts the star count to at least two, which would hide the one-star cases.
        SetTutorial(false);
    }

    // Catalogue object 3 (base value 6: colour 2, stand 3, pattern 1) blown to `size`.
    static std::shared_ptr<ConstructableObject> BowlBlownTo(float size) {
        auto bowl = DataManager::BaseData().ConstructableObjects.Find(3)->get()->Clone();
        bowl->Parts[0]->Size = size;
        return bowl;
    }
};

struct QualityCase {
    float Size;
    int Stars;
    int Money;  // ceiling(6 x factor)
};

class RewardQuality : public Rewards, public ::testing::WithParamInterface<QualityCase> {};

// The sign of the size does not matter. At 0.19 the pay is 6 x 1, at 0.2 it is 6 x 0.8 = 4.8,
// rounded up to 5, and from 0.5 on it is 6 x 0.6 = 3.6, rounded up to 4.
TEST_P(RewardQuality, StarsAndMoneyFollowTheDeviation) {
    const auto bowl = BowlBlownTo(GetParam().Size);
    EXPECT_EQ(Utills::CalculateStarsCount(*bowl), GetParam().Stars);
    EXPECT_EQ(Utills::GetRewardResource(*bowl, OrderType::RegularOrder).Count, GetParam().Money);
    EXPECT_EQ(Utills::GetRewardResource(*bowl, OrderType::RegularOrder).Type, ResourceType::MONEY);
}

// At exactly 0.2 three stars but the factor 0.8; at exactly 0.5 two stars and the factor 0.6.
INSTANTIATE_TEST_SUITE_P(Boundaries, RewardQuality,
                         ::testing::Values(QualityCase{0.f, 3, 6}, QualityCase{0.19f, 3, 6},
                                           QualityCase{0.2f, 3, 5}, QualityCase{-0.2f, 3, 5},
                                           QualityCase{0.49f, 2, 5}, QualityCase{0.5f, 2, 4},
                                           QualityCase{0.51f, 1, 4}, QualityCase{-0.5f, 2, 4}),
                         [](const auto& info) {
                             std::string name = "Size" + std::to_string(info.param.Size);
                             // gtest names allow only letters, digits and underscores, so -0.2
                             // becomes Sizem0_200000; the m keeps it apart from 0.2.
                             for (char& c : name) {
                                 if (c == '.') c = '_';
                                 if (c == '-') c = 'm';
                             }
                             return name;
                         });

TEST_F(Rewards, DeviationIsTheMeanOfThePartsAbsoluteSizes) {
    auto bottle = DataManager::BaseData().ConstructableObjects.Find(1)->get()->Clone();
    bottle->Parts[0]->Size = 0.3f;
    bottle->Parts[1]->Size = -0.5f;
    // (0.3 + 0.5) / 2 = 0.4; a signed mean would give -0.1 and three stars.
    EXPECT_FLOAT_EQ(Utills::CalculateStars(*bottle), 0.4f);
    EXPECT_EQ(Utills::CalculateStarsCount(*bottle), 2);
}

TEST_F(Rewards, TutorialShowsAtLeastTwoStarsButPaysTheReducedMoney) {
    SetTutorial(true);
    const auto bowl = BowlBlownTo(0.8f);
    // A deviation of 0.8 is worth one star outside the tutorial; the pay stays at 3.6 rounded up,
    // as for 0.51.
    EXPECT_EQ(Utills::CalculateStarsCount(*bowl), 2);
    EXPECT_EQ(Utills::GetRewardResource(*bowl, OrderType::RegularOrder).Count, 4);
}

TEST_F(Rewards, SavedCopyCountsStarsFromItsSavedParts) {
    auto bowl = BowlBlownTo(0.45f);
    bowl->SaveModelToCollection();
    // Find gives a pointer to the stored pointer, hence the two stars; the key is the catalogue id
    // of the bowl.
    const ConstructableObjectForSave& saved = **DataManager::PlayerData().Collection.Find(3);
    EXPECT_EQ(Utills::CalculateStarsCount(saved), 2);
}

TEST_F(Rewards, SalesRevenueUpgradeScalesTheMoney) {
    // The list holds the levels of sales revenue, offline income and blowing speed in that order;
    // the pay is 6 x 1.21 = 7.26, rounded up to 8.
    DataManager::PlayerData().UpgradeLevels = {2, 0, 0};  // 1 x 1.1^2 = 1.21
    EXPECT_EQ(Utills::GetRewardResource(*BowlBlownTo(0.f), OrderType::RegularOrder).Count, 8);
}

TEST_F(Rewards, AuctionAndSpecialOrdersPayTheCatalogueObjectsPriceNotThePlayersColours) {
    DataManager::PlayerData().CurrentProductionObject = 7;  // base 15
    auto cup = DataManager::BaseData().ConstructableObjects.Find(7)->get()->Clone();
    cup->Parts[0]->ColorId = 0;  // a cheaper colour: 2 + 6 + 4 = 12
    EXPECT_FLOAT_EQ(Utills::CalculateReward(*cup), 12.f);
    EXPECT_EQ(Utills::GetRewardResource(*cup, OrderType::RegularOrder).Count, 12);
    // Auction pay starts from the catalogue's 15 and is rounded down, while the special order
    // doubles 15; the recoloured cup's 12 would give 18 and 24.
    EXPECT_EQ(Utills::GetRewardResource(*cup, OrderType::Auction).Count, 22);  // floor(15 x 1.5)
    EXPECT_EQ(Utills::GetRewardResource(*cup, OrderType::SpecialOrder).Count, 30);
}

// --- upgrades ------------------------------------------------------------------------------

class EventLog : public IUpgradeLevelUpSuccess,
                 public IOfflineIncome,
                 public IAnalyticsSend,
                 public ITutorialStage {
public:
    EventLog() { GEMP::AddAllInterfaceListeners(this); }
    // The log is a local object registered by address, so it must unregister before it goes away
    // or later events would reach a dead object.
    ~EventLog() override { GEMP::RemoveAllInterfaceListeners(this); }

    void I_UpgradeLevelUpSuccess(const std::shared_ptr<UpgradeLevelUpSuccess_Message>& d) override {
        Successes.push_back(d->Type);
    }
    void I_OfflineIncome(const std::shared_ptr<OfflineIncome_Message>& d) override {
        Income.push_back({d->Money, d->Time});
    }
    void I_AnalyticsSend(const std::shared_ptr<AnalyticsSend_Message>& d) override {
        Analytics.push_back({d->Type, d->Value});
    }
    void I_TutorialStage(const std::shared_ptr<TutorialStage_Message>& d) override {
        Tutorial.push_back(d->Values.at(TutorialStage_MessageType::ClickToChangeParam));
    }

    std::vector<int> Successes;
    std::vector<std::pair<int, int>> Income;
    std::vector<std::pair<AnalyticsType, int>> Analytics;
    std::vector<int> Tutorial;
};

class Upgrades : public Rewards {
protected:
    void TearDown() override {
        _world.reset();
        Rewards::TearDown();
    }

    // Creates the manager and runs its first frame (it starts there).
    UpgradeManager& StartManager() {
        if (!_world) _world = std::make_unique<World>();
        // The returned reference is valid as long as the world lives. A second call would reuse
        // the world but add another manager.
        auto& manager = _world->CreateGameObject("UpgradeManager").AddComponent<UpgradeManager>();
        _world->Tick(1.f / 30.f);
        return manager;
    }

    static void LevelUp(Upgrade type) {
        GEMP::Emit(Events::UpgradeLevelUp, std::make_shared<UpgradeLevelUp_Message>(type));
    }

    std::unique_ptr<World> _world;
};

TEST_F(Upgrades, PricesGrowByTheRatioAndRoundHalvesToEven) {
    std::vector<int> prices;
    for (int level = 0; level < 4; ++level) {
        DataManager::PlayerData().UpgradeLevels = {level, 0, 0};
        prices.push_back(UpgradeManager::NextLevelPrice(Upgrade::SalesRevenue));
    }
    // 100 x 1.5^level: 100, 150, 225 and 337.5, which goes to its even neighbour 338.
    EXPECT_EQ(prices, (std::vector<int>{100, 150, 225, 338}));
}

TEST_F(Upgrades, MultipliersAreParamTimesRatioToTheLevel) {
    DataManager::PlayerData().UpgradeLevels = {0, 2, 1};
    EXPECT_FLOAT_EQ(UpgradeManager::SalesRevenueRatio(), 1.f);
    EXPECT_FLOAT_EQ(UpgradeManager::OfflineIncomeRatio(), 2.f * 1.5f * 1.5f);
    EXPECT_FLOAT_EQ(UpgradeManager::BlowingSpeedRatio(), 1.2f);
}

TEST_F(Upgrades, LevelUpSpendsThePriceSavesAndReportsSuccess) {
    StartManager();
    ResourceManager::Init();
    EventLog events;
    LevelUp(Upgrade::BlowingSpeed);
    EXPECT_EQ(DataManager::PlayerData().UpgradeLevels, (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(ResourceManager::HasResourceByType(ResourceType::MONEY, false), 200);
    EXPECT_EQ(events.Successes, (std::vector<int>{2}));
    EXPECT_EQ(events.Analytics, (std::vector<std::pair<AnalyticsType, int>>{
                                    {AnalyticsType::SinkUpgradeBlowControl, 100},
                                    {AnalyticsType::UpgradeBlowControl, 1}}));
    EXPECT_TRUE(events.Tutorial.empty());
    // The test itself saves nothing, so the level and balance can be back after the relaunch only
    // if the level-up saved them.
    Relaunch();
    ResourceManager::Init();
    EXPECT_EQ(DataManager::PlayerData().UpgradeLevels, (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(ResourceManager::HasResourceByType(ResourceType::MONEY, false), 200);
}

TEST_F(Upgrades, AtTheTopLevelTheMultiplierStaysSaneAndNoLevelIsSold) {
    StartManager();
    DataManager::PlayerData().UpgradeLevels = {42, 0, 0};
    EXPECT_LT(UpgradeManager::SalesRevenueRatio(), 100.f);
    // By the price formula the next level would cost 100 x 1.5^42, about 2.49 billion, more than
    // an int holds, so even the fullest balance must not buy it.
    ResourceManager::AddResourceByType(ResourceType::MONEY, 2147483647, false);
    LevelUp(Upgrade::SalesRevenue);
    EXPECT_EQ(DataManager::PlayerData().UpgradeLevels[0], 42);
    EXPECT_EQ(ResourceManager::HasResourceByType(ResourceType::MONEY, false), 2147483647);
}

TEST_F(Upgrades, UnaffordableLevelUpChangesNothingButStillReportsTheTutorialStep) {
    StartManager();
    DataManager::PlayerData().Resources = {{ResourceType::MONEY, 99}};
    ResourceManager::Init();
    SetTutorial(true);
    EventLog events;
    LevelUp(Upgrade::SalesRevenue);
    EXPECT_EQ(DataManager::PlayerData().UpgradeLevels, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(ResourceManager::HasResourceByType(ResourceType::MONEY, false), 99);
    EXPECT_TRUE(events.Successes.empty());
    EXPECT_TRUE(events.Analytics.empty());
    // The tutorial message is sent although nothing was bought; with the tutorial off none is sent
    // even after a purchase.
    EXPECT_EQ(events.Tutorial, (std::vector<int>{0}));
}

struct OfflineCase {
    const char* Name;
    int64_t ExitTime;  // relative to now; 0 means never left
    // Selects a stored exit time of 0, since an offset of 0 would mean leaving right now.
    bool Never;
    int Intervals;
};

class OfflineIntervals : public Upgrades, public ::testing::WithParamInterface<OfflineCase> {};

// Only whole intervals count: 59 s give 0 and 185 s give 3, while a day is cut to the cap of 60.
// An exit time 3000 s in the future gives -50, since only the upper end is limited.
TEST_P(OfflineIntervals, CountWholeIntervalsUpToTheCap) {
    DataManager::PlayerData().ExitTime = GetParam().Never ? 0 : Now + GetParam().ExitTime;
    EXPECT_EQ(UpgradeManager::CalculateOfflineTime(), GetParam().Intervals) << GetParam().Name;
    EventLog events;
    // The log must exist before this call, because the income is announced in the manager's first
    // frame.
    const UpgradeManager& manager = StartManager();
    // The manager turns a negative count into 0, so a clock set back pays and announces nothing.
    EXPECT_EQ(manager.OfflinePeriodCount(), std::max(GetParam().Intervals, 0));
    if (GetParam().Intervals > 0) {
        EXPECT_EQ(
            events.Income,
            (std::vector<std::pair<int, int>>{{2 * GetParam().Intervals, GetParam().Intervals}}));
    } else {
        EXPECT_TRUE(events.Income.empty());
    }
}

// Interval 60 s, cap 3600 s (60 intervals).
INSTANTIATE_TEST_SUITE_P(Cases, OfflineIntervals,
                         ::testing::Values(OfflineCase{"first launch", 0, true, 0},
                                           OfflineCase{"under one interval", -59, false, 0},
                                           OfflineCase{"a few intervals", -185, false, 3},
                                           OfflineCase{"longer than the cap", -86400, false, 60},
                                           OfflineCase{"clock set back", 3000, false, -50}),
                         [](const auto& info) {
                             std::string name = info.param.Name;
                             for (char& c : name) {
                                 if (c == ' ') c = '_';
                             }
                             return name;
                         });

TEST_F(Upgrades, CollectingWithTheAdvertisementRatioPaysThatManyTimesOnce) {
    DataManager::PlayerData().ExitTime = Now - 600;  // 10 intervals, 20 money
    UpgradeManager& manager = StartManager();
    ResourceManager::Init();
    EventLog events;
    ClockNow = Now + 7;
    GEMP::Emit(Events::CollectOfflineIncome, std::make_shared<CollectOfflineIncome_Message>(2));
    // 300 + 10 intervals x 2 money x ratio 2.
    EXPECT_EQ(ResourceManager::HasResourceByType(ResourceType::MONEY, false), 340);
    EXPECT_EQ(DataManager::PlayerData().ExitTime, Now + 7);
    EXPECT_EQ(manager.OfflinePeriodCount(), 0);
    EXPECT_EQ(events.Analytics, (std::vector<std::pair<AnalyticsType, int>>{
                                    {AnalyticsType::OfflineIncomeCollectIncreased, 0},
                                    {AnalyticsType::RewardedShown, 0},
                                    {AnalyticsType::SourceRewardOfflineIncome, 40}}));

    // The period count is already 0, so a second collection pays nothing; it still reports its
    // kind, and no income source entry follows it.
    GEMP::Emit(Events::CollectOfflineIncome, std::make_shared<CollectOfflineIncome_Message>(1));
    EXPECT_EQ(ResourceManager::HasResourceByType(ResourceType::MONEY, false), 340);
    EXPECT_EQ(events.Analytics.back().first, AnalyticsType::OfflineIncomeCollectNormal);
}

TEST_F(Upgrades, PausingAndQuittingStoreTheExitTime) {
    StartManager();
    ClockNow = Now + 30;
    _world->NotifyPause(true);
    EXPECT_EQ(DataManager::PlayerData().ExitTime, Now + 30);
    // A new time for the quit, so the value read after the relaunch cannot stem from the pause.
    ClockNow = Now + 90;
    _world->NotifyQuit();
    Relaunch();
    EXPECT_EQ(DataManager::PlayerData().ExitTime, Now + 90);
}

// With saves on the worker (as the game runs), leaving the game waits for the save in flight:
// the file on disk holds the leaving time when the notification returns.
TEST_F(Upgrades, PausingAndQuittingWaitForTheSaveOnTheWorker) {
    StartManager();
    struct Background {
        Background() { DataManager::SetBackgroundSaves(true); }
        // Runs on a failed assertion too: the worker finishes its queue before background saving
        // is switched off for the tests that follow.
        ~Background() {
            DataManager::FlushSaves();
            DataManager::SetBackgroundSaves(false);
        }
    } background;
    for (int round = 1; round <= 20; ++round) {
        ClockNow = Now + round;
        DataManager::PlayerData().CurrentLevel = round;
        // Queues a save that still holds an older exit time; the notification has to end with a
        // newer save on disk.
        DataManager::SavePlayerPrefs();
        if (round % 2) {
            _world->NotifyPause(true);
        } else {
            _world->NotifyQuit();
        }
        // Read straight from disk with no FlushSaves, which would hide a notification that
        // returned too early.
        const auto saved = nlohmann::json::parse(
            *AES::Decrypt(DataTest::ReadFile(DataFile("pp.dat")), BuildSettings::SavePassPhrase));
        ASSERT_EQ(saved["ExitTime"], Now + round) << round;
        ASSERT_EQ(saved["CurrentLevel"], round) << round;
    }
}

}  // namespace
