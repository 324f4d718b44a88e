// The income-while-away dialog on the game's screens, with the upgrade manager that pays it:
// the time label, which collect buttons it offers, collecting plainly and multiplied (paid
// once, whatever the advertisement did), and the tutorial keeping it shut.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CompleteAndPanelTestSupport.h"
#include "content/OfflineIncomeContent.h"
#include "data/UpgradeManager.h"
#include "platform/Clock.h"
#include "production/ImageFade.h"
#include "services/ADManager.h"
#include "ui/OfflineIncomeView.h"

namespace {

using ViewTest::AdService;

constexpr int64_t Now = 1'800'000'000;

// Interval 300 s and 2 money per interval in the shipped catalogue: an hour away pays 24.
class OfflineIncomeViewTest : public ViewTest::ViewFixture {
protected:
    void SetUp() override {
        Clock::SetSource([this] { return ClockNow; });
        ViewFixture::SetUp();
    }
    void TearDown() override {
        ViewFixture::TearDown();
        Clock::SetSource(nullptr);
    }
    void BeforeFirstFrame() override { View = &OfflineIncomeContent::Build(*Ui); }

    // The upgrade manager starts as it does after loading, with the player away `seconds`.
    void ReturnAfter(int64_t seconds) {
        DataManager::PlayerData().ExitTime = ClockNow - seconds;
        GetWorld().CreateGameObject("UpgradeManager").AddComponent<UpgradeManager>();
        Frames(1);
    }
    AdService& AddAdService(AdService::Answer answer) {
        AdService& ads = GetWorld().CreateGameObject("Ads").AddComponent<AdService>();
        ads.Outcome = answer;
        return ads;
    }
    bool Open() const { return View->gameObject().ActiveInHierarchy(); }
    static bool Shown(const Button* button) { return button->gameObject().ActiveInHierarchy(); }
    static bool Usable(const Button* button) { return Shown(button) && button->Interactable(); }

    int64_t ClockNow = Now;
    OfflineIncomeView* View = nullptr;
};

TEST(OfflineIncomeTimeLabel, ShowsDaysHoursAndMinutesThatAreNotZero) {
    struct Case {
        int Seconds;
        const char* Text;
    };
    for (const Case& c :
         {Case{0, ""}, Case{59, ""}, Case{59 * 60, "59m"}, Case{3600, "1h "}, Case{5400, "1h 30m"},
          Case{90000, "1d 1h "}, Case{172800, "2d "}, Case{86400 + 60, "1d 1m"}}) {
        EXPECT_EQ(OfflineIncomeView::TimeLabel(c.Seconds), c.Text) << c.Seconds;
    }
}

TEST_F(OfflineIncomeViewTest, AnHourAwayOpensTheDialogWithTheTimeAndTheMoneyOverEverything) {
    GEMP::Emit(Events::ShowStartScreen);
    ReturnAfter(3600 + 100);
    ASSERT_TRUE(Open());
    EXPECT_EQ(View->TimeText->GetText(), "1h ");
    EXPECT_EQ(Ui->transform()
                  .Find("OfflineIncomeView/OfflineIncomeCard/OfflineAmount/OfflineCoins")
                  ->gameObject()
                  .GetComponent<Text>()
                  ->GetText(),
              "24");
    EXPECT_TRUE(Ui->ColorBackground->isShowNow);
    // No advertisement loaded: only the plain collect.
    EXPECT_TRUE(Usable(View->Collect));
    EXPECT_FALSE(Shown(View->CollectWithAD));
    EXPECT_FALSE(Shown(View->CollectWithoutAD));
    // The backdrop takes the touches meant for the menu behind it.
    const int before = static_cast<int>(Ui->CurrentInterface());
    Tap(*Ui->MainMenu.CollectionButton);
    EXPECT_EQ(static_cast<int>(Ui->CurrentInterface()), before);
    // A screen change behind it keeps the backdrop.
    GEMP::Emit(Events::ShowStartScreen);
    EXPECT_TRUE(Ui->ColorBackground->isShowNow);
}

struct CollectCase {
    const char* Name;
    bool Loaded;  // a rewarded advertisement is loaded when the dialog opens
    const char* Button;
    AdService::Answer Answer;
    int Multiplier;  // of the plain income
    int RewardedRequests;
};

class OfflineCollect : public OfflineIncomeViewTest,
                       public ::testing::WithParamInterface<CollectCase> {};

TEST_P(OfflineCollect, PaysOnceAndClosesTheDialog) {
    const CollectCase& c = GetParam();
    AdService& ads = AddAdService(c.Answer);
    Sdk.RewardedLoaded = c.Loaded;
    const int before = Money();
    ReturnAfter(3600);
    ASSERT_TRUE(Open());

    Button* button = Ui->transform()
                         .Find(std::string("OfflineIncomeView/OfflineIncomeCard/") + c.Button)
                         ->gameObject()
                         .GetComponent<Button>();
    ASSERT_TRUE(Usable(button));
    Tap(*button);
    // Locked at once, while the money effect plays.
    EXPECT_FALSE(View->Collect->Interactable());
    EXPECT_FALSE(View->CollectWithAD->Interactable());
    EXPECT_FALSE(View->CollectWithoutAD->Interactable());
    EXPECT_EQ(Money(), before);
    Seconds(1.5f);

    EXPECT_EQ(Money(), before + 24 * c.Multiplier);
    EXPECT_EQ(ads.RewardedRequests, c.RewardedRequests);
    EXPECT_FALSE(Open());
    EXPECT_FALSE(Ui->ColorBackground->isShowNow);
    EXPECT_EQ(DataManager::PlayerData().OfflinePeriodCount, 0);
    // Nothing more to collect, however often it is asked for.
    GEMP::Emit(Events::CollectOfflineIncome, std::make_shared<CollectOfflineIncome_Message>(1));
    EXPECT_EQ(Money(), before + 24 * c.Multiplier);
    EXPECT_TRUE(View->Collect->Interactable());  // ready for a later opening
}

INSTANTIATE_TEST_SUITE_P(
    Ways, OfflineCollect,
    ::testing::Values(
        CollectCase{"Plainly", false, OfflineIncomeView::CollectName, AdService::Answer::Complete,
                    1, 0},
        CollectCase{"DecliningTheAdvertisement", true, OfflineIncomeView::CollectWithoutADName,
                    AdService::Answer::Complete, 1, 0},
        CollectCase{"DoubledAfterTheAdvertisement", true, OfflineIncomeView::CollectWithADName,
                    AdService::Answer::Complete, 2, 1},
        CollectCase{"PlainlyWhenTheAdvertisementFails", true, OfflineIncomeView::CollectWithADName,
                    AdService::Answer::Fail, 1, 1}),
    [](const ::testing::TestParamInfo<CollectCase>& info) { return std::string(info.param.Name); });

TEST_F(OfflineIncomeViewTest, OffersTheAdvertisementOnlyWithTheSwitchOnAndOneLoaded) {
    Sdk.RewardedLoaded = true;
    ReturnAfter(3600);
    ASSERT_TRUE(Open());
    EXPECT_TRUE(Shown(View->CollectWithAD));
    EXPECT_TRUE(Shown(View->CollectWithoutAD));
    EXPECT_FALSE(Shown(View->Collect));

    // Used up elsewhere while the dialog is open: the plain collect comes instead.
    Sdk.RewardedLoaded = false;
    GEMP::Emit(Events::ADRewardedAvailabilityEvent);
    EXPECT_TRUE(Shown(View->Collect));
    EXPECT_FALSE(Shown(View->CollectWithAD));

    // Loaded again, but the remote switch is off.
    Sdk.RewardedLoaded = true;
    ASSERT_TRUE(DataManager::NetworkData().ParseUpdate(R"({"NP": [{"P": 7, "V": 0}]})"));
    GEMP::Emit(Events::ADRewardedAvailabilityEvent);
    EXPECT_TRUE(Shown(View->Collect));
    EXPECT_FALSE(Shown(View->CollectWithAD));
    EXPECT_FALSE(Shown(View->CollectWithoutAD));
}

TEST_F(OfflineIncomeViewTest, ARefusedAdvertisementStillPaysThePlainIncome) {
    // The game's own advertising controller; the video expires between the offer and the press.
    GetWorld().CreateGameObject("ADManager").AddComponent<ADManager>();
    Sdk.RewardedLoaded = true;
    const int before = Money();
    ReturnAfter(3600);
    ASSERT_TRUE(Usable(View->CollectWithAD));
    Sdk.RewardedLoaded = false;
    Tap(*View->CollectWithAD);
    Seconds(1.5f);
    EXPECT_EQ(Money(), before + 24);
    EXPECT_FALSE(Open());
}

TEST_F(OfflineIncomeViewTest, WithNothingToShowAdvertisementsTheDoubleButtonCollectsPlainly) {
    Sdk.RewardedLoaded = true;  // offered, but no advertising controller answers
    const int before = Money();
    ReturnAfter(3600);
    Tap(*View->CollectWithAD);
    Seconds(1.5f);
    EXPECT_EQ(Money(), before + 24);
    EXPECT_FALSE(Open());
}

TEST_F(OfflineIncomeViewTest, TheTutorialKeepsTheDialogShutAndTheIncomeWaiting) {
    SetTutorial(true);
    ReturnAfter(3600);
    EXPECT_FALSE(Open());
    EXPECT_EQ(DataManager::PlayerData().OfflinePeriodCount, 12);
}

}  // namespace
