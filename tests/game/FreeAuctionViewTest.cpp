// The free-auction view, built from its content and played through the pointer: which lots it
// offers and in what order, the advertisement lot, the same offer on reopening, the confirm that
// starts production, and the empty offer.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ScreensTestScene.h"
#include "content/ShelvesContent.h"
#include "core/Utills.h"
#include "data/UtillsRewards.h"
#include "ui/FreeAuctionView.h"

namespace {

using ScreensTest::ScreensFixture;

// Plays the free-auction view through a real scene: the view is built before the first frame,
// opened with a ShowFreeAuction event and tapped at the screen centre of its lots. Its texts,
// buttons and lot order are then compared with values worked out from DataManager. Chosen sits on
// the GEMP bus and keeps what the confirm buttons send out, so a test can tell a started
// production from a refused one. The offer is held by the view between openings, so a test that
// changes what is on sale after start-up has to call UpdateModels before it opens.
struct Chosen : ISetAuctionModel, IADRewardedShow {
    std::vector<SetAuctionModel_Message> Models;
    int AdRequests = 0;
    void I_SetAuctionModel(const std::shared_ptr<SetAuctionModel_Message>& m) override {
        // Stored by value, so the checks do not depend on the sender's message object.
        Models.push_back(*m);
    }
    void I_ADRewardedShow(const std::shared_ptr<ADRewardedShow_Message>&) override { ++AdRequests; }
};

class FreeAuctionViewTest : public ScreensFixture {
protected:
    void BeforeFirstFrame() override {
        View = ShelvesContent::BuildFreeAuctionView(*Ui);
        GEMP::AddAllInterfaceListeners(&Heard);
    }
    void TearDown() override {
        // The bus holds a plain pointer to a fixture member, so it is removed before the fixture
        // goes away.
        GEMP::RemoveAllInterfaceListeners(&Heard);
        ScreensFixture::TearDown();
    }
    void Open(int shelf) {
        GEMP::Emit(Events::ShowFreeAuction, std::make_shared<ShowFreeAuction_Message>(shelf));
        Frames(2);
    }
    void OnSale(const std::vector<int>& models) {
        for (int model : models) {
            // Keyed by model id; the second argument wraps at six, so model 5 gives 5 and model 6
            // would give 0.
            DataManager::PlayerData().AuctionModelsData.Set(
                model, AuctionModelData(0, model % 6, model, 0));
        }
    }
    void TapLot(int index) {
        // A failed ASSERT leaves just this helper: the calling test carries on without the tap.
        // The index must not be negative, as only the upper end is checked.
        ASSERT_LT(index, static_cast<int>(View->Lots().size()));
        // The tap point is read from the lot's RectTransform, so the canvas is rebuilt first to
        // have the current layout.
        Canvas::RebuildAll(Scene);
        Backend.Pointer().Tap(View->Lots()[static_cast<size_t>(index)]
                                  ->gameObject()
                                  .GetComponent<RectTransform>()
                                  ->ScreenCenter());
        PlayScript();
    }
    static float BaseReward(int model) {
        // Find gives a pointer to a shared pointer, hence the double dereference. There is no null
        // check, so the model must be in the catalogue.
        return Utills::CalculateReward(**DataManager::BaseData().ConstructableObjects.Find(model));
    }

    FreeAuctionView* View = nullptr;
    Chosen Heard;
};

TEST_F(FreeAuctionViewTest, LotsGoCheapestFirstAndTheLastOneIsForAnAdvertisement) {
    Open(0);
    const std::vector<int> ids = View->OfferedModelIds();
    // Six objects less model 0 leave five candidates, so a count of four also shows the cap on the
    // offer.
    ASSERT_EQ(ids.size(), 4u) << "six objects can be made; the model chosen last (0) is left out";
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 0), 0);
    // Neighbours may have equal rewards. The order is by base reward, before any tier coefficient.
    for (size_t i = 1; i < ids.size(); ++i) EXPECT_LE(BaseReward(ids[i - 1]), BaseReward(ids[i]));
    for (FreeAuctionLot* lot : View->Lots()) EXPECT_EQ(lot->IsFree(), lot->Id != 3) << lot->Id;
    EXPECT_TRUE(Shown(Object(ShelvesContent::CreateButtonName)));
    EXPECT_FALSE(Shown(Object(ShelvesContent::ADCreateButtonName)));
}

TEST_F(FreeAuctionViewTest, EachLotSellsUnderTheSaleTierOfItsPlace) {
    Open(0);
    const auto& tiers = DataManager::BaseData().AuctionTiersList;
    // The selection moves both down and up, and ends on the advertisement lot, where the two
    // confirm buttons swap.
    for (int lot : {2, 0, 3}) {
        TapLot(lot);
        EXPECT_EQ(View->SelectedLotIndex(), lot);
        // Tiers go by the place in the row, not by the model: lot 2 uses tiers[2] whichever object
        // it holds.
        EXPECT_EQ(View->Time->GetText(), Utills::CastSecondsToString(tiers[lot]->SaleTime));
        const int model = View->OfferedModelIds()[static_cast<size_t>(lot)];
        // The shown reward is rounded up: a base of 10 with a coefficient of 1.25 gives 12.5 and
        // reads "13$".
        const float reward = BaseReward(model) * tiers[lot]->RewardCoef;  // revenue level 0
        EXPECT_EQ(View->Reward->GetText(),
                  std::to_string(static_cast<int>(std::ceil(reward))) + "$");
        EXPECT_EQ(Shown(Object(ShelvesContent::ADCreateButtonName)), lot == 3);
        EXPECT_EQ(Shown(Object(ShelvesContent::CreateButtonName)), lot != 3);
        for (FreeAuctionLot* cell : View->Lots())
            EXPECT_EQ(cell->Stroke->gameObject().ActiveSelf(), cell->Id == lot);
    }
}

struct OfferCase {
    const char* Name;
    std::vector<int> OwnedShapes;
    std::vector<int> OnSale;
    size_t Lots;
};

// The first offer after start-up, which also leaves out model 0 (nothing selected yet).
class Offers : public FreeAuctionViewTest, public ::testing::WithParamInterface<OfferCase> {
protected:
    void BeforeFirstFrame() override {
        // The base builds the view first; the profile is changed after that but before a frame
        // runs, so the expected offer has to reflect this data.
        FreeAuctionViewTest::BeforeFirstFrame();
        DataManager::PlayerData().OwnedShapes = GetParam().OwnedShapes;
        OnSale(GetParam().OnSale);
    }
};

TEST_P(Offers, HoldUpToFourLotsOfWhatIsNotOnSale) {
    const OfferCase& c = GetParam();
    const std::vector<int> ids = View->OfferedModelIds();
    ASSERT_EQ(ids.size(), c.Lots);
    for (int sold : c.OnSale) EXPECT_EQ(std::count(ids.begin(), ids.end(), sold), 0) << sold;
    // The last lot needs an advertisement whatever the size of the offer, so a single lot is not
    // free either.
    if (!ids.empty()) EXPECT_FALSE(View->Lots().back()->IsFree());
}

// In the first case 0 and 1 are on sale, which leaves 2, 3, 4 and 5.
INSTANTIATE_TEST_SUITE_P(
    Shapes, Offers,
    ::testing::Values(OfferCase{"SixMakeableTwoOnSale", {0, 1, 2}, {0, 1}, 4},
                      OfferCase{"ThreeMakeableNoneOnSale", {0, 1}, {}, 3},  // 1, 3, 4
                      OfferCase{"OneLeft", {0}, {}, 1}),                    // 3
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FreeAuctionViewTest, ReopeningOnAnotherShelfShowsTheSameLots) {
    Open(0);
    TapLot(1);
    const std::vector<int> first = View->OfferedModelIds();
    // Going through the start screen makes the second Open a real reopening.
    GEMP::Emit(Events::ShowStartScreen);
    Frames(2);
    Open(1);
    EXPECT_EQ(View->OfferedModelIds(), first);
    EXPECT_EQ(View->SelectedLotIndex(), 1);
    EXPECT_EQ(View->CurrentShelfId(), 1);
}

TEST_F(FreeAuctionViewTest, CreateStartsTheModelForTheShelfAndTheNextOfferLeavesItOut) {
    Open(1);
    TapLot(2);
    // Read before the confirm, because creating replaces the offer and index 2 may then hold
    // another model.
    const int model = View->OfferedModelIds()[2];
    Tap(ShelvesContent::CreateButtonName);
    ASSERT_EQ(Heard.Models.size(), 1u);
    EXPECT_EQ(Heard.Models[0].ModelId, model);
    EXPECT_EQ(Heard.Models[0].ShelfId, 1);
    EXPECT_EQ(Heard.Models[0].TierIndex, 2);
    EXPECT_EQ(Recorder->NextModels, std::vector<int>{model});
    EXPECT_EQ(Ui->CurrentOrderType(), OrderType::FreeAuction);
    // Read without reopening: the offer is already renewed once the confirm has been handled.
    const std::vector<int> next = View->OfferedModelIds();
    EXPECT_EQ(std::count(next.begin(), next.end(), model), 0);
}

TEST_F(FreeAuctionViewTest, WithNothingLeftToOfferNeitherConfirmShowsOrWorks) {
    OnSale({0, 1, 2, 3, 4, 5});
    // The offer made at start-up is kept, so putting the models on sale does not empty it until it
    // is made again.
    View->UpdateModels();
    Open(0);
    EXPECT_TRUE(View->Lots().empty());
    EXPECT_TRUE(Shown(Object("FreeAuctionEmpty")));
    EXPECT_FALSE(Shown(Object(ShelvesContent::CreateButtonName)));
    EXPECT_FALSE(Shown(Object(ShelvesContent::ADCreateButtonName)));
    GEMP::Emit(Events::StartAuctionGame);  // a stray advertisement completion
    EXPECT_TRUE(Heard.Models.empty());
    Tap(ShelvesContent::NoThanksButtonName);
    EXPECT_EQ(Ui->CurrentInterface(), UserInterface::Interfaces::START);
}

TEST_F(FreeAuctionViewTest, TheAdvertisementLotWithoutAnAdvertisementIsRefused) {
    Open(0);
    TapLot(3);
    Tap(ShelvesContent::ADCreateButtonName);
    // A refusal leaves no trace: no request goes out and no model is started or queued.
    EXPECT_EQ(Heard.AdRequests, 0);
    EXPECT_TRUE(Heard.Models.empty());
    EXPECT_TRUE(Recorder->NextModels.empty());
}

}  // namespace
