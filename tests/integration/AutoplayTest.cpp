// The whole game in the headless backend, played by the autoplay bot through the pointer: a new
// player's first orders, what is paid, starred, collected and saved after each, and the same
// state after the game is quit and started again on the same data directory; a player past the
// tutorial collecting through a rewarded advertisement and taking (or turning down) better
// orders, auctions and special offers; and a bot that cannot go on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bot/AutoplayBot.h"
#include "content/GameScene.h"
#include "core/GEMP.h"
#include "core/GameManager.h"
#include "data/ConstructableObject.h"
#include "data/DataManager.h"
#include "data/ResourceManager.h"
#include "data/UtillsRewards.h"
#include "platform/Clock.h"
#include "platform/HouseAdNetwork.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Storage.h"
#include "platform/World.h"
#include "platform/headless/HeadlessBackend.h"
#include "production/ContentManager.h"
#include "production/MeshDeformer.h"
#include "support/GameStatics.h"
#include "support/HeadlessGame.h"
#include "support/TempDirectory.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

using Game = HeadlessGame;

// What the player has, as the game keeps it.
struct PlayerState {
    int Level = 0;
    int Money = 0;
    int StarCount = 0;
    std::vector<int> Collection;
    std::vector<int> OwnedShapes;
    int CurrentProductionObject = 0;

    static PlayerState Now() {
        PlayerState state;
        const PlayerPrefsDataObject& player = DataManager::PlayerData();
        state.Level = player.CurrentLevel;
        state.Money = ResourceManager::HasResourceByType(ResourceType::MONEY, false);
        state.StarCount = player.CurrentStarCount;
        for (const auto& [id, saved] : player.Collection) state.Collection.push_back(id);
        state.OwnedShapes = player.OwnedShapes;
        state.CurrentProductionObject = player.CurrentProductionObject;
        return state;
    }
    bool operator==(const PlayerState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const PlayerState& s) {
    out << "level " << s.Level << ", money " << s.Money << ", stars " << s.StarCount
        << ", collection";
    for (int id : s.Collection) out << " " << id;
    out << ", shapes";
    for (int id : s.OwnedShapes) out << " " << id;
    return out << ", next model " << s.CurrentProductionObject;
}

}  // namespace

TEST(Autoplay, ANewPlayerPlaysThreeOrdersEachPaidStarredCollectedAndSaved) {
    TempDirectory dir;
    Game game(dir.Path());
    ASSERT_TRUE(game.Started);

    struct Seen {
        AutoplayBot::OrderResult Result;
        PlayerState State;
        int ExpectedReward = 0;
        int ExpectedStars = 0;
        float WorstSize = 0.f;
        int MadeId = 0;
        std::vector<float> MadeSizes;
        std::vector<float> CollectedSizes;  // of the collection's entry for MadeId
        bool SaveMatches = false;
        int Stands = 0;  // stands owned
        float HeapOffset = -1.f;  // of the sand heap from its place in the bowl, in the world
    };
    std::vector<Seen> seen;
    const int startStands = static_cast<int>(DataManager::PlayerData().OwnedStand.size());
    AutoplayBot::Options options;
    options.Orders = 3;
    options.OrderDone = [&](const AutoplayBot::OrderResult& result) {
        Seen s;
        s.Result = result;
        s.State = PlayerState::Now();
        if (const MeshDeformer* heap = game.Scene->FindObjectOfType<MeshDeformer>(true)) {
            const Transform& place = *heap->transform().Parent();
            s.HeapOffset = glm::length(heap->transform().Position() - place.Position());
        }
        const ContentManager* line = game.Scene->FindObjectOfType<ContentManager>();
        if (line && line->ConstructableObjectData()) {
            const ConstructableObject& made = *line->ConstructableObjectData();
            s.MadeId = made.Id;
            s.ExpectedReward = Utills::GetRewardResource(made, OrderType::RegularOrder).Count;
            s.ExpectedStars = Utills::CalculateStarsCount(made);
            for (const auto& part : made.Parts) {
                if (!part) continue;
                s.WorstSize = std::max(s.WorstSize, std::fabs(part->Size));
                s.MadeSizes.push_back(part->Size);
            }
            const auto* saved = DataManager::PlayerData().Collection.Find(made.Id);
            if (saved && *saved) {
                for (const auto& part : (*saved)->Parts) {
                    if (part) s.CollectedSizes.push_back(part->Size);
                }
            }
        }
        // The restart saved the record the game now holds, byte for byte, but for the tutorial's
        // stage, which the main menu may have moved on since (a new start begins the level's
        // first stage again, as saved).
        PlayerPrefsDataObject& player = DataManager::PlayerData();
        const int stage = player.TutorialStage;
        player.TutorialStage = 0;
        s.SaveMatches = ReadFile(Storage::DataPath(DataManager::PlayerPrefsFileName)) ==
                        DataManager::EncodePlayerPrefs();
        player.TutorialStage = stage;
        s.Stands = static_cast<int>(player.OwnedStand.size());
        seen.push_back(s);
    };
    const AutoplayBot::Report report = game.Play(options);
    ASSERT_FALSE(report.Stuck) << report.StuckAt << "\n" << game.Lines;
    ASSERT_EQ(seen.size(), 3u) << game.Lines;

    int money = ResourceManager::StartingMoney;
    std::set<int> made;
    const int standPrice = DataManager::BaseData().TierTypesList.at(0)->StandsCost.Count;
    for (size_t i = 0; i < seen.size(); ++i) {
        const Seen& s = seen[i];
        SCOPED_TRACE("order " + std::to_string(i + 1));
        // Between orders the tutorial's shop lesson buys stands of the first tier.
        money -= (s.Stands - (i == 0 ? startStands : seen[i - 1].Stands)) * standPrice;
        EXPECT_EQ(s.State.Level, static_cast<int>(i) + 1);
        EXPECT_EQ(s.Result.Level, s.State.Level);
        // A new player is in the tutorial: the reward is collected plainly.
        EXPECT_FALSE(s.Result.RewardedCollect);
        ASSERT_GT(s.ExpectedReward, 0);
        EXPECT_EQ(s.Result.Reward, s.ExpectedReward);
        money += s.ExpectedReward;
        EXPECT_EQ(s.State.Money, money);
        EXPECT_EQ(s.Result.Money, money);
        // Blown to the ideal size: three stars, and the screen showed them.
        EXPECT_LE(s.WorstSize, 0.05f);
        EXPECT_EQ(s.ExpectedStars, 3);
        EXPECT_EQ(s.Result.Stars, s.ExpectedStars);
        // The collection keeps the latest of each model, as it was made.
        made.insert(s.MadeId);
        EXPECT_EQ(s.State.Collection.size(), made.size());
        EXPECT_NE(std::find(s.State.Collection.begin(), s.State.Collection.end(), s.MadeId),
                  s.State.Collection.end());
        EXPECT_FALSE(s.MadeSizes.empty());
        EXPECT_EQ(s.CollectedSizes, s.MadeSizes);
        EXPECT_TRUE(s.SaveMatches);
        // The next order's sand lands in the bowl, where the first order's did.
        EXPECT_GE(s.HeapOffset, 0.f);
        EXPECT_LT(s.HeapOffset, 1e-4f);
    }
    EXPECT_EQ(report.Stars, 9);
    EXPECT_EQ(report.StartMoney, ResourceManager::StartingMoney);
    EXPECT_EQ(report.Money, money);
    // One line per stage, one per order and the summary.
    EXPECT_NE(game.Lines.find("| BLOWING"), std::string::npos) << game.Lines;
    EXPECT_NE(game.Lines.find("order 3 done"), std::string::npos) << game.Lines;
    EXPECT_NE(game.Lines.find("autoplay: 3 of 3 orders"), std::string::npos) << game.Lines;
}

TEST(Autoplay, StartingAgainOnTheSameDataDirectoryRestoresWhatThePlayerHad) {
    TempDirectory dir;
    PlayerState before;
    {
        Game game(dir.Path());
        ASSERT_TRUE(game.Started);
        AutoplayBot::Options options;
        options.Orders = 2;
        const AutoplayBot::Report report = game.Play(options);
        ASSERT_FALSE(report.Stuck) << report.StuckAt << "\n" << game.Lines;
        before = PlayerState::Now();
        ASSERT_EQ(before.Level, 2);
    }
    Game again(dir.Path());
    ASSERT_TRUE(again.Started);
    // Zero orders: the bot only waits for the start screen of the loaded game.
    AutoplayBot::Options options;
    options.Orders = 0;
    const AutoplayBot::Report report = again.Play(options);
    ASSERT_FALSE(report.Stuck) << report.StuckAt << "\n" << again.Lines;
    EXPECT_EQ(PlayerState::Now(), before);
    EXPECT_EQ(report.StartMoney, before.Money);
}

namespace {

// A player who has finished the tutorial, on a fresh data directory.
void SavePlayerPastTheTutorial(const std::string& dataDirectory) {
    Storage::SetDataDirectory(dataDirectory);
    DataManager::Reset();
    ASSERT_TRUE(DataManager::Start());
    DataManager::PlayerData().TutorialLevel = DataManager::BaseData().MaxTutorialLevel + 1;
    ASSERT_TRUE(DataManager::SavePlayerPrefs());
    DataManager::Reset();
}

void SetOrderChances(int regular, int special, int auction, int offer) {
    GameStatics::OrderChances(regular, special, auction, offer);
}

}  // namespace

TEST(Autoplay, APlayerPastTheTutorialBlowsToATargetAndCollectsTheMultipliedReward) {
    TempDirectory dir;
    SavePlayerPastTheTutorial(dir.Path());
    Game game(dir.Path(), [] { SetOrderChances(100, 0, 0, 0); });
    ASSERT_TRUE(game.Started);
    int expected = 0;
    AutoplayBot::Options options;
    options.Orders = 1;
    // A little under-blown: two stars, and the reward's quality factor below 1.
    options.BlowTarget = 0.35f;
    options.VisitShop = false;  // the money of the orders alone is looked at
    options.OrderDone = [&](const AutoplayBot::OrderResult& result) {
        const ContentManager* line = game.Scene->FindObjectOfType<ContentManager>();
        if (line && line->ConstructableObjectData()) {
            expected =
                Utills::GetRewardResource(*line->ConstructableObjectData(), result.Type).Count *
                DataManager::BaseData().AD_OrderRewardRatio;
        }
    };
    const AutoplayBot::Report report = game.Play(options);
    ASSERT_FALSE(report.Stuck) << report.StuckAt << "\n" << game.Lines;
    ASSERT_EQ(report.Orders.size(), 1u);
    EXPECT_TRUE(report.Orders[0].RewardedCollect) << game.Lines;
    EXPECT_EQ(report.Orders[0].Stars, 2);
    ASSERT_GT(expected, 0);
    EXPECT_EQ(report.Orders[0].Reward, expected);
    EXPECT_EQ(report.Money, ResourceManager::StartingMoney + expected);
    EXPECT_NE(game.Lines.find("| advertisement"), std::string::npos) << game.Lines;
}

// Two runs from the same save with the same seed and clock are the same run, advertisements
// included: every order, every advertisement and the bytes of the save.
TEST(Autoplay, TwoRunsWithTheSameSeedLeaveTheSameSave) {
    const auto run = [](std::string* lines) {
        TempDirectory dir;
        Clock::SetSource([] { return int64_t{1'800'000'000}; });
        SavePlayerPastTheTutorial(dir.Path());
        Random::InitState(7);
        std::string save;
        {
            Game game(dir.Path(), [] { SetOrderChances(20, 40, 30, 30); });
            EXPECT_TRUE(game.Started);
            if (!game.Started) return save;
            AutoplayBot::Options options;
            options.Orders = 4;
            const AutoplayBot::Report report = game.Play(options);
            EXPECT_FALSE(report.Stuck) << report.StuckAt << "\n" << game.Lines;
            // Everything the bot printed but the wall time it took.
            std::istringstream printed(game.Lines);
            for (std::string line; std::getline(printed, line);) {
                if (line.find("wall time") == std::string::npos) *lines += line + "\n";
            }
        }
        Clock::SetSource(nullptr);
        save = ReadFile(dir.Path() + "/pp.dat");
        return save;
    };
    std::string firstLines, secondLines;
    const std::string first = run(&firstLines);
    const std::string second = run(&secondLines);
    ASSERT_FALSE(first.empty());
    EXPECT_NE(firstLines.find("| advertisement"), std::string::npos) << firstLines;
    EXPECT_EQ(firstLines, secondLines);
    EXPECT_EQ(first, second);
}

// The kind of order in test names.
static void PrintTo(OrderType type, std::ostream* out) {
    *out << static_cast<int>(type);
}

// Once a rewarded advertisement is ready (the first order comes before one has loaded), every
// order is of one special kind, and the bot takes it through the advertisement.
class AutoplaySpecialOrders : public ::testing::TestWithParam<OrderType> {};

TEST_P(AutoplaySpecialOrders, AreAcceptedThroughTheAdvertisement) {
    const OrderType kind = GetParam();
    TempDirectory dir;
    SavePlayerPastTheTutorial(dir.Path());
    Game game(dir.Path(), [kind] { GameStatics::OnlyOrdersOf(kind); });
    ASSERT_TRUE(game.Started);
    AutoplayBot::Options options;
    options.Orders = 2;
    options.PreferRewardedCollect = false;
    options.VisitShop = false;  // the money of the orders alone is looked at
    options.Output = [&](const std::string& line) {
        game.Lines += line + "\n";
        // A paid offer brings another one: after the first, back to regular orders.
        if (line.rfind("special offer paid", 0) == 0) SetOrderChances(100, 0, 0, 0);
    };
    const AutoplayBot::Report report = game.Play(options);
    ASSERT_FALSE(report.Stuck) << report.StuckAt << "\n" << game.Lines;
    ASSERT_EQ(report.Orders.size(), 2u);
    EXPECT_EQ(report.Orders[0].Type, OrderType::RegularOrder);
    int64_t paid = 0;
    for (const AutoplayBot::OrderResult& order : report.Orders) paid += order.Reward;
    if (kind == OrderType::SpecialOffer) {
        EXPECT_EQ(report.SpecialOffersPaid, 1) << game.Lines;
        EXPECT_EQ(report.Orders[1].Type, OrderType::RegularOrder);
        paid += DataManager::BaseData().Orders[static_cast<size_t>(kind)]->FixedPrice;
    } else {
        EXPECT_EQ(report.Orders[1].Type, kind) << game.Lines;
        EXPECT_GT(report.Orders[1].Reward, 0);
    }
    EXPECT_EQ(report.OrdersDeclined, 0);
    EXPECT_EQ(report.Money, ResourceManager::StartingMoney + paid);
    EXPECT_EQ(DataManager::PlayerData().CurrentLevel, 2);
    EXPECT_NE(game.Lines.find("start screen"), std::string::npos);
}

TEST_P(AutoplaySpecialOrders, AreDeclinedForARegularOneByABotThatWatchesNoAdvertisement) {
    const OrderType kind = GetParam();
    TempDirectory dir;
    SavePlayerPastTheTutorial(dir.Path());
    Game game(dir.Path(), [kind] { GameStatics::OnlyOrdersOf(kind); });
    ASSERT_TRUE(game.Started);
    AutoplayBot::Options options;
    options.Orders = 2;
    options.PreferRewardedCollect = false;
    options.VisitShop = false;  // the money of the orders alone is looked at
    options.AcceptAdvertisedOrders = false;
    options.Output = [&](const std::string& line) {
        game.Lines += line + "\n";
        // The second order is already chosen when the first is done; the one after it, which
        // follows the declined one, is regular.
        if (line.rfind("order 1 done", 0) == 0) SetOrderChances(100, 0, 0, 0);
    };
    const AutoplayBot::Report report = game.Play(options);
    ASSERT_FALSE(report.Stuck) << report.StuckAt << "\n" << game.Lines;
    ASSERT_EQ(report.Orders.size(), 2u);
    EXPECT_EQ(report.OrdersDeclined, 1) << game.Lines;
    EXPECT_EQ(report.Orders[1].Type, OrderType::RegularOrder) << game.Lines;
    EXPECT_EQ(report.SpecialOffersPaid, 0);
    EXPECT_EQ(game.Lines.find("| advertisement"), std::string::npos) << game.Lines;
    EXPECT_EQ(DataManager::PlayerData().CurrentLevel, 2);
}

INSTANTIATE_TEST_SUITE_P(Autoplay, AutoplaySpecialOrders,
                         ::testing::Values(OrderType::SpecialOrder, OrderType::Auction,
                                           OrderType::SpecialOffer),
                         [](const ::testing::TestParamInfo<OrderType>& info) {
                             switch (info.param) {
                                 case OrderType::SpecialOrder:
                                     return std::string("BetterOrder");
                                 case OrderType::Auction:
                                     return std::string("Auction");
                                 default:
                                     return std::string("SpecialOffer");
                             }
                         });

TEST(Autoplay, ABotThatCannotGoOnSaysWhereItIsStuckAndFails) {
    TempDirectory dir;
    Game game(dir.Path());
    ASSERT_TRUE(game.Started);
    AutoplayBot::Options options;
    options.Orders = 1;
    // Loading takes longer than this, so the bot gives up on the loading screen.
    options.StallSeconds = 0.5f;
    const AutoplayBot::Report report = game.Play(options);
    EXPECT_TRUE(report.Stuck);
    EXPECT_TRUE(report.Orders.empty());
    EXPECT_NE(report.StuckAt.find("loading"), std::string::npos) << report.StuckAt;
    EXPECT_NE(game.Lines.find("stuck for"), std::string::npos) << game.Lines;
}

// Past the tutorial the bot takes a lot on an empty shelf, makes it, sends it to the auction,
// and — its order done — waits on the main menu for the sale to end in (virtual) real time and
// collects it; the save then holds the money and no sale.
TEST(Autoplay, APlayerPastTheTutorialSellsALotOnAShelfAndCollectsTheMoney) {
    TempDirectory dir;
    SavePlayerPastTheTutorial(dir.Path());
    int paid = 0;
    {
        Game game(dir.Path(), [] { SetOrderChances(100, 0, 0, 0); });
        ASSERT_TRUE(game.Started);
        AutoplayBot::Options options;
        options.Orders = 1;
        options.PlayFreeAuction = true;
        const AutoplayBot::Report report = game.Play(options);
        ASSERT_FALSE(report.Stuck) << report.StuckAt << "\n" << game.Lines;
        ASSERT_EQ(report.Orders.size(), 1u);
        EXPECT_EQ(report.Orders[0].Type, OrderType::FreeAuction) << game.Lines;
        EXPECT_EQ(report.Orders[0].Reward, 0) << "a lot pays when it sells, not when it is made";
        const size_t collected = game.Lines.find("auction: sale collected from shelf 0: +");
        ASSERT_NE(collected, std::string::npos) << game.Lines;
        paid = std::stoi(game.Lines.substr(collected + 39));
        EXPECT_GT(paid, 0);
        EXPECT_EQ(report.Money, ResourceManager::StartingMoney + paid);
        EXPECT_EQ(report.SpecialOffersPaid, 0) << "the sale's money is no special offer";
    }
    Game again(dir.Path());
    ASSERT_TRUE(again.Started);
    EXPECT_TRUE(DataManager::PlayerData().AuctionModelsData.Empty());
    EXPECT_TRUE(DataManager::PlayerData().AuctionConstructableObjects.Empty());
    const auto& saved = DataManager::PlayerData().Resources;
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].Count, ResourceManager::StartingMoney + paid);
}
