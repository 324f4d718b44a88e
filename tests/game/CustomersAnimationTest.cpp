// The customers' parent in the workshop as the order flow drives it: turning to the auction
// offer and back reports once and brings the auction view back once, every new order's
// customers walk in from the door, and a leaving reports once whatever it interrupts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProductionTestSupport.h"
#include "content/CustomerFigures.h"
#include "content/WorkshopAnimations.h"
#include "data/Order.h"
#include "platform/Advertising.h"
#include "platform/Animator.h"
#include "support/FakeAdvertisingSdk.h"
#include "support/GameStatics.h"

using namespace ProductionTest;

namespace {

// Counts the order flow's signals to the auction view to show itself again.
class ViewComebacks : public IAuctionViewChangeState {
public:
    void I_AuctionViewChangeState(
        const std::shared_ptr<AuctionViewChangeState_Message>& data) override {
        if (!data) ++Count;
    }
    int Count = 0;
};

class CustomersAnimationTest : public ProductionFixture {
protected:
    void SetUp() override {
        CustomerFigures::RegisterTemplates();
        _sdk.InterstitialLoaded = false;
        _sdk.ShowSucceeds = false;
        Advertising::SetSdk(&_sdk);
        ProductionFixture::SetUp();
        if (HasFatalFailure()) return;
        DataManager::PlayerData().CurrentProductionObject = 0;
        GEMP::AddAllInterfaceListeners(&Comebacks);
    }
    void TearDown() override {
        GEMP::RemoveAllInterfaceListeners(&Comebacks);
        ProductionFixture::TearDown();
        Advertising::SetSdk(nullptr);
    }

    // A customer with an order of `type` at the counter, `walked` seconds after it came.
    void Offer(OrderType type, float walked = CustomerFigures::ArriveSeconds + 0.3f) {
        GameStatics::OnlyOrdersOf(type);
        Manager->PrepareOrder();
        ASSERT_EQ(Manager->CurrentOrder()->Type, type);
        Run(walked);
        Record.Clear();
        Comebacks.Count = 0;
    }
    void Run(float seconds) { Tick(static_cast<int>(seconds / Frame + 0.5f)); }
    // The auction view switching page, as it tells the order flow.
    static void SwitchPage(int state) {
        GEMP::Emit(Events::AuctionViewChangeState,
                   std::make_shared<AuctionViewChangeState_Message>(state));
    }

    Animator& Parent() { return *Manager->CharacterParentAnimator; }
    Vector3 ParentPosition() { return Parent().transform().LocalPosition(); }
    size_t Reports() const {
        size_t n = 0;
        for (const auto& a : Record.Animations)
            n += a.AnimationEvent == AnimationEvents::CharacterPivotAnimation;
        return n;
    }
    // How far the first customer stands from its place at the counter (world space).
    float FirstCustomerFromCounter() {
        Animator* figure = Manager->CurrentOrder()->Character1();
        if (!figure) return -1.f;
        const Vector3 counter = Manager->transform().TransformPoint(WorkshopLayout::Customers);
        return glm::distance(figure->transform().Position(), counter);
    }

    ViewComebacks Comebacks;

private:
    FakeAdvertisingSdk _sdk;
};

const Vector3 kDoorOffset(1.3f, 0.f, 0.1f);

}  // namespace

TEST_F(CustomersAnimationTest, EachAuctionPageSwitchReportsOnceAndBringsTheViewBackOnce) {
    struct Case {
        const char* Name;
        float Walked;  // seconds since the customers came in
    };
    for (const Case& c : {Case{"standing at the counter", CustomerFigures::ArriveSeconds + 0.3f},
                          Case{"still walking in", 0.5f}}) {
        SCOPED_TRACE(c.Name);
        Offer(OrderType::Auction, c.Walked);
        if (HasFatalFailure()) return;
        for (const int page : {1, 0, 1, 0}) {
            SCOPED_TRACE("State " + std::to_string(page));
            Record.Clear();
            Comebacks.Count = 0;
            SwitchPage(page);
            int frames = 0;
            while (Comebacks.Count == 0 && frames < 90) {
                Tick();
                ++frames;
            }
            ASSERT_EQ(Comebacks.Count, 1) << "the view never came back";
            EXPECT_LT(static_cast<float>(frames) * Frame, ContentManager::AuctionTurnSeconds)
                << "the view came back only because the order flow stopped waiting";
            EXPECT_EQ(Reports(), 1u);
            // Long past the order flow's own time-out: nothing more.
            Run(2.f * ContentManager::AuctionTurnSeconds);
            EXPECT_EQ(Comebacks.Count, 1);
            EXPECT_EQ(Reports(), 1u);
            EXPECT_EQ(Parent().CurrentStateName(), page == 1 ? "LookAuction" : "AtCounter");
        }
        // Back from the offer the customers stand at the counter, not at the door.
        EXPECT_LT(glm::distance(ParentPosition(), WorkshopLayout::Customers), 1e-3f);
        EXPECT_EQ(Manager->CurrentOrder()->Type, OrderType::Auction) << "the auction was dropped";
    }
}

TEST_F(CustomersAnimationTest, ANewOrdersCustomersWalkInFromTheDoorAfterRewarding) {
    Offer(OrderType::RegularOrder);
    GEMP::Emit(Events::AcceptOrder);
    UpToFirstBlow(0);
    Blow(20);
    RollAndCool();
    ChooseColor(2);
    ASSERT_TRUE(RunUntilStage(Stage::PATTERNING));
    GEMP::Emit(Events::SaveSelectedPattern);
    ASSERT_TRUE(RunUntilStage(Stage::ASSEMBLING));
    GEMP::Emit(Events::SaveSelectedStand);
    ASSERT_TRUE(RunUntilStage(Stage::REWARDING));
    ASSERT_TRUE(RunUntil([&] { return Record.CompletedLevels > 0; }, 150));
    Tick(30);
    ASSERT_EQ(Parent().GetInteger("State"), 0) << "the parent is expected to stay at 0 here";

    // The level restarts and the next customer comes.
    Record.Clear();
    GEMP::Emit(Events::GlobalDestroy);
    Tick();
    ASSERT_NE(Manager->CurrentOrder()->Character1(), nullptr);
    EXPECT_GT(FirstCustomerFromCounter(), 1.f) << "the customer appeared at the counter";
    float previous = FirstCustomerFromCounter();
    bool approaching = true;
    for (int i = 0; i < static_cast<int>(CustomerFigures::ArriveSeconds / Frame); ++i) {
        Tick();
        approaching = approaching && FirstCustomerFromCounter() <= previous + 1e-5f;
        previous = FirstCustomerFromCounter();
    }
    EXPECT_TRUE(approaching) << "the customer did not walk steadily to the counter";
    EXPECT_LT(FirstCustomerFromCounter(), 1e-3f);
    EXPECT_EQ(Reports(), 0u) << "walking in reports nothing";
}

TEST_F(CustomersAnimationTest, OrdersThatFollowEachOtherAtTheCounterAllWalkInFromTheDoor) {
    // After a declined order (the customer walked out) and after a production given up (the
    // counter is cleared by the reset) the next customer also comes from the door.
    Offer(OrderType::SpecialOrder);
    GEMP::Emit(Events::CancelOrder);
    ASSERT_TRUE(RunUntil([&] { return Reports() > 0; }, 120));
    Tick();
    EXPECT_GT(FirstCustomerFromCounter(), 1.f) << "after a declined order";
    Run(CustomerFigures::ArriveSeconds + 0.2f);
    EXPECT_LT(FirstCustomerFromCounter(), 1e-3f);

    GEMP::Emit(Events::AcceptOrder);
    StartProduction(DataManager::PlayerData().CurrentProductionObject);
    GEMP::Emit(Events::GlobalDestroy);
    Tick();
    EXPECT_GT(FirstCustomerFromCounter(), 1.f) << "after a production given up";
}

TEST_F(CustomersAnimationTest, TheAuctionWinnerTakingTheFirstPlaceDoesNotWalkInAgain) {
    Offer(OrderType::Auction);
    GEMP::Emit(Events::AcceptOrder);
    GEMP::Emit(Events::OrderADWatched);  // the advertisement watched to the end
    StartProduction(DataManager::PlayerData().CurrentProductionObject);
    Animator* winner = Manager->CurrentOrder()->Character1();
    ASSERT_NE(winner, nullptr);
    ASSERT_EQ(winner->transform().Parent(), Manager->CharacterPivot);
    for (int i = 0; i < 30; ++i) {
        Tick();
        EXPECT_LT(FirstCustomerFromCounter(), 1e-3f);
    }
}

TEST_F(CustomersAnimationTest, LeavingReportsOnceWhateverItInterrupts) {
    struct Case {
        const char* Name;
        float Walked;  // seconds since the customers came in
        // The auction pages shown before the leaving, each for the given seconds.
        std::vector<std::pair<int, float>> Pages;
    };
    const float standing = CustomerFigures::ArriveSeconds + 0.3f;
    const Case cases[] = {
        {"walking in", 0.5f, {}},
        {"standing at the counter", standing, {}},
        {"turning to the offer", standing, {{1, 0.2f}}},
        {"looking at the offer", standing, {{1, 1.f}}},
        {"turning back", standing, {{1, 1.f}, {0, 0.15f}}},
        {"back from the offer", standing, {{1, 1.f}, {0, 1.f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // An auction order, so the reports bring no new order that would blur the count.
        Offer(OrderType::Auction, c.Walked);
        if (HasFatalFailure()) return;
        for (const auto& [page, seconds] : c.Pages) {
            SwitchPage(page);
            Run(seconds);
        }
        Record.Clear();
        Parent().SetInteger("State", 2);
        Run(CustomerFigures::LeaveSeconds + CustomerFigures::ArriveSeconds + 1.f);
        EXPECT_EQ(Reports(), 1u);
        for (const auto& a : Record.Animations) {
            if (a.AnimationEvent == AnimationEvents::CharacterPivotAnimation) {
                EXPECT_EQ(a.AnimationId, WorkshopAnimations::CustomersLeft);
            }
        }
        EXPECT_EQ(Parent().CurrentStateName(), "Gone");
        EXPECT_LT(glm::distance(ParentPosition(), WorkshopLayout::Customers + kDoorOffset), 1e-3f);
    }
}
