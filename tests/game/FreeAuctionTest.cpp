// The free auction in the workshop: shelves and their taps in every state, sales that start
// when an object is recorded and end on real time across a restart, the payout, and the checks
// that clear a broken sale without touching the rest of the save.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/GlassModels.h"
#include "content/ShelvesContent.h"
#include "content/WorkshopScene.h"
#include "core/GEMP.h"
#include "core/GameManager.h"
#include "core/Utills.h"
#include "data/DataManager.h"
#include "data/ResourceManager.h"
#include "data/UtillsRewards.h"
#include "meta/FreeAuctionManager.h"
#include "meta/ShelfElement.h"
#include "meta/ShelfTapInput.h"
#include "platform/Camera.h"
#include "platform/Clock.h"
#include "platform/Haptics.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Storage.h"
#include "platform/Templates.h"
#include "platform/UI.h"
#include "platform/World.h"
#include "platform/headless/HeadlessBackend.h"
#include "production/ContentManager.h"
#include "support/TempDirectory.h"

namespace {

using State = ShelfElement::ShelfState;
// Runs the workshop's shelves and free auction in a headless world and checks state, events, money
// and saved data. FreeAuctionTest gives each test its own save directory and a fake clock, and a
// Heard object records the events sent. Two times run separately: Tick advances the world by
// frames of this length, while Now is the real time that sales are measured against. Launch has to
// come before Shelf, Tick or Sell, since these use the world it builds. Relaunch drops the world
// and the loaded data and starts again from the save.
constexpr float Frame = 1.f / 30.f;
// Real time at the start of a test, in whole seconds; a sale recorded without moving Now starts
// exactly here.
constexpr int64_t T0 = 1'800'000'000;

// What the shelves and the manager tell the rest of the game.
struct Heard : IBuyShelf, IShowFreeAuction, ISaleTimerEnd, IShelfBought, IAnalyticsSend {
    // Bought holds requests to buy and ShelvesBought completed purchases, so a tap the player
    // cannot pay for fills just the first. Ended holds model ids, while the other three lists hold
    // shelf ids.
    std::vector<int> Bought, Opened, Ended, ShelvesBought;
    std::vector<AnalyticsSend_Message> Analytics;
    void I_BuyShelf(const std::shared_ptr<BuyShelf_Message>& m) override {
        Bought.push_back(m->ShelfId);
    }
    void I_ShowFreeAuction(const std::shared_ptr<ShowFreeAuction_Message>& m) override {
        Opened.push_back(m->ShelfId);
    }
    void I_SaleTimerEnd(const std::shared_ptr<SaleTimerEnd_Message>& m) override {
        Ended.push_back(m->ModelId);
    }
    void I_ShelfBought(const std::shared_ptr<ShelfBought_Message>& m) override {
        ShelvesBought.push_back(m->ShelfId);
    }
    void I_AnalyticsSend(const std::shared_ptr<AnalyticsSend_Message>& m) override {
        // Copies the message, so the record does not depend on how long the sender keeps it.
        Analytics.push_back(*m);
    }
};

class FreeAuctionTest : public ::testing::Test {
protected:
    // The order matters: the save directory and the clock are set before DataManager starts, Past
    // writes player data and so needs the started hub, and the templates are registered before a
    // launch can instantiate them.
    void SetUp() override {
        GEMP::ClearAllEvents();
        Storage::SetDataDirectory(Dir.Path());
        Now = T0;
        Clock::SetSource([this] { return Now; });
        DataManager::Reset();
        ResourceManager::Reset();
        ASSERT_TRUE(DataManager::Start());
        ResourceManager::Init();
        Past(true);
        Input::Reset();
        Haptics::ResetCounters();
        GlassModels::RegisterAll();
        ShelvesContent::RegisterTemplates();
        // The sink and the clock source capture this fixture, so TearDown has to detach both
        // before the fixture is destroyed.
        PlatformLog::SetSink([this](LogLevel, std::string_view text) { Log.emplace_back(text); });
        GEMP::AddAllInterfaceListeners(&Events);
    }
    // Destroys the world first, while the data and event systems its objects use are still set up,
    // and then puts the static state back so that the next test starts without leftovers.
    void TearDown() override {
        _world.reset();
        GEMP::RemoveAllInterfaceListeners(&Events);
        PlatformLog::SetSink(nullptr);
        FreeAuctionManager::ResetState();
        GEMP::ClearAllEvents();
        DataManager::Reset();
        ResourceManager::Reset();
        Clock::SetSource(nullptr);
        GameManager::IsTutorial = false;
    }

    // Past the tutorial (or in it).
    static void Past(bool past) {
        // One above the maximum, because a level equal to MaxTutorialLevel still counts as being
        // in the tutorial, as the comparison in Relaunch shows.
        DataManager::PlayerData().TutorialLevel =
            past ? DataManager::BaseData().MaxTutorialLevel + 1 : 0;
        GameManager::IsTutorial = !past;
    }

    // The workshop with its shelves; with `manager`, the free auction comes to life after the
    // shelves have started, as at the end of start-up.
    void Launch(bool manager = true) {
        // Resetting first destroys the old world before the new one is constructed; the assignment
        // alone would have both alive for a moment.
        _world.reset();
        _world = std::make_unique<World>();
        WorkshopScene::Build(*_world);
        // This first frame lets the shelves start before the manager is created.
        Tick();
        if (manager) {
            _world->BeginConstruction();
            Templates::Instantiate(FreeAuctionManager::TemplateName);
            _world->EndConstruction();
            Tick();
        }
    }
    // A new launch over what is saved: the data hub reads the save again.
    void Relaunch() {
        // Changes to the player data that were not saved are lost here, as when the game is
        // closed. Now is left alone, so a test sets it beforehand to choose how long the game was
        // away.
        _world.reset();
        FreeAuctionManager::ResetState();
        DataManager::Reset();
        ResourceManager::Reset();
        ASSERT_TRUE(DataManager::Start());
        ResourceManager::Init();
        GameManager::IsTutorial =
            DataManager::BaseData().MaxTutorialLevel >= DataManager::PlayerData().TutorialLevel;
        Launch();
    }
    // Moves game time and leaves Now where it is.
    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) _world->Tick(Frame);
    }
    // Game seconds, with the real time running along (as the headless backend's clock does).
    void Seconds(float seconds) {
        // Rounds to the nearest frame, since dividing by an inexact 1/30 can land just below a
        // whole number; one second gives 30 frames.
        const int frames = static_cast<int>(std::lround(seconds / Frame));
        const int64_t start = Now;
        for (int i = 1; i <= frames; ++i) {
            // Works from the start time instead of adding up, so rounding errors do not build up.
            // The cast drops the fraction: frame 29 is 0.97 s and adds 0, frame 30 adds 1. The
            // small extra term keeps a product just under a whole second from losing it. Now is
            // set before the tick, so the frame already sees the new time.
            Now = start + static_cast<int64_t>(static_cast<float>(i) * Frame + 1e-4f);
            Tick();
        }
    }
    // Game seconds while the real time stands still.
    void GameSeconds(float seconds) { Tick(static_cast<int>(std::lround(seconds / Frame))); }

    ShelfElement& Shelf(int id) {
        for (ShelfElement* shelf : _world->FindObjectsOfType<ShelfElement>())
            if (shelf->ID == id) return *shelf;
        // Reports a non-fatal failure, because a function returning a reference cannot use the
        // fatal assertions; the first shelf found is returned so that the caller still has a valid
        // object.
        ADD_FAILURE() << "no shelf " << id;
        return *_world->FindObjectOfType<ShelfElement>();
    }

    // A sale of catalogue model `model` on `shelf` in tier `tierIndex`, as the screens and the
    // production line record it: chosen, made, finished.
    void Sell(int model, int shelf, int tierIndex) {
        // The model must be chosen first, since a finished object without a chosen model starts no
        // sale. The object put on auction is a clone, which leaves the catalogue entry out of the
        // player's sale. The sale starts at the current Now, and the restart event then ends the
        // auction model.
        GEMP::Emit(Events::SetAuctionModel,
                   std::make_shared<SetAuctionModel_Message>(model, shelf, tierIndex));
        (*DataManager::BaseData().ConstructableObjects.Find(model))->Clone()->PutModelOnAuction();
        GEMP::Emit(Events::FinishAuctionModel, std::make_shared<FinishAuctionModel_Message>(model));
        GEMP::Emit(Events::RestartGame);
        Tick();
    }
    static int Money() { return ResourceManager::HasResourceByType(ResourceType::MONEY, false); }
    // Takes a position in AuctionTiersList, not a tier's Id; the saved sale stores the Id.
    static int SaleTime(int tierIndex) {
        return DataManager::BaseData().AuctionTiersList[static_cast<size_t>(tierIndex)]->SaleTime;
    }
    // Searches what was logged since SetUp, including lines from earlier launches in the same
    // test.
    bool Logged(const std::string& part) const {
        for (const std::string& line : Log)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    World& Scene() { return *_world; }

    // Declared first and so destroyed last, after the world and the other members.
    TempDirectory Dir;
    int64_t Now = T0;
    Heard Events;
    std::vector<std::string> Log;

private:
    std::unique_ptr<World> _world;
};

// --- shelves ---------------------------------------------------------------------------------

TEST_F(FreeAuctionTest, ANewPlayerOwnsTheDefaultShelvesAndSeesTheRestForSale) {
    Launch();
    // Shelf ids run from 0, so with a default count of 1, for example, shelf 0 is empty and shelf
    // 1 is the first one for sale.
    const int owned = DataManager::BaseData().DefaultShelfsCount;
    for (int id = 0; id < ShelvesContent::ShelfCount; ++id) {
        EXPECT_EQ(Shelf(id).State(), id < owned ? State::Empty : State::NotBought) << id;
        EXPECT_TRUE(Shelf(id).EmptyNotification->ActiveInHierarchy() == (id < owned)) << id;
    }
    // The price list is indexed by shelf id, so the first shelf not owned shows the entry at that
    // index.
    EXPECT_EQ(Shelf(owned).ShelfPrice->GetText(),
              std::to_string(DataManager::BaseData().BaseShelfPrices[owned]));
}

// One row per shelf state: what a tap does there.
struct TapCase {
    const char* Name;
    bool Tutorial;
    bool Clickable;
    State Before;
    State After;
    // The ids expected from this one tap; an empty list means that the event must not be sent.
    std::vector<int> Bought, Opened, Ended;
    // Counts vibration requests, which come even from a tap that changes nothing on a busy shelf.
    int Vibrations;
};

class ShelfTaps : public FreeAuctionTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(ShelfTaps, TapInEachState) {
    const TapCase& c = GetParam();
    // Set before the launch so that the shelves start from it: shelf 2 is owned and shelf 4 is
    // not, which gives the two targets used below.
    DataManager::PlayerData().BoughtShelfIds = {0, 1, 2};
    Launch();
    if (c.Before == State::Busy || c.Before == State::ReadyToCollect) {
        Sell(3, 2, 0);
        if (c.Before == State::ReadyToCollect) {
            // Moving the clock does not change the shelf by itself; the resume notification makes
            // it compare its sale with the new time.
            Now += SaleTime(0);
            Scene().NotifyPause(false);  // back in the game after the sale ended
        }
    }
    const int shelf = c.Before == State::NotBought ? 4 : 2;
    // Confirms that the preparation reached the row's state, so a failure further down is about
    // the tap.
    ASSERT_EQ(Shelf(shelf).State(), c.Before);
    // Switched on after the launch, so the shelf already shows its normal state and the tap alone
    // is what the tutorial blocks.
    if (c.Tutorial) GameManager::IsTutorial = true;
    GEMP::Emit(Events::ShelfElementChangeClickable,
               std::make_shared<ShelfElementChangeClickable_Message>(c.Clickable));
    // The preparation may have caused vibrations and events of its own, so both records are
    // emptied just before the tap.
    Haptics::ResetCounters();
    // The assignment empties the lists but the object keeps its address, so the listener
    // registration from SetUp still holds.
    Events = {};
    Shelf(shelf).OnTap();
    Tick();
    EXPECT_EQ(Shelf(shelf).State(), c.After);
    EXPECT_EQ(Events.Bought, c.Bought);
    EXPECT_EQ(Events.Opened, c.Opened);
    EXPECT_EQ(Events.Ended, c.Ended);
    EXPECT_EQ(Haptics::RequestCount(), c.Vibrations);
}

// A tap on an unbought shelf sends the request and leaves it unbought. Collecting reports model 3,
// the object sold, not shelf 2. When taps are switched off or the tutorial runs there is not even
// a vibration.
INSTANTIATE_TEST_SUITE_P(
    States, ShelfTaps,
    ::testing::Values(
        TapCase{"NotBoughtBuys", false, true, State::NotBought, State::NotBought, {4}, {}, {}, 1},
        TapCase{"EmptyOpensTheAuction", false, true, State::Empty, State::Empty, {}, {2}, {}, 1},
        TapCase{"BusyDoesNothing", false, true, State::Busy, State::Busy, {}, {}, {}, 1},
        TapCase{"ReadyCollects", false, true, State::ReadyToCollect, State::Empty, {}, {}, {3}, 1},
        TapCase{"NotClickableIgnores",
                false,
                false,
                State::ReadyToCollect,
                State::ReadyToCollect,
                {},
                {},
                {},
                0},
        TapCase{"TutorialIgnores", true, true, State::Empty, State::Empty, {}, {}, {}, 0}),
    [](const ::testing::TestParamInfo<TapCase>& info) { return std::string(info.param.Name); });

TEST_F(FreeAuctionTest, DuringTheTutorialShelvesShowNothingUntilItEnds) {
    Past(false);
    Launch();
    EXPECT_EQ(Shelf(0).State(), State::None);
    EXPECT_FALSE(Shelf(0).EmptyParent->ActiveSelf());
    EXPECT_FALSE(Shelf(5).NotBoughtParent->ActiveSelf());
    // The flags have to change before the event, as the shelves read the new state while handling
    // it; no frame passes before the checks.
    Past(true);
    GEMP::Emit(Events::TutorialComplete);
    EXPECT_EQ(Shelf(0).State(), State::Empty);
    EXPECT_EQ(Shelf(5).State(), State::NotBought);
}

TEST_F(FreeAuctionTest, ATapThroughTheMainCameraReachesTheShelfUnderThePointer) {
    Launch();
    HeadlessBackend backend;  // the 540 x 960 screen
    ASSERT_TRUE(backend.Start(Scene()));
    Tick();
    Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);
    // Aims slightly above the shelf's origin and converts that point to screen coordinates, so the
    // test follows the camera if the layout moves.
    const Vector3 screen =
        camera->WorldToScreenPoint(Shelf(1).transform().Position() + Vector3(0.f, 0.08f, 0.f));
    // Checks the hit test by itself first; the tap after it goes the whole way through the
    // backend's pointer and the frame loop.
    EXPECT_EQ(ShelfTapInput::ShelfAt({screen.x, screen.y}), &Shelf(1));
    backend.Pointer().Tap({screen.x, screen.y});
    // Stops when the pointer has finished its tap, with a limit of 10 frames so that a stuck tap
    // fails instead of hanging.
    for (int i = 0; i < 10 && !backend.Pointer().Done(); ++i) RunFrameLoop(Scene(), backend, 1);
    EXPECT_EQ(Events.Opened, std::vector<int>{1});
}

TEST_F(FreeAuctionTest, BuyingAShelfSpendsItsPriceOnceAndOnlyWithTheMoney) {
    Launch();
    const int price = DataManager::BaseData().BaseShelfPrices[3];
    // Brings the balance to one below the price whatever it was: with a price of 100 and 30 in
    // hand it adds 69, giving 99.
    ResourceManager::AddResourceByType(ResourceType::MONEY, price - Money() - 1, false);
    Shelf(3).OnTap();
    EXPECT_EQ(Shelf(3).State(), State::NotBought) << "one short of the price";
    EXPECT_TRUE(Events.ShelvesBought.empty());

    // The balance now equals the price exactly, which must be enough and leaves 0.
    ResourceManager::AddResourceByType(ResourceType::MONEY, 1, false);
    Shelf(3).OnTap();
    EXPECT_EQ(Shelf(3).State(), State::Empty);
    EXPECT_EQ(Money(), 0);
    // Sent directly, because a tap on the shelf would now open the auction; an owned shelf must be
    // neither sold nor reported again.
    GEMP::Emit(Events::BuyShelf, std::make_shared<BuyShelf_Message>(3));  // a second time
    EXPECT_EQ(Events.ShelvesBought, std::vector<int>{3});
    // The failed attempt and the repeated request add no entry. The first entry carries the shelf
    // id, the second the money spent.
    ASSERT_EQ(Events.Analytics.size(), 2u);
    EXPECT_EQ(Events.Analytics[0].Type, AnalyticsType::FreeAuctionBuyShelf);
    EXPECT_EQ(Events.Analytics[0].Value, 3);
    EXPECT_EQ(Events.Analytics[1].Type, AnalyticsType::SinkPurchaseShelf);
    EXPECT_EQ(Events.Analytics[1].Value, price);

    Relaunch();
    EXPECT_EQ(Shelf(3).State(), State::Empty) << "the purchase was saved";
}

TEST_F(FreeAuctionTest, TheFirstTapOnAnEmptyShelfRetiresTheHintOnEveryShelf) {
    Launch();
    ASSERT_TRUE(Shelf(1).EmptyNotification->ActiveSelf());
    Shelf(0).OnTap();
    Tick();
    EXPECT_FALSE(Shelf(0).EmptyNotification->ActiveSelf());
    EXPECT_FALSE(Shelf(1).EmptyNotification->ActiveSelf());
    // The hint stays away after a restart, so its retirement belongs to the save and not to the
    // running shelves.
    Relaunch();
    EXPECT_FALSE(Shelf(1).EmptyNotification->ActiveSelf());
}

// --- sales in real time ----------------------------------------------------------------------

TEST_F(FreeAuctionTest, ARecordedSaleShowsItsObjectAndCountsDown) {
    Launch();
    Sell(3, 1, 1);
    ShelfElement& shelf = Shelf(1);
    EXPECT_EQ(shelf.State(), State::Busy);
    ASSERT_NE(shelf.Model(), nullptr);
    EXPECT_EQ(shelf.Model()->transform().Parent(), shelf.ModelParent);
    // The clock has not moved since the sale was recorded, so the full time is left.
    EXPECT_EQ(shelf.SecondsLeft(), SaleTime(1));
    // Sales are stored under the model's id; the shelf is a field of the record.
    const AuctionModelData* sale = DataManager::PlayerData().AuctionModelsData.Find(3);
    ASSERT_NE(sale, nullptr);
    EXPECT_EQ(sale->StartTime, T0);
    EXPECT_EQ(sale->ShelfId, 1);
    EXPECT_EQ(sale->TierId, DataManager::BaseData().AuctionTiersList[1]->Id);
    EXPECT_FALSE(FreeAuctionManager::IsAuctionModelNow()) << "the restart ends the auction model";

    Seconds(60.f);
    EXPECT_EQ(shelf.SecondsLeft(), SaleTime(1) - 60);
    // The bar fills with the time that has passed, not the time left: after 60 seconds of a 600
    // second sale it would stand at 0.1.
    EXPECT_NEAR(shelf.BusyTimeLeft->FillAmount(), 60.f / static_cast<float>(SaleTime(1)), 1e-4f);
    EXPECT_EQ(shelf.BusyTimeLeftText->GetText(), ShelfElement::TimeLeftText(SaleTime(1) - 60));
}

// The sale starts at T0; the game is closed and launched again `FromEnd` seconds from the
// moment the sale ends (negative: before it).
struct RestartCase {
    const char* Name;
    int64_t FromEnd;
    bool ReadyAtLaunch;
};

class SaleAcrossRestart : public FreeAuctionTest,
                          public ::testing::WithParamInterface<RestartCase> {};

TEST_P(SaleAcrossRestart, EndsExactlyAtStartPlusSaleTime) {
    const RestartCase& c = GetParam();
    Launch();
    Sell(0, 0, 0);
    const int64_t end = T0 + SaleTime(0);
    // With FromEnd at -30 the game comes back with 30 seconds left, with 0 at the very second the
    // sale ends.
    Now = end + c.FromEnd;
    Relaunch();
    ShelfElement& shelf = Shelf(0);
    // These rows have no countdown to follow, so they stop after checking the launch.
    if (c.ReadyAtLaunch) {
        EXPECT_EQ(shelf.State(), State::ReadyToCollect);
        EXPECT_EQ(shelf.Model(), nullptr) << "a sale that ended meanwhile shows no object";
        return;
    }
    ASSERT_EQ(shelf.State(), State::Busy);
    EXPECT_EQ(shelf.SecondsLeft(), end - Now);
    const int64_t left = end - Now;
    // Runs to one second before the end, where the shelf must still be busy; the last second then
    // has to finish the sale. With 2 seconds left that is one second and one more.
    Seconds(static_cast<float>(left) - 1.f);
    EXPECT_EQ(Now, end - 1);
    EXPECT_EQ(shelf.State(), State::Busy);
    Seconds(1.f);
    EXPECT_EQ(Now, end);
    EXPECT_EQ(shelf.State(), State::ReadyToCollect);
}

// The row at 0 fixes the limit as inclusive: a sale is over when the time equals start plus sale
// time, not a second later.
INSTANTIATE_TEST_SUITE_P(Launches, SaleAcrossRestart,
                         ::testing::Values(RestartCase{"HalfAMinuteBeforeTheEnd", -30, false},
                                           RestartCase{"TwoSecondsBeforeTheEnd", -2, false},
                                           RestartCase{"AtTheEnd", 0, true},
                                           RestartCase{"ADayAfter", 86400, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FreeAuctionTest, GameSecondsRunningAheadOfRealTimeDoNotEndASaleEarly) {
    Launch();
    Sell(0, 0, 0);
    Now = T0 + 10;  // the frames run a whole sale's seconds in ten real seconds
    // More frames than the sale lasts, with the clock held at ten seconds, so a countdown that
    // added up frame times would have ended.
    GameSeconds(static_cast<float>(SaleTime(0)) + 1.f);
    EXPECT_EQ(Shelf(0).State(), State::Busy);
    EXPECT_EQ(Shelf(0).SecondsLeft(), SaleTime(0) - 10) << "the countdown shows the real time";
    Now = T0 + SaleTime(0);
    // The clock has reached the end, and the running shelf needs some frames to notice it.
    GameSeconds(1.f);
    EXPECT_EQ(Shelf(0).State(), State::ReadyToCollect);
}

TEST_F(FreeAuctionTest, ResumingAfterALongPauseEndsTheCountdownAtOnce) {
    Launch();
    Sell(0, 0, 0);
    Now += SaleTime(0) + 5;  // away longer than the sale had left
    // No frame runs between the pause and the checks, so the resume notification itself must end
    // the sale and remove the object.
    Scene().NotifyPause(true);
    Scene().NotifyPause(false);
    EXPECT_EQ(Shelf(0).State(), State::ReadyToCollect);
    EXPECT_EQ(Shelf(0).Model(), nullptr);
}

// ceiling(RewardCoef x reward) in single precision, paid once.
TEST_F(FreeAuctionTest, CollectingPaysTheRoundedUpRewardOnceAndEmptiesTheShelf) {
    Launch();
    Sell(0, 0, 0);
    // Read before the payout, because collecting erases the saved object. The lookup gives a
    // pointer to a smart pointer, so both are checked.
    const auto* saved = DataManager::PlayerData().AuctionConstructableObjects.Find(0);
    ASSERT_TRUE(saved && *saved);
    const int reward =
        Utills::GetRewardResource(*(*saved)->GetConstructableObject(), OrderType::FreeAuction)
            .Count;
    const float coef = DataManager::BaseData().AuctionTiersList[0]->RewardCoef;
    Now += SaleTime(0);
    Scene().NotifyPause(false);
    ASSERT_EQ(Shelf(0).State(), State::ReadyToCollect);

    const int before = Money();
    Shelf(0).OnTap();
    // A second payout would show up in the difference measured next.
    Shelf(0).OnTap();  // the shelf is empty now: this opens the auction instead
    const int paid = Money() - before;
    // The product is formed in float, as the payout is, and rounded up: a coefficient of 1.5 and a
    // reward of 25 give 37.5, so 38 is paid.
    EXPECT_EQ(paid, static_cast<int>(std::ceil(coef * static_cast<float>(reward))));
    EXPECT_GT(static_cast<float>(paid), coef * static_cast<float>(reward) - 1.f);
    EXPECT_EQ(Shelf(0).State(), State::Empty);
    EXPECT_FALSE(DataManager::PlayerData().AuctionModelsData.Contains(0));
    EXPECT_FALSE(DataManager::PlayerData().AuctionConstructableObjects.Contains(0));
    ASSERT_FALSE(Events.Analytics.empty());
    // The payout must also be the last entry, so the second tap has added nothing after it.
    EXPECT_EQ(Events.Analytics.back().Type, AnalyticsType::SourceRewardFreeAuction);
    EXPECT_EQ(Events.Analytics.back().Value, paid);
    Relaunch();
    EXPECT_EQ(Shelf(0).State(), State::Empty);
    EXPECT_EQ(Money(), before + paid) << "paid and saved";
}

// --- broken sales are cleared, the rest is kept ------------------------------------------------

TEST_F(FreeAuctionTest, ABrokenSaleIsClearedAndTheOthersAndTheSaveAreKept) {
    Launch();
    Sell(0, 0, 0);
    Sell(3, 1, 1);
    PlayerPrefsDataObject& player = DataManager::PlayerData();
    player.CurrentLevel = 7;
    player.AuctionModelsData.Find(3)->TierId = 99;  // a tier the catalogue no longer has
    // Shelf 2 is made an owned one, so that the missing object is the fault of the sale placed
    // there.
    player.BoughtShelfIds.push_back(2);
    // The arguments are start time, shelf, model and tier.
    player.AuctionModelsData.Set(4, AuctionModelData(T0, 2, 4, 0));  // no object saved with it
    (*DataManager::BaseData().ConstructableObjects.Find(5))->Clone()->PutModelOnAuction();
    // This sale has its object and a known tier; its one conflict is that model 0 already holds
    // the shelf.
    player.AuctionModelsData.Set(5, AuctionModelData(T0, 0, 5, 0));  // a second sale on shelf 0
    // The damage has to be on disk, since the relaunch discards what is in memory.
    ASSERT_TRUE(DataManager::SavePlayerPrefs());

    Relaunch();
    const PlayerPrefsDataObject& loaded = DataManager::PlayerData();
    EXPECT_EQ(loaded.CurrentLevel, 7);
    EXPECT_TRUE(loaded.AuctionModelsData.Contains(0));
    // Both records of a broken sale must go, the sale and its object, or a remainder would stay in
    // the save.
    for (int gone : {3, 4, 5}) {
        EXPECT_FALSE(loaded.AuctionModelsData.Contains(gone)) << gone;
        EXPECT_FALSE(loaded.AuctionConstructableObjects.Contains(gone)) << gone;
    }
    EXPECT_TRUE(Logged("names sale tier 99"));
    EXPECT_TRUE(Logged("has no finished object"));
    EXPECT_TRUE(Logged("already holds another sale"));
    // The sale of model 0 keeps the shelf that two sales claimed, and shelves 1 and 2 are free for
    // new ones.
    EXPECT_EQ(Shelf(0).State(), State::Busy);
    EXPECT_EQ(Shelf(1).State(), State::Empty);
    EXPECT_EQ(Shelf(2).State(), State::Empty);

    Relaunch();  // the clean-up was saved
    EXPECT_EQ(DataManager::PlayerData().AuctionModelsData.Size(), 1u);
}

TEST_F(FreeAuctionTest, CollectingASaleThatLostItsObjectClearsItWithoutPay) {
    Launch();
    Sell(0, 0, 0);
    Now += SaleTime(0);
    Scene().NotifyPause(false);
    // Removed after the shelf became ready, so no launch check gets to see it and the collecting
    // step has to deal with the missing object itself.
    DataManager::PlayerData().AuctionConstructableObjects.Erase(0);
    const int before = Money();
    Shelf(0).OnTap();
    EXPECT_EQ(Money(), before);
    EXPECT_FALSE(DataManager::PlayerData().AuctionModelsData.Contains(0));
    EXPECT_EQ(Shelf(0).State(), State::Empty);
}

TEST_F(FreeAuctionTest, AModelAlreadyOnSaleIsNotChosenAgain) {
    Launch();
    Sell(0, 0, 0);
    // Asks for another shelf and tier, so an accepted choice would show; the running sale must
    // stay on shelf 0 and no auction model may become current.
    GEMP::Emit(Events::SetAuctionModel, std::make_shared<SetAuctionModel_Message>(0, 1, 2));
    EXPECT_FALSE(FreeAuctionManager::IsAuctionModelNow());
    EXPECT_EQ(DataManager::PlayerData().AuctionModelsData.Find(0)->ShelfId, 0);
}

TEST_F(FreeAuctionTest, AFinishedObjectWithoutAChosenModelStartsNoSale) {
    Launch();
    // Skips the choosing step that Sell performs first, so there is no shelf or tier from which to
    // record a sale.
    GEMP::Emit(Events::FinishAuctionModel, std::make_shared<FinishAuctionModel_Message>(2));
    EXPECT_TRUE(DataManager::PlayerData().AuctionModelsData.Empty());
}

}  // namespace
