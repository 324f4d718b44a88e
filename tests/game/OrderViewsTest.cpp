// The four order presentations of the main menu: which one each kind of order shows, what
// each shows, and what their buttons send (accepting, declining, the auction's two pages).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreensTestScene.h"
#include "platform/ParticleSystem.h"
#include "production/MeshUnion.h"
#include "ui/AuctionView.h"
#include "ui/OrderView.h"
#include "ui/SpecialOfferView.h"

namespace {

using ScreensTest::ScreensFixture;

// Prepares an order, taps the real buttons by name and compares what Recorder received with what
// the views in Ui show.
class OrderViewsTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        GEMP::Emit(Events::ShowStartScreen);
    }
    // A missing text gives a marker instead of a crash, so the comparison fails with a readable
    // value.
    std::string TextOf(Text* text) { return text ? text->GetText() : "<none>"; }
    // CurrentLevel counts from zero and the label from one: level 6 reads "Order 7".
    std::string Number() {
        return "Order " + std::to_string(DataManager::PlayerData().CurrentLevel + 1);
    }
    // Counts the models that will survive the frame. A destroyed child can remain in the list
    // until the frame ends, so it is skipped by its flag.
    static int Models(Transform* pivot) {
        int live = 0;
        for (Transform* child : pivot->Children()) {
            if (!child->gameObject().IsDestroyed() && child->gameObject().GetComponent<MeshUnion>())
                ++live;
        }
        return live;
    }
    AuctionView& Auction() { return *Ui->AuctionViewComponent(); }
};

// Names the one view that may be active for an order type. A null name means that all four must be
// hidden.
struct PresentationCase {
    OrderType Type;
    const char* Shown;  // null: none
};

class OrderPresentation : public OrderViewsTest,
                          public ::testing::WithParamInterface<PresentationCase> {};

TEST_P(OrderPresentation, ShowsExactlyTheViewOfTheOrdersKind) {
    const PresentationCase c = GetParam();
    Prepare(OrderType::SpecialOrder);  // something else first, so every flag has to change
    Prepare(c.Type);
    for (GameObject* view :
         {Ui->RegularOrderView, Ui->SpecailOrderView, Ui->AuctionView, Ui->SpecialOfferView}) {
        // The null check comes first, so the name is compared only when a view is expected. Each
        // of the four views is checked, which also catches one left over from the order before.
        EXPECT_EQ(view->ActiveSelf(), c.Shown && view->Name() == c.Shown) << view->Name();
    }
}

// The free auction is the case without a presentation: the special order's view shown before it
// must still be hidden.
INSTANTIATE_TEST_SUITE_P(
    Kinds, OrderPresentation,
    ::testing::Values(PresentationCase{OrderType::RegularOrder, "RegularOrderView"},
                      PresentationCase{OrderType::SpecialOrder, "SpecailOrderView"},
                      PresentationCase{OrderType::Auction, "AuctionView"},
                      PresentationCase{OrderType::SpecialOffer, "SpecialOfferView"},
                      PresentationCase{OrderType::FreeAuction, nullptr}));

TEST_F(OrderViewsTest, TheRegularOrderShowsItsNumberRewardAndModel) {
    DataManager::PlayerData().CurrentLevel = 6;
    Prepare(OrderType::RegularOrder);
    EXPECT_EQ(TextOf(Ui->MainMenu.OrderNumber), "Order 7");
    EXPECT_EQ(TextOf(Ui->MainMenu.OrderPrice),
              OrderView::PriceLabel(Order::CalculateRegularPrice()));
    // Rules out a price of zero, for which the label comparison would prove little.
    EXPECT_GT(Order::CalculateRegularPrice(), 0.f);
    // Prepared a second time on purpose: the new model has to replace the old one, not stand
    // beside it. The frame lets the replaced copy go before counting.
    Prepare(OrderType::RegularOrder);
    Frames(1);
    EXPECT_EQ(Models(Ui->MainMenu.OrderModelPivot), 1);
}

TEST_F(OrderViewsTest, TheSpecialOrderShowsItsSpecialPriceAndOneModel) {
    OrderView& view = *Ui->SpecialOrderViewComponent();
    Prepare(OrderType::SpecialOrder);
    EXPECT_EQ(TextOf(view.OrderNumberText), Number());
    EXPECT_EQ(TextOf(view.PriceText), OrderView::PriceLabel(Order::CalculateSpecialOrderPrice()));
    // The special order has to pay more than the regular one, otherwise taking it would bring the
    // player nothing extra.
    EXPECT_GT(Order::CalculateSpecialOrderPrice(), Order::CalculateRegularPrice());
    Prepare(OrderType::SpecialOrder);
    Frames(1);
    ASSERT_EQ(Models(view.ModelPivot), 1);
    // Takes the first child that is not being destroyed, since the first preparation's model may
    // have stood in the same pivot.
    MeshUnion* model =
        OrderView::FirstLiveChild(*view.ModelPivot)->gameObject().GetComponent<MeshUnion>();
    EXPECT_TRUE(model->PrepareForColoringAtStart);
    EXPECT_EQ(model->transform().LocalPosition(), Vector3(1.f, -150.f, -10.f));
    EXPECT_EQ(model->transform().LocalScale(), Vector3(1500.f, 1500.f, 1.f));
}

// The model spot and the number text are optional. PrepareView is called directly with both
// missing, and the price must still be filled in, so neither null may end the method early.
TEST_F(OrderViewsTest, TheSpecialOrderShowsItsPriceWithoutModelSpotOrNumber) {
    OrderView& view = *Ui->SpecialOrderViewComponent();
    view.ModelPivot = nullptr;
    view.OrderNumberText = nullptr;
    view.PrepareView();
    EXPECT_EQ(TextOf(view.PriceText), OrderView::PriceLabel(Order::CalculateSpecialOrderPrice()));
}

// This price is the order's plain number and does not go through PriceLabel as the other views'
// prices do.
TEST_F(OrderViewsTest, TheSpecialOfferShowsItsFixedPrice) {
    Prepare(OrderType::SpecialOffer);
    EXPECT_EQ(TextOf(Ui->SpecialOfferViewComponent()->PriceText),
              std::to_string(OrderOf(OrderType::SpecialOffer)->FixedPrice));
}

// The regular price appears twice, as the offer on the first page and as the previous price beside
// the new bid on the second. Both pages are filled at once, but only the first page's buttons are
// visible.
TEST_F(OrderViewsTest, TheAuctionOpensOnTheRegularPageWithBothPrices) {
    Prepare(OrderType::Auction);
    AuctionView& view = Auction();
    const std::string regular = OrderView::PriceLabel(Order::CalculateRegularPrice());
    EXPECT_EQ(TextOf(view.PriceRegular), regular);
    EXPECT_EQ(TextOf(view.PriceAuctionPrevious), regular);
    EXPECT_EQ(TextOf(view.PriceAuctionNew), OrderView::PriceLabel(Order::CalculateAuctionPrice()));
    EXPECT_EQ(TextOf(view.OrderNumberRegular), Number());
    EXPECT_EQ(TextOf(view.OrderNumberAuction), Number());
    EXPECT_TRUE(view.IsRegularPage());
    EXPECT_TRUE(Shown(&view.AcceptRegularButton->gameObject()));
    EXPECT_TRUE(Shown(&view.CheckBetterOffer->gameObject()));
    EXPECT_FALSE(Shown(&view.AcceptAuctionButton->gameObject()));
    EXPECT_FALSE(Shown(&view.CheckOffer->gameObject()));
}

// Destroyed models stay until the frame ends, so repeated calls within one frame meet children
// that are already on their way out. Each call must still retire the live copy, or a page would
// end up with two.
TEST_F(OrderViewsTest, TheAuctionPreparedTwiceKeepsOneModelPerPage) {
    AuctionView& view = Auction();
    view.PrepareView();
    view.PrepareView();
    view.PrepareView();  // a third time in the same frame, before the first copies are gone
    Frames(1);
    EXPECT_EQ(Models(view.ModelParentRegular), 1);
    EXPECT_EQ(Models(view.ModelParentAuction), 1);
}

// Follows the handshake with the customers. A tap changes the page, hides the view and sends the
// new state, and the view returns only on the event without payload.
TEST_F(OrderViewsTest, TheAuctionsPagesSwitchWithTheCustomersAndComeBackWhenTheyAreDone) {
    Prepare(OrderType::Auction);
    AuctionView& view = Auction();
    Tap(ScreensContent::AuctionCheckBetterOfferButtonName);
    EXPECT_FALSE(view.IsRegularPage());
    EXPECT_FALSE(Shown(view.ViewParent)) << "hidden while the customers act";
    EXPECT_EQ(Recorder->AuctionStates, std::vector<int>{1});

    // The production manager's event without payload: the customers are done.
    GEMP::Emit(Events::AuctionViewChangeState);
    EXPECT_TRUE(Shown(view.ViewParent));
    EXPECT_TRUE(Shown(&view.AcceptAuctionButton->gameObject()));
    EXPECT_FALSE(Shown(&view.AcceptRegularButton->gameObject()));

    Tap(ScreensContent::AuctionCheckOfferButtonName);
    EXPECT_TRUE(view.IsRegularPage());
    // The recorder writes -1 for the event without payload, so the list reads: turn to the bid,
    // customers done, turn back.
    EXPECT_EQ(Recorder->AuctionStates, (std::vector<int>{1, -1, 0}));
    EXPECT_FALSE(Shown(view.ViewParent)) << "the view's own page change does not bring it back";
}

// The button that accepts the regular price sends the cancel event, because taking the regular
// offer means declining the auction. The order flow then starts a regular production by itself.
TEST_F(OrderViewsTest, DecliningAnAuctionForTheRegularOfferCancelsItAndHidesTheViews) {
    Prepare(OrderType::Auction);
    Tap(ScreensContent::AuctionAcceptRegularButtonName);
    EXPECT_EQ(Recorder->Seen, std::vector<std::string>{"cancel"});
    for (GameObject* view : {Ui->SpecailOrderView, Ui->AuctionView, Ui->SpecialOfferView}) {
        EXPECT_FALSE(view->ActiveSelf()) << view->Name();
    }
    ASSERT_EQ(Recorder->Sounds.size(), 1u);
    EXPECT_EQ(Recorder->Sounds[0].SoundEffect, SoundEffect::UI_Click);
}

// One tap and its result: the order type, the button, the single event expected in Recorder, and
// whether the special offer's view is still active.
struct ButtonCase {
    OrderType Type;
    const char* Button;
    const char* Sent;
    bool OfferStays;  // the special offer's view is still up afterwards
};

class OrderButtons : public OrderViewsTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(OrderButtons, SendTheirChoiceToTheOrderFlow) {
    const ButtonCase c = GetParam();
    Prepare(c.Type);
    Tap(c.Button);
    // Comparing the whole list also proves that the tap sent its choice once and nothing else with
    // it.
    EXPECT_EQ(Recorder->Seen, std::vector<std::string>{c.Sent}) << c.Button;
    EXPECT_EQ(Ui->SpecialOfferView->ActiveSelf(), c.OfferStays) << c.Button;
}

// Both answers to a special offer hide its view at once, accepting included. The view comes back
// only if the advertisement ends without payment.
INSTANTIATE_TEST_SUITE_P(
    Choices, OrderButtons,
    ::testing::Values(ButtonCase{OrderType::SpecialOrder,
                                 ScreensContent::SpecialOrderAcceptButtonName, "accept", false},
                      ButtonCase{OrderType::SpecialOrder,
                                 ScreensContent::SpecialOrderCancelButtonName, "cancel", false},
                      ButtonCase{OrderType::Auction, ScreensContent::AuctionAcceptRegularButtonName,
                                 "cancel", false},
                      ButtonCase{OrderType::SpecialOffer,
                                 ScreensContent::SpecialOfferAcceptButtonName, "accept", false},
                      ButtonCase{OrderType::SpecialOffer,
                                 ScreensContent::SpecialOfferCancelButtonName, "cancel", false}));

// The availability event follows a failed and a watched advertisement alike, so it cannot tell
// them apart. The view returns on it as long as the offer is unpaid, and the money particle marks
// the offer as paid.
TEST_F(OrderViewsTest, ASpecialOfferWhoseAdvertisementEndsUnpaidComesBackAndAPaidOneStaysAway) {
    Prepare(OrderType::SpecialOffer);
    Tap(ScreensContent::SpecialOfferAcceptButtonName);
    EXPECT_FALSE(Ui->SpecialOfferView->ActiveSelf());
    // Refused, failed or closed early: the advertisement ends with the availability and the
    // failure event, and the order is still the offer.
    GEMP::Emit(Events::ADRewardedAvailabilityEvent);
    EXPECT_TRUE(Ui->SpecialOfferView->ActiveSelf()) << "the player can take or decline it again";

    Tap(ScreensContent::SpecialOfferAcceptButtonName);
    GEMP::Emit(Events::ADRewardedAvailabilityEvent);  // watched: the availability, then the payout
    // The payout comes after the availability event, which may already have brought the view back,
    // so the payout itself has to leave it hidden.
    GEMP::Emit(Events::PlayMoneyParticle);
    EXPECT_FALSE(Ui->SpecialOfferView->ActiveSelf());
    GEMP::Emit(Events::ADRewardedAvailabilityEvent);  // closed after finishing
    EXPECT_FALSE(Ui->SpecialOfferView->ActiveSelf()) << "a paid offer is not offered again";
    EXPECT_TRUE(Ui->MoneyParticle->IsPlaying());
}

// The accept button of the second page is reachable only after the page has turned and the
// customers are done, so the test plays their event before tapping.
TEST_F(OrderViewsTest, AcceptingTheAuctionOfferAsksForItFromTheAuctionPage) {
    Prepare(OrderType::Auction);
    Tap(ScreensContent::AuctionCheckBetterOfferButtonName);
    GEMP::Emit(Events::AuctionViewChangeState);
    Tap(ScreensContent::AuctionAcceptAuctionButtonName);
    EXPECT_EQ(Recorder->Seen, std::vector<std::string>{"accept"});
    // Unlike the special offer, the auction's view does not hide on accept.
    EXPECT_TRUE(Ui->AuctionView->ActiveSelf())
        << "the auction stays up until its advertisement ends";
}

}  // namespace
