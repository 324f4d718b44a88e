// The main menu's upgrade panel in the game's screens, driven by the screen controller and
// pressed through the pointer: buying levels while affordable (the price rising 100, 150, 225,
// 338) and refusing when not, the advertisement asked for after AD_UpgradeCount purchases, the
// cover behind the open panel, and the tutorial's hold on the tabs and the panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CompleteAndPanelTestSupport.h"
#include "data/UpgradeManager.h"
#include "platform/Animator.h"
#include "ui/StartView.h"

namespace {

using ViewTest::AdService;

class MainMenuPanelTest : public ViewTest::ViewFixture {
protected:
    void BeforeFirstFrame() override {
        GetWorld().CreateGameObject("UpgradeManager").AddComponent<UpgradeManager>();
    }

    // The main menu as the game shows it (the controller gates its buttons on the way).
    void ShowMenu() {
        GEMP::Emit(Events::ShowStartScreen);
        Frames(1);
    }

    Button* TabButton(int tab) const {
        Button* buttons[3] = {Menu->FirstTabButton, Menu->SecondTabButton, Menu->ThirdTabButton};
        return buttons[tab];
    }
    // Opens the panel on `tab` through its tab button and lets it slide in.
    void OpenTab(int tab) {
        Tap(*TabButton(tab));
        Seconds(0.5f);
    }

    static bool Shown(const Component* c) { return c && c->gameObject().ActiveInHierarchy(); }
    static bool Shown(const GameObject* o) { return o && o->ActiveInHierarchy(); }
    const std::string& Price(int upgrade) const { return Menu->TabsPriceText[upgrade]->GetText(); }
    static int Level(int upgrade) { return UpgradeManager::Level(static_cast<Upgrade>(upgrade)); }
};

TEST_F(MainMenuPanelTest, BuysLevelsWhileAffordableAsThePriceRisesThenRefuses) {
    constexpr int Blowing = static_cast<int>(Upgrade::BlowingSpeed);
    SetMoney(1000);
    ShowMenu();
    OpenTab(Blowing);
    ASSERT_TRUE(Menu->IsOpened);
    ASSERT_EQ(Menu->CurrentTab(), Blowing);
    Button& buy = *Menu->TabsLevelUpButton[Blowing];
    ASSERT_TRUE(Shown(&buy));
    EXPECT_EQ(Price(Blowing), "100");
    EXPECT_EQ(Menu->TabsLevelText[Blowing]->GetText(), "Lvl 1");
    EXPECT_EQ(Menu->TabsNameText[Blowing]->GetText(),
              DataManager::BaseData().UpgradeDataList[Blowing]->Name);

    int money = 1000;
    for (const char* next : {"150", "225", "338"}) {
        const int price = std::stoi(Price(Blowing));
        Tap(buy);
        money -= price;
        EXPECT_EQ(Money(), money);
        EXPECT_EQ(Price(Blowing), next);
    }
    EXPECT_EQ(Log->LevelUps, (std::vector<int>{Blowing, Blowing, Blowing}));
    EXPECT_EQ(Level(Blowing), 3);
    EXPECT_EQ(Menu->TabsLevelText[Blowing]->GetText(), "Lvl 4");
    EXPECT_EQ(Menu->UpgradeCount(), 3);
    // Nothing loaded, so the panel never asks for an advertisement.
    EXPECT_TRUE(Shown(&buy));
    EXPECT_FALSE(Shown(Menu->TabsLevelUpButtonAD[Blowing]));

    SetMoney(337);  // one short of the next level
    EXPECT_EQ(dynamic_cast<Image*>(buy.TargetGraphic)->GetColor(), Menu->CanBuyButton.Tint);
    Tap(*Menu->FullScreenButton);
    Seconds(0.5f);
    OpenTab(Blowing);  // opening shows what the balance affords now
    EXPECT_EQ(dynamic_cast<Image*>(buy.TargetGraphic)->GetColor(), Menu->NotEnoughMoney.Tint);
    Animator* shake = buy.gameObject().GetComponentInChildren<Animator>();
    ASSERT_NE(shake, nullptr);
    Tap(buy);
    EXPECT_TRUE(shake->IsInState("Shake"));
    EXPECT_EQ(Money(), 337);
    EXPECT_EQ(Log->LevelUps.size(), 3u);
    EXPECT_EQ(Menu->UpgradeCount(), 3);
    EXPECT_EQ(Level(Blowing), 3);
}

TEST_F(MainMenuPanelTest, AfterTheUpgradeCountTheNextUpgradeIsBoughtAfterARewardedAdvertisement) {
    constexpr int Sales = static_cast<int>(Upgrade::SalesRevenue);
    const int threshold = DataManager::BaseData().AD_UpgradeCount;
    ASSERT_GT(threshold, 0);
    AdService& ads = GetWorld().CreateGameObject("Ads").AddComponent<AdService>();
    Sdk.RewardedLoaded = true;
    SetMoney(100000);
    ShowMenu();
    OpenTab(Sales);
    for (int i = 0; i < threshold; ++i) Tap(*Menu->TabsLevelUpButton[Sales]);
    ASSERT_EQ(Level(Sales), threshold);
    EXPECT_FALSE(Shown(Menu->TabsLevelUpButton[Sales]));
    ASSERT_TRUE(Shown(Menu->TabsLevelUpButtonAD[Sales]));

    // Closing the panel keeps the count that reached the threshold.
    Tap(*Menu->FullScreenButton);
    EXPECT_FALSE(Menu->IsOpened);
    EXPECT_EQ(Menu->UpgradeCount(), threshold);
    Seconds(0.5f);  // the panel slides down
    OpenTab(Sales);
    ASSERT_TRUE(Shown(Menu->TabsLevelUpButtonAD[Sales]));

    // The advertisement goes away: the plain button comes back; it returns with it.
    Sdk.RewardedLoaded = false;
    GEMP::Emit(Events::ADRewardedAvailabilityEvent);
    EXPECT_TRUE(Shown(Menu->TabsLevelUpButton[Sales]));
    EXPECT_FALSE(Shown(Menu->TabsLevelUpButtonAD[Sales]));
    Sdk.RewardedLoaded = true;
    GEMP::Emit(Events::ADRewardedAvailabilityEvent);
    ASSERT_TRUE(Shown(Menu->TabsLevelUpButtonAD[Sales]));

    const int price = UpgradeManager::NextLevelPrice(Upgrade::SalesRevenue);
    const int before = Money();
    Tap(*Menu->TabsLevelUpButtonAD[Sales]);
    Frames(2);
    EXPECT_EQ(ads.RewardedRequests, 1);
    EXPECT_EQ(Level(Sales), threshold + 1);
    EXPECT_EQ(Money(), before - price);  // still paid with money
    EXPECT_TRUE(Menu->UpgradeParticle->ActiveSelf());
    EXPECT_EQ(Menu->UpgradeCount(), 0);
    EXPECT_TRUE(Shown(Menu->TabsLevelUpButton[Sales]));
    EXPECT_FALSE(Shown(Menu->TabsLevelUpButtonAD[Sales]));
    EXPECT_NE(std::find(Log->Analytics.begin(), Log->Analytics.end(), AnalyticsType::RewardedShown),
              Log->Analytics.end());
}

// "Watch to upgrade" is still paid with money: it is offered only for a level the balance
// covers, refuses with the shake otherwise, and sparkles only when the level really rises.
TEST_F(MainMenuPanelTest, TheAdvertisementUpgradeIsOfferedOnlyWhenPayableAndSparklesOnlyOnALevel) {
    constexpr int Sales = static_cast<int>(Upgrade::SalesRevenue);
    const int threshold = DataManager::BaseData().AD_UpgradeCount;
    AdService& ads = GetWorld().CreateGameObject("Ads").AddComponent<AdService>();
    Sdk.RewardedLoaded = true;
    SetMoney(100000);
    ShowMenu();
    OpenTab(Sales);
    for (int i = 0; i < threshold; ++i) Tap(*Menu->TabsLevelUpButton[Sales]);
    Button& buy = *Menu->TabsLevelUpButton[Sales];
    Button& watch = *Menu->TabsLevelUpButtonAD[Sales];
    ASSERT_TRUE(Shown(&watch));
    const int price = UpgradeManager::NextLevelPrice(Upgrade::SalesRevenue);
    EXPECT_EQ(Menu->TabsPriceTextAD[Sales]->GetText(), std::to_string(price));

    // Short of the price: the plain button, dimmed, that shakes; no advertisement.
    SetMoney(price - 1);
    EXPECT_FALSE(Shown(&watch));
    ASSERT_TRUE(Shown(&buy));
    Tap(buy);
    EXPECT_TRUE(buy.gameObject().GetComponentInChildren<Animator>()->IsInState("Shake"));
    EXPECT_EQ(ads.RewardedRequests, 0);
    EXPECT_EQ(Level(Sales), threshold);

    // The money comes back: so does the advertisement.
    SetMoney(price);
    ASSERT_TRUE(Shown(&watch));

    // The money goes while the advertisement runs: no level, no sparkle, the shake.
    Menu->UpgradeParticle->SetActive(false);
    SetMoney(price - 1);
    Menu->LevelUpADClicked(Sales);  // a tap that slipped in before the button went
    EXPECT_EQ(ads.RewardedRequests, 0);
    GEMP::Emit(Events::UpgradeLevelUpAD, std::make_shared<UpgradeLevelUp_Message>(Sales));
    EXPECT_EQ(Level(Sales), threshold);
    EXPECT_EQ(Money(), price - 1);
    EXPECT_FALSE(Menu->UpgradeParticle->ActiveSelf());
    EXPECT_TRUE(buy.gameObject().GetComponentInChildren<Animator>()->IsInState("Shake"));

    // The advertisement was watched, so the next level is bought plainly, with the sparkle.
    SetMoney(price);
    ASSERT_TRUE(Shown(&buy));
    Tap(buy);
    EXPECT_EQ(Level(Sales), threshold + 1);
    EXPECT_EQ(Money(), 0);
    EXPECT_TRUE(Menu->UpgradeParticle->ActiveSelf());
}

TEST_F(MainMenuPanelTest, TheCoverBehindTheOpenPanelClosesItAndFreesTheOrderButtons) {
    ShowMenu();
    OpenTab(0);
    EXPECT_EQ(Log->AnimationIds(AnimationEvents::StartPanelUpgrade), std::vector<int>{1});
    EXPECT_FALSE(Menu->StartButton->Interactable());
    ASSERT_TRUE(Shown(Menu->FullScreenButton));
    ASSERT_TRUE(Shown(Menu->FirstTabContent));
    EXPECT_TRUE(Shown(Menu->FirstTabButtonStub));

    Tap(*Menu->FullScreenButton);
    EXPECT_FALSE(Menu->IsOpened);
    EXPECT_EQ(Menu->CurrentTab(), std::nullopt);
    EXPECT_FALSE(Shown(Menu->FirstTabContent));
    EXPECT_FALSE(Shown(Menu->FirstTabButtonStub));
    EXPECT_FALSE(Shown(Menu->FullScreenButton));
    Seconds(0.5f);
    EXPECT_EQ(Log->AnimationIds(AnimationEvents::StartPanelUpgrade), (std::vector<int>{1, 0}));
    EXPECT_TRUE(Menu->StartButton->Interactable());
}

// --- the tutorial --------------------------------------------------------------------------

struct TabLessonCase {
    const char* Name;
    int Level;  // -1: the tutorial is over
    bool Opens[3];
};

class TabLessonTest : public MainMenuPanelTest,
                      public ::testing::WithParamInterface<TabLessonCase> {};

TEST_P(TabLessonTest, OnlyTheTabsOfTheLessonOpenThePanel) {
    const TabLessonCase& c = GetParam();
    SetTutorial(c.Level >= 0, c.Level, 0);
    ShowMenu();
    for (int tab = 0; tab < 3; ++tab) {
        Tap(*TabButton(tab));
        EXPECT_EQ(Menu->IsOpened, c.Opens[tab]) << "tab " << tab;
        if (Menu->IsOpened) EXPECT_EQ(Menu->CurrentTab(), tab);
        if (c.Level != 4) Menu->CloseBottomPanel();  // the upgrade lesson keeps it open
        Seconds(0.5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Lessons, TabLessonTest,
                         ::testing::Values(TabLessonCase{"ShopLesson", 2, {false, false, false}},
                                           TabLessonCase{"ObjectLesson", 3, {false, false, false}},
                                           TabLessonCase{"UpgradeLesson", 4, {false, false, true}},
                                           TabLessonCase{
                                               "AfterTheTutorial", -1, {true, true, true}}),
                         [](const ::testing::TestParamInfo<TabLessonCase>& info) {
                             return std::string(info.param.Name);
                         });

TEST_F(MainMenuPanelTest, TheUpgradeLessonKeepsThePanelOpenAndTheTutorialHidesTheBadges) {
    SetMoney(100000);
    ShowMenu();
    EXPECT_TRUE(Shown(Menu->TabsNotification[2]));
    EXPECT_TRUE(Shown(Menu->ShopNotification));

    SetTutorial(true, 4, 0);
    ShowMenu();
    for (GameObject* badge : Menu->TabsNotification) EXPECT_FALSE(Shown(badge));
    EXPECT_FALSE(Shown(Menu->ShopNotification));

    OpenTab(2);
    ASSERT_TRUE(Menu->IsOpened);
    Tap(*Menu->FullScreenButton);
    Seconds(0.5f);
    EXPECT_TRUE(Menu->IsOpened);
    EXPECT_EQ(Menu->CurrentTab(), 2);
    EXPECT_TRUE(Shown(Menu->ThirdTabContent));
    EXPECT_TRUE(Shown(Menu->FullScreenButton));
}

}  // namespace
