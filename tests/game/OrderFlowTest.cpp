// The order flow at the counter: which order a customer brings, accepting and declining each
// kind (with the rewarded advertisement where one is asked for), the customers coming and
// going, and REWARDING storing the finished object and choosing the next one.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "ProductionTestSupport.h"
#include "content/CustomerFigures.h"
#include "content/ShelvesContent.h"
#include "data/Order.h"
#include "data/ResourceManager.h"
#include "meta/FreeAuctionManager.h"
#include "platform/Advertising.h"
#include "platform/Animator.h"
#include "platform/Random.h"
#include "platform/Templates.h"
#include "support/FakeAdvertisingSdk.h"
#include "support/GameStatics.h"

using namespace ProductionTest;

namespace {

// What the order flow tells the rest of the game.
class OrderRecorder : public IOrderPrepared,
                      public IStartGame,
                      public IADRewardedShow,
                      public IAnalyticsSend,
                      public IAddNewObjectToCollection,
                      public IPlayMoneyParticle,
                      public IAuctionViewChangeState {
public:
    // Messages without an order are dropped, so Prepared grows by one entry per announced order
    // and a test can compare the whole list to prove that nothing else came.
    void I_OrderPrepared(const std::shared_ptr<OrderPrepared_Message>& data) override {
        if (data && data->Order) Prepared.push_back(data->Order->Type);
    }
    void I_StartGame(const std::shared_ptr<StartGame_Message>& data) override {
        if (data) Started.push_back(data->OrderType);
    }
    void I_ADRewardedShow(const std::shared_ptr<ADRewardedShow_Message>& data) override {
        if (data) Advertisements.push_back(data->GEMPMess);
    }
    void I_AnalyticsSend(const std::shared_ptr<AnalyticsSend_Message>& data) override {
        if (data) Analytics.push_back(*data);
    }
    void I_AddNewObjectToCollection(
        const std::shared_ptr<AddNewObjectToCollection_Message>& data) override {
        if (data) Collected.push_back(data->Id);
    }
    // Counts the event whatever its payload, because the particle is requested by the event alone.
    void I_PlayMoneyParticle(const EventPayload&) override { ++MoneyParticles; }
    // Counts only the event without payload, which means that the customers have finished turning.
    // The same event with a payload is the request to turn, and the tests send that themselves, so
    // counting it would mix up cause and result.
    void I_AuctionViewChangeState(
        const std::shared_ptr<AuctionViewChangeState_Message>& data) override {
        if (!data) ++ViewComebacks;
    }

    std::vector<AnalyticsType> AnalyticsTypes() const {
        std::vector<AnalyticsType> types;
        for (const auto& a : Analytics) types.push_back(a.Type);
        return types;
    }
    // Overwrites the contents in place. The recorder keeps its address, which SetUp gave to GEMP,
    // so it goes on receiving events after a clear.
    void Clear() { *this = OrderRecorder(); }

    // Prepared lists the orders that came to the counter, Started the ones that went into
    // production. A special offer or a declined special order shows up in the first list without
    // ever reaching the second.
    std::vector<OrderType> Prepared, Started;
    std::vector<GEMPMessage> Advertisements;
    std::vector<AnalyticsSend_Message> Analytics;
    std::vector<int> Collected;
    int MoneyParticles = 0, ViewComebacks = 0;
};

// Runs the real order flow of Manager with two observers: Orders for what the flow announces and
// the inherited Record for what production does. Sdk only answers whether an advertisement is
// ready. Its outcome is played by the tests, which emit the complete or fail event of the recorded
// request.
class OrderFlowTest : public ProductionFixture {
protected:
    // The customer templates and the advertising SDK are in place before the base set-up runs.
    // With no rewarded advertisement loaded an order can only be regular, so nothing prepared this
    // early depends on the chances. The recorder is registered last and therefore starts empty.
    void SetUp() override {
        CustomerFigures::RegisterTemplates();
        Sdk.RewardedLoaded = false;
        Sdk.InterstitialLoaded = false;
        Sdk.ShowSucceeds = false;
        Advertising::SetSdk(&Sdk);
        ProductionFixture::SetUp();
        // A fatal assertion in the base set-up returns only from that function, so the failure has
        // to be asked for here before the rest of the set-up goes on.
        if (HasFatalFailure()) return;
        ResourceManager::Init();
        // The production tests work on object 0 and later look for id 0 in the collection, so the
        // starting object is pinned instead of left to the save.
        DataManager::PlayerData().CurrentProductionObject = 0;
        GEMP::AddAllInterfaceListeners(&Orders);
    }
    // Undoes the static state, which outlives the fixture and would leak into the next test. The
    // recorder and the SDK are members about to be destroyed, so both must be unhooked here.
    void TearDown() override {
        GEMP::RemoveAllInterfaceListeners(&Orders);
        ProductionFixture::TearDown();
        Advertising::SetSdk(nullptr);
        // The table test installs a lambda that captures its local variables by reference. It must
        // not be called once that test has returned.
        Random::SetIntSource(nullptr);
        ContentManager::IsAuctionModelNow = nullptr;
        FreeAuctionManager::ResetState();
        GameManager::IsTutorial = false;
        ResourceManager::Reset();
    }

    // The regular chance is tested alone against the first draw. The other three share the second
    // draw as consecutive bands in the order special order, auction, special offer.
    static void SetChances(int regular, int s1, int s2, int s3) {
        GameStatics::OrderChances(regular, s1, s2, s3);
    }
    // A customer with an order of `type` at the counter, walked in.
    void Offer(OrderType type) {
        // Without a loaded advertisement each offer would turn into a regular order, whatever the
        // chances below say.
        Sdk.RewardedLoaded = true;
        // One chance is 100 and the rest are 0, so the real random source cannot change the
        // outcome. For an auction the first draw is never below 0, which rules out the regular
        // order, and any second draw from 0 to 99 falls in the auction's band of 100.
        SetChances(type == OrderType::RegularOrder ? 100 : 0,
                   type == OrderType::SpecialOrder ? 100 : 0, type == OrderType::Auction ? 100 : 0,
                   type == OrderType::SpecialOffer ? 100 : 0);
        Manager->PrepareOrder();
        ASSERT_EQ(Manager->CurrentOrder()->Type, type);
        // Converts the walk-in time to frames and adds ten to spare, so the customers stand still
        // before the test acts.
        Tick(static_cast<int>(CustomerFigures::ArriveSeconds / Frame) + 10);
        // Forgets the arrival, so a test sees only what its own events cause. RunUntilNextOrder
        // relies on this, as it waits for Prepared to fill.
        Orders.Clear();
        Record.Clear();
    }
    // The figure behind a customer's animator.
    static GameObject* Figure(Animator* controller) {
        return controller ? &controller->gameObject() : nullptr;
    }
    static Transform* PlaceOf(Animator* controller) {
        return controller ? controller->transform().Parent() : nullptr;
    }
    // As the tests below use it, 0 is standing at the counter, 1 is turned for the auction page
    // and 2 is walking away.
    int CustomersState() const { return Manager->CharacterParentAnimator->GetInteger("State"); }
    // The advertisement asked for on accept, watched to the end.
    void WatchAdvertisement() {
        // Needs exactly one request since the last clear. A test that asks for a second
        // advertisement has to clear the recorder first.
        ASSERT_EQ(Orders.Advertisements.size(), 1u);
        // Taken as a copy, because a handler of the complete event could add another request and
        // move the vector's elements.
        GEMPMessage pair = Orders.Advertisements.back();
        EXPECT_EQ(pair.EventComplete(), Events::OrderADWatched);
        EXPECT_EQ(pair.EventFail(), Events::ADCancelWatch);
        pair.EmitCompleteEvent();
    }
    // Ticks until the customers have left and the next order has come, at most `seconds`.
    bool RunUntilNextOrder(float seconds = 4.f) {
        // Returns true at once if an order is already recorded, so Prepared must be empty when
        // this is called. The time limit is converted to frames.
        return RunUntil([&] { return !Orders.Prepared.empty(); },
                        static_cast<int>(seconds / Frame));
    }
    // Counts how often the clip that moves the customers has reported since Record was last
    // cleared. Each comparison adds 0 or 1. A second walk out would show as a count of 2.
    size_t PivotReports() const {
        size_t n = 0;
        for (const auto& a : Record.Animations)
            n += a.AnimationEvent == AnimationEvents::CharacterPivotAnimation;
        return n;
    }

    FakeAdvertisingSdk Sdk;
    OrderRecorder Orders;
};

}  // namespace

// Checks the choice in three steps. The tutorial or a missing advertisement gives a regular order
// without drawing. Then a first draw below Regular gives a regular order. Otherwise the second
// draw picks a band: with 20, 30 and 40, draws 0 to 19 are a special order, 20 to 49 an auction,
// 50 to 89 a special offer, and 90 to 99 fall through to a regular order.
TEST_F(OrderFlowTest, ChoosesTheOrderFromTheTutorialTheAdvertisementAndTheChances) {
    struct Case {
        const char* Name;
        bool Tutorial, AdReady;
        int Regular, S1, S2, S3;
        // May hold more values than the choice needs. What was really consumed is checked
        // separately through ExpectedDraws.
        std::vector<int> Draws;  // the values the 0..99 draws return, in order
        OrderType Expected;
        // 0 when the choice is made without chance, 1 when the first draw settles it, 2 when the
        // bands are consulted.
        size_t ExpectedDraws;
        // Empty for each case that ends in a regular order, since a regular order reports no
        // generation, not even when it comes from the second draw.
        std::optional<AnalyticsType> Generated;
    };
    const Case cases[] = {
        {"tutorial", true, true, 0, 100, 0, 0, {0, 0}, OrderType::RegularOrder, 0, {}},
        {"no advertisement ready",
         false,
         false,
         0,
         100,
         0,
         0,
         {0, 0},
         OrderType::RegularOrder,
         0,
         {}},
        {"regular chance 100",
         false,
         true,
         100,
         100,
         0,
         0,
         {99, 0},
         OrderType::RegularOrder,
         1,
         {}},
        {"regular chance 0, special order",
         false,
         true,
         0,
         100,
         0,
         0,
         {0, 99},
         OrderType::SpecialOrder,
         2,
         AnalyticsType::OrderBetterOrderGenerate},
        {"regular chance 0, auction",
         false,
         true,
         0,
         0,
         100,
         0,
         {0, 99},
         OrderType::Auction,
         2,
         AnalyticsType::OrderAuctionGenerate},
        {"regular chance 0, special offer",
         false,
         true,
         0,
         0,
         0,
         100,
         {0, 99},
         OrderType::SpecialOffer,
         2,
         AnalyticsType::OrderSpecialOfferGenerate},
        {"a just under the chance",
         false,
         true,
         50,
         20,
         30,
         40,
         {49, 0},
         OrderType::RegularOrder,
         1,
         {}},
        {"a at the chance",
         false,
         true,
         50,
         20,
         30,
         40,
         {50, 0},
         OrderType::SpecialOrder,
         2,
         AnalyticsType::OrderBetterOrderGenerate},
        {"b at S1",
         false,
         true,
         0,
         20,
         30,
         40,
         {0, 20},
         OrderType::Auction,
         2,
         AnalyticsType::OrderAuctionGenerate},
        {"b just under S1+S2",
         false,
         true,
         0,
         20,
         30,
         40,
         {0, 49},
         OrderType::Auction,
         2,
         AnalyticsType::OrderAuctionGenerate},
        {"b at S1+S2",
         false,
         true,
         0,
         20,
         30,
         40,
         {0, 50},
         OrderType::SpecialOffer,
         2,
         AnalyticsType::OrderSpecialOfferGenerate},
        {"b at S1+S2+S3", false, true, 0, 20, 30, 40, {0, 90}, OrderType::RegularOrder, 2, {}},
    };
    // The cases share one Manager, so each PrepareOrder also has to replace the customers left by
    // the case before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GameManager::IsTutorial = c.Tutorial;
        Sdk.RewardedLoaded = c.AdReady;
        SetChances(c.Regular, c.S1, c.S2, c.S3);
        size_t draws = 0;
        Random::SetIntSource([&](int min, int max) {
            // Only the range 0 to 100 belongs to the order choice. Other ranges get their lowest
            // value and are not counted, which keeps the customer pick fixed and the draw count
            // exact.
            if (min != 0 || max != 100) return min;  // the customers' pick
            // A draw beyond the list still counts and returns 0, so one draw too many fails the
            // count check instead of reading past the vector.
            return draws < c.Draws.size() ? c.Draws[draws++] : (++draws, 0);
        });
        Orders.Clear();
        Manager->PrepareOrder();

        EXPECT_EQ(draws, c.ExpectedDraws);
        ASSERT_EQ(Orders.Prepared.size(), 1u);
        EXPECT_EQ(Orders.Prepared[0], c.Expected);
        EXPECT_EQ(Manager->CurrentOrder()->Type, c.Expected);
        // The current order is the very object held in the base data, found by using the order
        // type as index, and not a copy of it.
        EXPECT_EQ(Manager->CurrentOrder(),
                  DataManager::BaseData().Orders[static_cast<size_t>(c.Expected)]);
        Tick();  // the previous order's customers go at the end of the frame
        EXPECT_EQ(Orders.AnalyticsTypes(), c.Generated ? std::vector<AnalyticsType>{*c.Generated}
                                                       : std::vector<AnalyticsType>{});
        if (c.Generated) {
            EXPECT_EQ(Orders.Analytics[0].GAType, GAType::DESIGN);
        }
        // The customers come with it, and only they stand at the counter.
        ASSERT_NE(Manager->CurrentOrder()->Character1(), nullptr);
        // The first customer stands at the main pivot for each kind of order. Only an auction
        // fills the auction pivot, with its second bidder.
        EXPECT_EQ(PlaceOf(Manager->CurrentOrder()->Character1()), Manager->CharacterPivot);
        EXPECT_EQ(Manager->CharacterPivot->ChildCount(), 1);
        EXPECT_EQ(Manager->CharacterPivotAuction->ChildCount(),
                  c.Expected == OrderType::Auction ? 1 : 0);
        EXPECT_EQ(CustomersState(), 0);
    }
}

// Offer leaves the special order's chance at 100 and the advertisement ready, yet the order that
// follows must be regular. Declining therefore forces the next kind and does not draw again.
TEST_F(OrderFlowTest, DecliningASpecialOrderSendsTheCustomerAwayAndOneRegularOrderFollows) {
    Offer(OrderType::SpecialOrder);
    GameObject* leaving = Figure(Manager->CurrentOrder()->Character1());
    ASSERT_NE(leaving, nullptr);
    // The figure is destroyed once it has walked out, so its id is kept: the pointer must not be
    // used afterwards, while a lookup by id simply finds nothing.
    const int leavingId = leaving->InstanceId();

    GEMP::Emit(Events::CancelOrder);
    GEMP::Emit(Events::CancelOrder);  // a second press while the customer goes does nothing
    EXPECT_EQ(CustomersState(), 2);
    EXPECT_EQ(Orders.AnalyticsTypes(),
              std::vector<AnalyticsType>{AnalyticsType::OrderBetterOrderDecline});
    ASSERT_TRUE(RunUntilNextOrder());
    // If the second press had been taken, it would have started another walk out. The extra three
    // seconds give that time to show up as a second report and a second prepared order.
    Tick(static_cast<int>(3.f / Frame));  // well past a second walk out

    EXPECT_EQ(PivotReports(), 1u);
    EXPECT_EQ(Orders.Prepared, std::vector<OrderType>{OrderType::RegularOrder});
    EXPECT_TRUE(Orders.Started.empty());
    EXPECT_TRUE(Record.Requested.empty()) << "declining started the line";
    EXPECT_EQ(GetWorld().FindByInstanceId(leavingId), nullptr);
    Animator* next = Manager->CurrentOrder()->Character1();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(PlaceOf(next), Manager->CharacterPivot);
    EXPECT_EQ(Manager->CharacterPivot->ChildCount(), 1);
    EXPECT_EQ(CustomersState(), 0);
    // The new order is open again, so it can be accepted or declined in its turn.
    EXPECT_FALSE(Manager->IsOrderSettled());
}

// An auction is declined differently from a special order: nobody walks out and no new order is
// prepared. The current order becomes a regular one that takes over the first bidder, and
// production starts at once.
TEST_F(OrderFlowTest, DecliningAnAuctionMakesARegularOrderForTheSameCustomerAtOnce) {
    Offer(OrderType::Auction);
    // Keeps the auction alive under its own pointer, because CurrentOrder is a different order
    // after the cancel and the backup is compared with this one.
    const std::shared_ptr<Order> auction = Manager->CurrentOrder();
    Animator* first = auction->Character1();
    Animator* second = auction->Character2();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const int secondId = second->gameObject().InstanceId();

    GEMP::Emit(Events::CancelOrder);
    EXPECT_EQ(Orders.Started, std::vector<OrderType>{OrderType::RegularOrder});
    EXPECT_EQ(Orders.AnalyticsTypes(),
              std::vector<AnalyticsType>{AnalyticsType::OrderAuctionDecline});
    EXPECT_TRUE(Orders.Advertisements.empty());
    EXPECT_EQ(CustomersState(), 0) << "the customer stays";
    EXPECT_EQ(Manager->CurrentOrder()->Type, OrderType::RegularOrder);
    EXPECT_EQ(Manager->CurrentOrder()->Character1(), first);
    // The auction is held as a backup between the decline and the start of production, as the
    // second bidder still belongs to it and has to be removed later.
    EXPECT_EQ(Manager->AuctionOrderBackup(), auction);

    // Starting production removes the outbid customer and drops the backup. The tick is needed
    // because destroyed objects go at the end of the frame.
    StartProduction(DataManager::PlayerData().CurrentProductionObject);
    Tick();
    EXPECT_EQ(GetWorld().FindByInstanceId(secondId), nullptr) << "the outbid customer stays";
    EXPECT_EQ(Manager->CurrentOrder()->Character1(), first);
    EXPECT_EQ(PlaceOf(first), Manager->CharacterPivot);
    EXPECT_EQ(Manager->AuctionOrderBackup(), nullptr);
    EXPECT_TRUE(Orders.Prepared.empty());
}

// The reverse of declining: production waits for the advertisement, then the second bidder takes
// the first one's place both in the order and at the counter.
TEST_F(OrderFlowTest, AnAuctionWatchedToTheEndPutsTheWinningBidderAtTheCounter) {
    Offer(OrderType::Auction);
    Animator* first = Manager->CurrentOrder()->Character1();
    Animator* second = Manager->CurrentOrder()->Character2();
    ASSERT_NE(second, nullptr);
    const int firstId = first->gameObject().InstanceId();

    GEMP::Emit(Events::AcceptOrder);
    EXPECT_TRUE(Orders.Started.empty()) << "production before the advertisement";
    WatchAdvertisement();
    EXPECT_EQ(Orders.Started, std::vector<OrderType>{OrderType::Auction});
    ASSERT_EQ(Orders.Analytics.size(), 2u);
    EXPECT_EQ(Orders.Analytics[0].Type, AnalyticsType::OrderAuctionAccept);
    EXPECT_EQ(Orders.Analytics[1].Type, AnalyticsType::RewardedShown);
    EXPECT_EQ(Orders.Analytics[1].GAType, GAType::NONE);
    EXPECT_TRUE(Orders.Analytics[1].SendToFB);
    EXPECT_EQ(AnalyticsValueText(Orders.Analytics[1].Values.at("Point")), "Order auction");

    StartProduction(DataManager::PlayerData().CurrentProductionObject);
    Tick();
    EXPECT_EQ(GetWorld().FindByInstanceId(firstId), nullptr);
    EXPECT_EQ(Manager->CurrentOrder()->Character1(), second);
    EXPECT_EQ(Manager->CurrentOrder()->Character2(), nullptr);
    EXPECT_EQ(PlaceOf(second), Manager->CharacterPivot);
    // The winner comes over from the auction pivot. A zero local position shows that no offset
    // from there was carried along.
    EXPECT_EQ(second->transform().LocalPosition(), Vector3(0.f));
    EXPECT_EQ(CustomersState(), 0);
}

// A page turn is a round trip: the request with a payload sets the customers' state, and when
// their clip ends the manager sends the same event back without payload. Running for twice the
// turn time leaves room for an unwanted second reply to be counted.
TEST_F(OrderFlowTest, TurningTheAuctionPageBringsTheViewBackOnce) {
    Offer(OrderType::Auction);
    GEMP::Emit(Events::AuctionViewChangeState, std::make_shared<AuctionViewChangeState_Message>(1));
    EXPECT_EQ(CustomersState(), 1);
    EXPECT_EQ(Orders.ViewComebacks, 0);
    Tick(static_cast<int>(2.f * ContentManager::AuctionTurnSeconds / Frame));
    EXPECT_EQ(Orders.ViewComebacks, 1);

    // The customers' turn-back clip reports by itself and brings the view back, only once.
    Orders.Clear();
    GEMP::Emit(Events::AuctionViewChangeState, std::make_shared<AuctionViewChangeState_Message>(0));
    EXPECT_EQ(CustomersState(), 0);
    Tick(static_cast<int>(2.f * ContentManager::AuctionTurnSeconds / Frame));
    EXPECT_EQ(Orders.ViewComebacks, 1);
    // The turn back returns the customers to state 0 and their clip reports as well. That report
    // must not be taken for a walk out, which would replace the auction with a new order.
    EXPECT_EQ(Manager->CurrentOrder()->Type, OrderType::Auction) << "the auction was dropped";
    EXPECT_TRUE(Orders.Prepared.empty());
}

// A special offer pays its fixed price when the advertisement completes and sends the customer
// away. It never requests a production stage. The first half proves that a failed advertisement
// changes nothing and leaves the offer open for another try.
TEST_F(OrderFlowTest, ASpecialOfferWatchedToTheEndIsPaidWithoutProduction) {
    // Orders is indexed by order type, and 3 is the special offer's place. The price must be above
    // zero, or the money checks would pass without any payment.
    const int price = DataManager::BaseData().Orders[3]->FixedPrice;
    ASSERT_GT(price, 0);
    const int before = ResourceManager::HasResourceByType(ResourceType::MONEY, false);
    Offer(OrderType::SpecialOffer);

    // An advertisement that fails leaves the offer and its customer as they were.
    GEMP::Emit(Events::AcceptOrder);
    ASSERT_EQ(Orders.Advertisements.size(), 1u);
    GEMPMessage failed = Orders.Advertisements.back();
    failed.EmitFailEvent();
    Tick(30);
    EXPECT_EQ(ResourceManager::HasResourceByType(ResourceType::MONEY, false), before);
    EXPECT_EQ(CustomersState(), 0);
    EXPECT_FALSE(Manager->IsOrderSettled());

    // Removes the failed request and its reports, so that WatchAdvertisement finds a single
    // request and the analytics count starts from zero.
    Orders.Clear();
    GEMP::Emit(Events::AcceptOrder);
    WatchAdvertisement();
    EXPECT_EQ(ResourceManager::HasResourceByType(ResourceType::MONEY, false), before + price);
    EXPECT_EQ(Orders.MoneyParticles, 1);
    EXPECT_EQ(CustomersState(), 2);
    // One paid offer gives three reports in this order: the acceptance, the advertisement shown,
    // and the money gained with its amount.
    ASSERT_EQ(Orders.Analytics.size(), 3u);
    EXPECT_EQ(Orders.Analytics[0].Type, AnalyticsType::OrderSpecialOfferAccept);
    EXPECT_EQ(AnalyticsValueText(Orders.Analytics[1].Values.at("Point")), "Order special offer");
    EXPECT_EQ(Orders.Analytics[2].Type, AnalyticsType::SourceADSpecialOffer);
    EXPECT_EQ(Orders.Analytics[2].GAType, GAType::RESOURCE);
    EXPECT_EQ(Orders.Analytics[2].Value, price);

    ASSERT_TRUE(RunUntilNextOrder());
    EXPECT_EQ(Orders.Prepared, std::vector<OrderType>{OrderType::RegularOrder});
    EXPECT_TRUE(Orders.Started.empty());
    EXPECT_TRUE(Record.Requested.empty()) << "the line started for a special offer";
    // Checked again after the walk out and the arrival of the next order, to show that neither of
    // them pays a second time.
    EXPECT_EQ(ResourceManager::HasResourceByType(ResourceType::MONEY, false), before + price);

    // The money is in the save at once.
    DataManager::LoadPlayerPrefs();
    // Starts at -1 so that a save without any money entry differs from one holding an amount of 0.
    int saved = -1;
    for (const auto& amount : DataManager::PlayerData().Resources)
        if (amount.Type == ResourceType::MONEY) saved = amount.Count;
    EXPECT_EQ(saved, before + price);
}

// Walks one order through the whole line and then reads the result back from the save. Colour 2,
// pattern 3 and stand 5 are all different, so a mixed-up field would be noticed at the end.
TEST_F(OrderFlowTest, ARegularOrderMadeToTheEndIsCollectedSavedAndTheNextObjectChosen) {
    Offer(OrderType::RegularOrder);
    GameObject* customer = Figure(Manager->CurrentOrder()->Character1());
    ASSERT_NE(customer, nullptr);
    const int customerId = customer->InstanceId();
    GEMP::Emit(Events::AcceptOrder);
    GEMP::Emit(Events::AcceptOrder);  // pressed twice: one production
    EXPECT_EQ(Orders.Started, std::vector<OrderType>{OrderType::RegularOrder});
    EXPECT_TRUE(Orders.Advertisements.empty());

    UpToFirstBlow(0);
    Blow(20);
    RollAndCool();
    ChooseColor(2);
    ASSERT_TRUE(RunUntilStage(Stage::PATTERNING));
    GEMP::Emit(Events::SelectPattern, std::make_shared<SelectPattern_Message>(3));
    GEMP::Emit(Events::SaveSelectedPattern);
    ASSERT_TRUE(RunUntilStage(Stage::ASSEMBLING));
    GEMP::Emit(Events::SelectStand, std::make_shared<SelectStand_Message>(5));
    GEMP::Emit(Events::SaveSelectedStand);
    ASSERT_TRUE(RunUntilStage(Stage::REWARDING));
    // The customer is still there, happy, until the finish.
    Tick(static_cast<int>(1.f / Frame));
    EXPECT_NE(GetWorld().FindByInstanceId(customerId), nullptr);
    // The completion is waited for first, then the return to ORDERING. The limit of 150 frames
    // turns a stuck finish into a failure instead of an endless loop.
    ASSERT_TRUE(RunUntil([&] { return Record.CompletedLevels > 0; }, 150));
    ASSERT_TRUE(RunUntilStage(Stage::ORDERING));
    Tick(30);

    EXPECT_EQ(Record.CompletedLevels, 1);
    EXPECT_EQ(Orders.Collected, std::vector<int>{0});
    PlayerPrefsDataObject& player = DataManager::PlayerData();
    ASSERT_TRUE(player.Collection.Contains(0));
    EXPECT_EQ(player.LastProductionObject, 0);
    // The next object must be a new one: neither the object just made nor anything already in the
    // collection.
    EXPECT_NE(player.CurrentProductionObject, 0);
    EXPECT_FALSE(player.Collection.Contains(player.CurrentProductionObject));
    EXPECT_EQ(GetWorld().FindByInstanceId(customerId), nullptr) << "the customer stays";
    EXPECT_TRUE(Orders.Prepared.empty()) << "the next order comes with the restart";

    // The collection was saved with the object as made.
    player.Collection.Clear();
    // Loads over the collection emptied just above, so an entry found now can only come from the
    // save.
    DataManager::LoadPlayerPrefs();
    const auto* saved = DataManager::PlayerData().Collection.Find(0);
    ASSERT_NE(saved, nullptr);
    ASSERT_EQ((*saved)->Parts.size(), 1u);
    EXPECT_EQ((*saved)->Parts[0]->ColorId, 2);
    EXPECT_EQ((*saved)->Parts[0]->PatternId, 3);
    EXPECT_EQ((*saved)->StandId, 5);
}

// With a model meant for a shelf, production runs without a buyer at the counter. The finished
// object is announced once and saved together with its shelf, and only the restart ends the sale.
TEST_F(OrderFlowTest, AFreeAuctionModelHidesTheCustomersAndGoesOnItsShelfWhenFinished) {
    ShelvesContent::RegisterTemplates();
    Templates::Instantiate(FreeAuctionManager::TemplateName);
    // Listens for the finish apart from Orders, as no other test here needs that event. It is a
    // local object, so it has to be unregistered before the test returns.
    struct Finished : IFinishAuctionModel {
        std::vector<int> Ids;
        void I_FinishAuctionModel(const std::shared_ptr<FinishAuctionModel_Message>& d) override {
            if (d) Ids.push_back(d->ModelId);
        }
    } finished;
    GEMP::AddAllInterfaceListeners(&finished);
    // Sets up model 0 for shelf 1, the two values checked in the finish message and in the save
    // below.
    GEMP::Emit(Events::SetAuctionModel, std::make_shared<SetAuctionModel_Message>(0, 1, 0));
    Offer(OrderType::RegularOrder);
    GameObject* customer = Figure(Manager->CurrentOrder()->Character1());
    ASSERT_NE(customer, nullptr);

    UpToFirstBlow(0);
    Blow(15);
    RollAndCool();
    ChooseColor(1);
    ASSERT_TRUE(RunUntilStage(Stage::PATTERNING));
    // Nothing is selected before saving, here and for the stand, so the line must also move on
    // with the choices it already has.
    GEMP::Emit(Events::SaveSelectedPattern);
    ASSERT_TRUE(RunUntilStage(Stage::ASSEMBLING));
    GEMP::Emit(Events::SaveSelectedStand);
    ASSERT_TRUE(RunUntilStage(Stage::REWARDING));
    Tick();
    // In an ordinary order the customer stays visible through REWARDING. Here the figure still
    // exists but is inactive.
    EXPECT_FALSE(customer->ActiveSelf()) << "the customer waits at the counter for a shelf";
    ASSERT_TRUE(RunUntil([&] { return Record.CompletedLevels > 0; }, 150));
    EXPECT_EQ(finished.Ids, std::vector<int>{0});
    EXPECT_TRUE(FreeAuctionManager::IsAuctionModelNow()) << "the completion screen shows the sale";

    // The object and its sale are saved before the player leaves the completion screen.
    DataManager::LoadPlayerPrefs();
    const PlayerPrefsDataObject& saved = DataManager::PlayerData();
    EXPECT_TRUE(saved.AuctionConstructableObjects.Contains(0));
    ASSERT_TRUE(saved.AuctionModelsData.Contains(0));
    EXPECT_EQ(saved.AuctionModelsData.Find(0)->ShelfId, 1);

    // The restart hands nothing over a second time.
    GEMP::Emit(Events::RestartGame);
    // Unregistered only after the restart, so a second hand-over during it would still have been
    // recorded.
    GEMP::RemoveAllInterfaceListeners(&finished);
    EXPECT_EQ(finished.Ids, std::vector<int>{0});
    EXPECT_FALSE(FreeAuctionManager::IsAuctionModelNow());
}

// Covers a production that is abandoned halfway. The declined auction leaves its first bidder at
// the main pivot, and the reset has to remove that figure before the next customer takes the
// place.
TEST_F(OrderFlowTest, TheResetClearsTheCounterOfAnOrderThatNeverFinished) {
    Offer(OrderType::Auction);
    GEMP::Emit(Events::CancelOrder);  // a regular production with the auction's customer
    StartProduction(DataManager::PlayerData().CurrentProductionObject);
    Tick();
    EXPECT_EQ(Manager->CharacterPivot->ChildCount(), 1);

    // The production is given up (the player failed): the next order has the counter alone.
    Sdk.RewardedLoaded = false;
    // The auction's chance is still 100 from Offer, so it is the missing advertisement that makes
    // the next order regular.
    GEMP::Emit(Events::GlobalDestroy);
    Tick();
    EXPECT_EQ(Orders.Prepared, std::vector<OrderType>{OrderType::RegularOrder});
    // The tick above has removed the destroyed figures. One child at the main pivot, belonging to
    // the current order, means that the old customer is gone and not merely joined by a new one.
    EXPECT_EQ(Manager->CharacterPivotAuction->ChildCount(), 0);
    EXPECT_EQ(Manager->CharacterPivot->ChildCount(), 1);
    EXPECT_EQ(PlaceOf(Manager->CurrentOrder()->Character1()), Manager->CharacterPivot);
}
