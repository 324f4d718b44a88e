// The order-complete screen, built from its content and played through its own animations:
// the star chain toward the next shape (an unlock on the first of three stars, an unlock on the
// last star), the three ways of collecting the reward, and the collect buttons coming back
// after a rewarded advertisement that did not complete.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CompleteAndPanelTestSupport.h"
#include "content/CompleteScreenContent.h"
#include "platform/Animator.h"
#include "platform/ParticleSystem.h"
#include "services/ADManager.h"
#include "ui/CompleteView.h"

namespace {

using ViewTest::AdService;

class CompleteViewTest : public ViewTest::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        if (HasFatalFailure()) return;
        View = Complete;
    }

    // A finished copy of catalogue object 0, blown well enough for `stars`, stored in the
    // collection; then the screen is built and shown for it, as at the end of production.
    void FinishOrder(int stars) {
        std::shared_ptr<ConstructableObject> record =
            (*DataManager::BaseData().ConstructableObjects.Find(0))->Clone();
        const float size = stars == 3 ? 0.f : stars == 2 ? 0.3f : 0.6f;
        for (auto& part : record->Parts) part->Size = size;
        record->SaveModelToCollection();
        GEMP::Emit(Events::AddNewObjectToCollection,
                   std::make_shared<AddNewObjectToCollection_Message>(record->Id));
        GEMP::Emit(Events::ShowCompleteScreen);
    }
    // Coins in the controller's money effect, in bursts of 25.
    int MoneyEffectBurst() const { return Ui->MoneyParticle->Emission.Bursts.at(0).Count / 25; }

    static bool Shown(const Button* button) {
        return button && button->gameObject().ActiveInHierarchy();
    }
    static bool Usable(const Button* button) { return Shown(button) && button->Interactable(); }
    int RewardState() const { return View->NextShapeRewardCountAnimator->GetInteger("State"); }
    bool AnyCollectShown() const {
        return Shown(View->CompleteButton) || Shown(View->CompleteWithADButton);
    }

    AdService& AddAdService(AdService::Answer answer) {
        AdService& ads = GetWorld().CreateGameObject("Ads").AddComponent<AdService>();
        ads.Outcome = answer;
        return ads;
    }

    CompleteView* View = nullptr;
};

// --- the star chain ------------------------------------------------------------------------

TEST_F(CompleteViewTest, UnlocksTheNextShapeWithTheFirstOfThreeStarsAndKeepsTheRestForTheNextBar) {
    PlayerPrefsDataObject& player = DataManager::PlayerData();
    ASSERT_EQ(player.LockedShape.front().StarsToUnlock, 3);
    const int shape = player.LockedShape.front().Id;
    const int nextShapeStars = player.LockedShape[1].StarsToUnlock;
    player.CurrentStarCount = 2;

    FinishOrder(3);
    ASSERT_TRUE(RunUntil([&] { return View->IsNewShapeUnlocked(); }, 15.f));

    EXPECT_EQ(Log->AnimationIds(AnimationEvents::CompleteViewStarAnmationSound),
              (std::vector<int>{1, 2, 3, 6, -1}));
    EXPECT_EQ(Log->AnimationIds(AnimationEvents::CompleteViewStarAnimation), std::vector<int>{0});
    EXPECT_EQ(View->CurrentOrderStarCount(), 2);
    EXPECT_EQ(player.CurrentStarCount, 0);
    EXPECT_NE(std::find(player.OwnedShapes.begin(), player.OwnedShapes.end(), shape),
              player.OwnedShapes.end());
    EXPECT_NE(player.LockedShape.front().Id, shape);
    EXPECT_EQ(View->CompleteTitleText->GetText(), "Shape\nunlocked!");
    EXPECT_EQ(RewardState(), 2);

    // The window waits for the player: no star flies on and no collect button comes.
    Seconds(5.f);
    EXPECT_FALSE(AnyCollectShown());
    EXPECT_EQ(Log->AnimationIds(AnimationEvents::CompleteViewStarAnimation).size(), 1u);
    ASSERT_TRUE(Usable(View->CloseNewShapeButton));

    Tap(*View->CloseNewShapeButton);
    EXPECT_FALSE(View->IsNewShapeUnlocked());
    EXPECT_EQ(player.CurrentStarCount, 2);
    EXPECT_EQ(View->NextShapeText->GetText(), "2/" + std::to_string(nextShapeStars));
    EXPECT_FLOAT_EQ(View->NextShapeSlider->Value(), 2.f * View->SliderSteps());
    EXPECT_FLOAT_EQ(View->NextShapeSlider->MaxValue(),
                    static_cast<float>(nextShapeStars * View->SliderSteps()));
    EXPECT_EQ(RewardState(), 1);
    EXPECT_TRUE(RunUntil([&] { return Usable(View->CompleteButton); }, 3.f));

    // What the window credited is what the next launch finds.
    DataManager::Reset();
    EXPECT_EQ(DataManager::PlayerData().CurrentStarCount, 2);
}

TEST_F(CompleteViewTest, AnUnlockByTheLastStarHoldsTheButtonsUntilTheWindowCloses) {
    PlayerPrefsDataObject& player = DataManager::PlayerData();
    player.CurrentStarCount = player.LockedShape.front().StarsToUnlock - 1;

    FinishOrder(1);
    ASSERT_TRUE(RunUntil([&] { return View->IsNewShapeUnlocked(); }, 15.f));
    EXPECT_EQ(Log->AnimationIds(AnimationEvents::CompleteViewStarAnmationSound),
              (std::vector<int>{1, 4, -1}));
    EXPECT_EQ(View->CurrentOrderStarCount(), 0);

    Seconds(6.f);
    EXPECT_FALSE(AnyCollectShown());

    Tap(*View->CloseNewShapeButton);
    EXPECT_EQ(player.CurrentStarCount, 0);
    EXPECT_TRUE(RunUntil([&] { return Usable(View->CompleteButton); }, 3.f));
    EXPECT_FALSE(Shown(View->CompleteWithADButton));
}

// --- collecting ----------------------------------------------------------------------------

struct CollectCase {
    const char* Name;
    bool RewardedLoaded;
    const char* Button;
    AdService::Answer Answer;
    int Multiplier;  // of the reward, and of the money effect
    bool Rewarded;   // a rewarded request, else an interstitial one
};

class CollectTest : public CompleteViewTest, public ::testing::WithParamInterface<CollectCase> {};

TEST_P(CollectTest, CreditsTheRewardExactlyOnceThenRestarts) {
    const CollectCase& c = GetParam();
    AdService& ads = AddAdService(c.Answer);
    Sdk.RewardedLoaded = c.RewardedLoaded;
    const int before = Money();

    FinishOrder(2);  // two stars: no shape is unlocked on the way
    Button* button = c.Button == std::string(CompleteView::CompleteButtonName)
                         ? View->CompleteButton
                     : c.Button == std::string(CompleteView::CompleteWithADButtonName)
                         ? View->CompleteWithADButton
                         : View->CompleteWithoutADButton;
    ASSERT_TRUE(RunUntil([&] { return Usable(button); }, 20.f));
    const int reward = View->LastOrderReward().Count;
    ASSERT_GT(reward, 0);
    EXPECT_EQ(View->CompleteRewardText->GetText(), "+" + std::to_string(reward));

    Tap(*button);
    EXPECT_FALSE(button->Interactable());
    Seconds(1.f);  // the money effect plays before the request
    EXPECT_EQ(ads.RewardedRequests + ads.InterstitialRequests, 0);
    EXPECT_EQ(Money(), before);
    Seconds(1.f);

    EXPECT_EQ(ads.RewardedRequests, c.Rewarded ? 1 : 0);
    EXPECT_EQ(ads.InterstitialRequests, c.Rewarded ? 0 : 1);
    EXPECT_EQ(Money(), before + reward * c.Multiplier);
    EXPECT_EQ(Log->Restarts, 1);
    EXPECT_EQ(MoneyEffectBurst(), c.Multiplier);
    EXPECT_EQ(Ui->LastClickedPosition(), button->transform().Position());
    const AnalyticsType collected = c.Rewarded ? AnalyticsType::OrderRewardCollectIncreased
                                               : AnalyticsType::OrderRewardCollectNormal;
    EXPECT_EQ(std::count(Log->Analytics.begin(), Log->Analytics.end(), collected), 1);

    // A late answer, before or after the restart clears the screen, pays nothing more.
    GEMP::Emit(Events::CollectOrderReward,
               std::make_shared<CollectOrderReward_Message>(View->LastOrderReward(), true));
    GEMP::Emit(Events::GlobalDestroy);
    GEMP::Emit(Events::CollectOrderReward,
               std::make_shared<CollectOrderReward_Message>(View->LastOrderReward(), false));
    Seconds(2.f);
    EXPECT_EQ(Money(), before + reward * c.Multiplier);
    EXPECT_EQ(Log->Restarts, 1);
    EXPECT_FALSE(AnyCollectShown());
    EXPECT_TRUE(View->CompleteButton->Interactable());
    EXPECT_EQ(View->CompleteProductionObject(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    ThreeWays, CollectTest,
    ::testing::Values(
        CollectCase{"Plainly", false, CompleteView::CompleteButtonName, AdService::Answer::Complete,
                    1, false},
        CollectCase{"PlainlyAfterAFailedInterstitial", false, CompleteView::CompleteButtonName,
                    AdService::Answer::Fail, 1, false},
        CollectCase{"DecliningTheAdvertisement", true, CompleteView::CompleteWithoutADButtonName,
                    AdService::Answer::Complete, 1, false},
        CollectCase{"MultipliedAfterARewardedAdvertisement", true,
                    CompleteView::CompleteWithADButtonName, AdService::Answer::Complete, 5, true}),
    [](const ::testing::TestParamInfo<CollectCase>& info) { return std::string(info.param.Name); });

TEST_F(CompleteViewTest, AFailedRewardedAdvertisementGivesTheCollectButtonsBack) {
    AdService& ads = AddAdService(AdService::Answer::Fail);
    Sdk.RewardedLoaded = true;
    const int before = Money();
    FinishOrder(2);
    ASSERT_TRUE(RunUntil([&] { return Usable(View->CompleteWithoutADButton); }, 20.f));

    Tap(*View->CompleteWithADButton);
    EXPECT_FALSE(View->CompleteWithoutADButton->Interactable());
    Seconds(1.5f);
    ASSERT_EQ(ads.RewardedRequests, 1);
    EXPECT_EQ(Money(), before);
    EXPECT_EQ(Log->Restarts, 0);
    // Still loaded: both offers again.
    EXPECT_TRUE(Usable(View->CompleteWithADButton));
    EXPECT_TRUE(Usable(View->CompleteWithoutADButton));

    // Gone meanwhile: the plain collect is offered instead.
    Sdk.RewardedLoaded = false;
    Tap(*View->CompleteWithADButton);
    Seconds(1.5f);
    EXPECT_FALSE(Shown(View->CompleteWithADButton));
    EXPECT_FALSE(Shown(View->CompleteWithoutADButton));
    ASSERT_TRUE(Usable(View->CompleteButton));

    ads.Outcome = AdService::Answer::Complete;
    Tap(*View->CompleteButton);
    Seconds(1.5f);
    EXPECT_EQ(Money(), before + View->LastOrderReward().Count);
    EXPECT_EQ(Log->Restarts, 1);
}

TEST_F(CompleteViewTest, ARewardedAdvertisementThatIsNoLongerLoadedGivesTheButtonsBack) {
    // The game's own advertising controller, on an SDK whose rewarded video expires between the
    // offer and the press.
    GetWorld().CreateGameObject("ADManager").AddComponent<ADManager>();
    Sdk.RewardedLoaded = true;
    const int before = Money();
    FinishOrder(2);
    ASSERT_TRUE(RunUntil([&] { return Usable(View->CompleteWithADButton); }, 20.f));

    Sdk.RewardedLoaded = false;
    Tap(*View->CompleteWithADButton);
    Seconds(1.5f);
    EXPECT_EQ(Money(), before);
    EXPECT_EQ(Log->Restarts, 0);
    ASSERT_TRUE(Usable(View->CompleteButton));

    Tap(*View->CompleteButton);  // the interstitial is paced away: paid on the next frame
    Seconds(1.5f);
    EXPECT_EQ(Money(), before + View->LastOrderReward().Count);
    EXPECT_EQ(Log->Restarts, 1);
}

}  // namespace
