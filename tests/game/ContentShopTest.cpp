// The content shop on the game's screens and shipped catalogue: what it opens on, tabs and
// sub-tabs, locks, the buy button and the button that pays money for an advertisement, the
// badges, and the random purchases with their mends (a press that can buy nothing, the
// lesson's close button, one remote switch per advertisement button).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CompleteAndPanelTestSupport.h"
#include "content/ShopContent.h"
#include "meta/ContentElementInGameView.h"
#include "meta/ContentListInGameView.h"
#include "meta/ContentShopView.h"
#include "meta/RandomElementPurchase.h"
#include "meta/ScrollSnapRectElementChanging.h"
#include "meta/ShopItem.h"
#include "platform/Animator.h"
#include "platform/Material.h"
#include "platform/ParticleSystem.h"
#include "platform/Random.h"
#include "platform/Renderer.h"
#include "platform/UIButton.h"
#include "platform/UICanvas.h"
#include "platform/UIImage.h"
#include "platform/UIText.h"
#include "production/MaskObscure.h"

namespace {

using ViewTest::AdService;
using TabType = ContentShopView::TabType;

// The check covers the parents too: an active object under a hidden parent counts as not shown.
// Null also counts as not shown, so callers need no test of their own.
bool Shown(const GameObject* object) {
    return object && object->ActiveInHierarchy();
}
// This overload lets buttons and other components be passed directly, with the same answer for
// null.
bool Shown(const Component* component) {
    return component && Shown(&component->gameObject());
}

// Tutorial reports, with what was true when each arrived.
class TutorialLog : public Component, public ITutorialStage {
public:
    // The effect's state is stored with each report, because by the time a test looks, the effect
    // may have started.
    struct Seen {
        TutorialStage_MessageType Type;
        bool MoneyEffectPlaying;
    };
    std::vector<Seen> Reports;
    // While this is null, reports are recorded as if no effect were playing, so the fixture sets
    // it before the first frame.
    ParticleSystem* Effect = nullptr;
    // Each BuyShapeId report moves the lesson on one stage, as the tutorial would.
    bool AdvanceOnPurchase = false;

    void I_TutorialStage(const std::shared_ptr<TutorialStage_Message>& data) override {
        if (!data) return;
        for (const auto& [type, value] : data->Values) {
            // Entries with value 0 are skipped: a type in the message counts as a report only with
            // a value other than zero.
            if (value == 0) continue;
            // The report is stored before the stage moves on, so it describes the moment of
            // arrival.
            Reports.push_back({type, Effect && Effect->IsPlaying()});
            if (type == TutorialStage_MessageType::BuyShapeId && AdvanceOnPurchase)
                ++DataManager::PlayerData().TutorialStage;
        }
    }
    bool Saw(TutorialStage_MessageType type) const {
        return std::any_of(Reports.begin(), Reports.end(),
                           [type](const Seen& s) { return s.Type == type; });
    }

protected:
    // Listening starts in Awake and ends in OnDestroy, so messages do not go to a destroyed
    // object.
    void Awake() override { GEMP::AddAllInterfaceListeners(this); }
    void OnDestroy() override { GEMP::RemoveAllInterfaceListeners(this); }
};

class ContentShopTest : public ViewTest::ViewFixture {
protected:
    // The parts are created before the first frame, so they take part in it like the rest of the
    // interface. The early return on a missing shop leaves the other two pointers null.
    void BeforeFirstFrame() override {
        Shop = ShopContent::Build(*Ui);
        ASSERT_NE(Shop, nullptr);
        Ads = &GetWorld().CreateGameObject("Ads").AddComponent<AdService>();
        Tutorial = &GetWorld().CreateGameObject("TutorialLog").AddComponent<TutorialLog>();
        Tutorial->Effect = Ui->MoneyParticle;
    }

    // The request goes straight to the interface instead of through a button, and the two frames
    // let the screen settle before it is read or tapped.
    void OpenShop() {
        Ui->I_ShowContentShopScreen({});
        Frames(2);
    }
    // This returns the player's live list, so changes made through it count as owned at once. Copy
    // it where a state from before a purchase is needed.
    static std::vector<int>& OwnedColors() { return DataManager::PlayerData().OwnedColors; }
    static bool Owns(const std::vector<int>& owned, int id) {
        return std::find(owned.begin(), owned.end(), id) != owned.end();
    }
    static void SetSwitch(NewtorkDataParam param, bool on) {
        DataManager::NetworkData().NetworkParams.Set(param, on ? 1 : 0);
    }
    // Positions count from 0 in the order of the cell map, so position 2 gives the third cell. A
    // position past the end gives null.
    ShopItem* CellAt(ElementType tab, TabType sub, int position) const {
        int i = 0;
        for (const auto& [id, cell] : Shop->Cells(tab, sub)) {
            if (i++ == position) return cell;
        }
        return nullptr;
    }

    // The fixture does not delete these; the log and the advertisement service belong to the world
    // that created them.
    ContentShopView* Shop = nullptr;
    AdService* Ads = nullptr;
    TutorialLog* Tutorial = nullptr;
};

}  // namespace

TEST_F(ContentShopTest, OpensOnThePaintTabForCoinsWithTheFirstCellSelectedAndPreviewed) {
    OpenShop();
    EXPECT_EQ(Shop->CurrentTab(), ElementType::Color);
    EXPECT_EQ(Shop->CurrentSubTab(), TabType::Soft);
    ShopItem* first = CellAt(ElementType::Color, TabType::Soft, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Shop->SelectedCell(), first);
    EXPECT_TRUE(first->IsSelected);
    EXPECT_TRUE(Shown(first->Stroke));
    ASSERT_NE(Shop->TopElement(), nullptr);
    // The preview: a bottle of that paint standing on the preview's pivot, not spinning.
    EXPECT_EQ(Shop->TopElement()->Name(), ContentListInGameView::PaintModelTemplate);
    // A paint stands at -80 in depth with no other offset, while the stand checked in the next
    // test has its own height and depth.
    EXPECT_EQ(Shop->TopElement()->transform().LocalPosition(), Vector3(0.f, 0.f, -80.f));
    EXPECT_EQ(Shop->TopElement()->GetComponent<ShopPreviewSpinner>(), nullptr);
    EXPECT_EQ(Shop->CurrentTabName->GetText(), "Paints");
    EXPECT_TRUE(Shown(Shop->ColorsTabButtonStub));
    EXPECT_FALSE(Shown(Shop->ColorsTabButton));
    EXPECT_TRUE(Shown(Shop->StandsTabButton));
    // The parent of each grid is what gets switched, so the checks look at the parent and not at
    // the grid itself.
    EXPECT_TRUE(Shown(&Shop->ColorElements->transform().Parent()->gameObject()));
    EXPECT_FALSE(Shown(&Shop->ColorAdElements->transform().Parent()->gameObject()));
    EXPECT_FALSE(Shown(&Shop->StandElements->transform().Parent()->gameObject()));
}

TEST_F(ContentShopTest, EachTabRemembersItsSubTabAndItsSelectedCell) {
    OpenShop();
    Tap(*Shop->StandsTabButton);
    Tap(*Shop->AdSubTabButton.Button);
    // The second cell is used because the first is selected by default, which would prove nothing
    // about memory.
    ShopItem* secondAdStand = CellAt(ElementType::Stand, TabType::Ad, 1);
    ASSERT_NE(secondAdStand, nullptr);
    Tap(*secondAdStand);
    EXPECT_EQ(Shop->SelectedCell(), secondAdStand);

    Tap(*Shop->ColorsTabButton);
    // The paint tab keeps its coin sub-tab although the stand tab was left on advertisements: the
    // sub-tab is stored for each tab.
    EXPECT_EQ(Shop->CurrentSubTab(), TabType::Soft);
    ShopItem* thirdPaint = CellAt(ElementType::Color, TabType::Soft, 2);
    Tap(*thirdPaint);

    Tap(*Shop->StandsTabButton);
    EXPECT_EQ(Shop->CurrentSubTab(), TabType::Ad);
    EXPECT_EQ(Shop->SelectedCell(), secondAdStand);
    EXPECT_TRUE(secondAdStand->IsSelected);
    // A stand's preview stands lower, tilted and turned, and spins.
    GameObject* preview = Shop->TopElement();
    ASSERT_NE(preview, nullptr);
    // The preview is named after the prefab of the selected stand, which shows that the model
    // changed along with the selection.
    EXPECT_EQ(preview->Name(),
              DataManager::BaseData().StandTypes.Find(secondAdStand->Id)->get()->PrefabName);
    EXPECT_EQ(preview->transform().LocalPosition(), Vector3(0.f, -100.f, -120.f));
    ASSERT_NE(preview->GetComponent<ShopPreviewSpinner>(), nullptr);
    // The rotation is copied before the frames run; ten frames later it must differ if the spinner
    // works.
    const Quaternion turned = preview->transform().LocalRotation();
    Frames(10);
    EXPECT_NE(preview->transform().LocalRotation(), turned);
    EXPECT_TRUE(Shown(&Shop->StandAdElements->transform().Parent()->gameObject()));

    Tap(*Shop->ColorsTabButton);
    EXPECT_EQ(Shop->CurrentSubTab(), TabType::Soft);
    // The third paint is still selected, though a stand was selected in between.
    EXPECT_EQ(Shop->SelectedCell(), thirdPaint);
}

TEST_F(ContentShopTest, CellsOfMissingElementsShowTheLockAndHiddenElementsHaveNoCell) {
    OpenShop();
    const PlayerPrefsDataObject& player = DataManager::PlayerData();
    int cells = 0;
    for (ElementType kind : {ElementType::Color, ElementType::Pattern, ElementType::Stand}) {
        // Each branch names a list of the same type, so the reference binds to the player's own
        // list and nothing is copied.
        const std::vector<int>& owned = kind == ElementType::Color     ? player.OwnedColors
                                        : kind == ElementType::Pattern ? player.OwnedPatterns
                                                                       : player.OwnedStand;
        for (TabType sub : {TabType::Soft, TabType::Ad}) {
            for (const auto& [id, cell] : Shop->Cells(kind, sub)) {
                ++cells;
                // The lock and the model are opposites: a missing element shows its lock and hides
                // its model, and an owned one does the reverse.
                EXPECT_EQ(cell->IsLocked(), !Owns(owned, id)) << "element " << id;
                ASSERT_NE(cell->Model, nullptr);
                EXPECT_EQ(cell->Model->ActiveSelf(), Owns(owned, id)) << "element " << id;
            }
        }
    }
    // Without this count, empty grids would pass, since the loops above would check nothing.
    EXPECT_GT(cells, 20);
    // The catalogue's hidden default paint (1) and stand (1) are not in the grids.
    EXPECT_EQ(Shop->Cells(ElementType::Color, TabType::Soft).Find(1), nullptr);
    // Find gives null for an id without a cell, which is how a hidden element is recognised.
    EXPECT_EQ(Shop->Cells(ElementType::Stand, TabType::Soft).Find(1), nullptr);
}

// Each case gives the four conditions that decide between the two buttons, and the expected
// answer. The name is printed when a check fails.
struct MoneyForAdCase {
    const char* Name;
    bool Rich;
    bool AdLoaded;
    bool Tutorial;
    bool SwitchOn;
    bool MoneyForAdShown;
};

class MoneyForAdvertisement : public ContentShopTest,
                              public ::testing::WithParamInterface<MoneyForAdCase> {};

TEST_P(MoneyForAdvertisement,
       ReplacesTheBuyButtonOnlyWhenPoorWithAnAdvertisementOutsideTheTutorial) {
    const MoneyForAdCase c = GetParam();
    // A tier 0 paint costs 50, so 10 coins are too few and 5000 are plenty.
    SetMoney(c.Rich ? 5000 : 10);
    Sdk.RewardedLoaded = c.AdLoaded;
    SetSwitch(NewtorkDataParam::ContentShopGetFixedReward, c.SwitchOn);
    // The last argument is the stage at which the lesson starts.
    SetTutorial(c.Tutorial, 3, 0);
    // The conditions are all set before the shop opens, so the opening itself has to pick the
    // right button.
    OpenShop();
    EXPECT_EQ(Shown(Shop->GetRandomElementButtonAD), c.MoneyForAdShown) << c.Name;
    // The two buttons exclude each other: whenever one is hidden, the other must be shown.
    EXPECT_EQ(Shown(Shop->GetRandomElementButton), !c.MoneyForAdShown) << c.Name;
    if (c.MoneyForAdShown) {
        EXPECT_EQ(Shop->GetRandomElementButtonADPlusText->GetText(),
                  "+" + std::to_string(DataManager::BaseData().AD_FixedMoneyCount));
    } else {
        const auto* face = dynamic_cast<const Image*>(Shop->GetRandomElementButton->TargetGraphic);
        ASSERT_NE(face, nullptr);
        // A poor player without the advertisement offer still sees the buy button, in the tint for
        // too little money.
        EXPECT_EQ(face->GetColor(), c.Rich ? Shop->CanBuy.Tint : Shop->NotEnoughMoney.Tint)
            << c.Name;
    }
}

// Only the second row meets all four conditions. Each of the others breaks exactly one of them, so
// each condition is shown to be enough to hide the offer.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoneyForAdvertisement,
    ::testing::Values(MoneyForAdCase{"rich", true, true, false, true, false},
                      MoneyForAdCase{"poor with an advertisement", false, true, false, true, true},
                      MoneyForAdCase{"poor, none loaded", false, false, false, true, false},
                      MoneyForAdCase{"poor in the tutorial", false, true, true, true, false},
                      MoneyForAdCase{"poor, switch off", false, true, false, false, false}));

// A case picks one of two buttons and sets both switches, so the wrong switch can be told from the
// right one.
struct SwitchCase {
    const char* Name;
    bool FreeUnlock;  // the free unlock button, else the money-for-advertisement one
    bool FixedReward;
    bool ADContentShop;
    bool Requested;
};

class AdvertisementSwitches : public ContentShopTest,
                              public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(AdvertisementSwitches, EachButtonAnswersToItsOwnSwitch) {
    const SwitchCase c = GetParam();
    SetMoney(10);
    Sdk.RewardedLoaded = true;
    SetSwitch(NewtorkDataParam::ContentShopGetFixedReward, c.FixedReward);
    SetSwitch(NewtorkDataParam::ADContentShop, c.ADContentShop);
    OpenShop();
    // The pointer is chosen once, and the rest of the test treats both buttons alike.
    Button* button =
        c.FreeUnlock ? Shop->GetFreeRandomElementButtonAD : Shop->GetRandomElementButtonAD;
    // The free unlock button belongs to the advertisement sub-tab, so that has to be open before
    // the press.
    if (c.FreeUnlock) Tap(*Shop->AdSubTabButton.Button);
    // Shown or not by its switch, the button's press is what is checked here.
    button->gameObject().SetActive(true);
    const int moneyBefore = Money();
    // `auto` drops the reference and makes a copy; a reference would grow with the purchase and
    // hide the difference.
    const auto coloursBefore = OwnedColors();
    Tap(*button);
    Frames(2);
    EXPECT_EQ(Ads->RewardedRequests, c.Requested ? 1 : 0) << c.Name;
    // Every press ends in exactly one of two ways, an advertisement request or a refusal, so the
    // two expected counts always add up to 1.
    EXPECT_EQ(Shop->RefusalCount(), c.Requested ? 0 : 1) << c.Name;
    if (c.Requested && !c.FreeUnlock) {
        // The reward is the fixed amount and nothing else: the starting 10 plus
        // AD_FixedMoneyCount.
        EXPECT_EQ(Money(), moneyBefore + DataManager::BaseData().AD_FixedMoneyCount) << c.Name;
    }
    if (c.Requested && c.FreeUnlock) {
        // A free unlock adds one paint and leaves the money as it was.
        EXPECT_EQ(OwnedColors().size(), coloursBefore.size() + 1) << c.Name;
        EXPECT_EQ(Money(), moneyBefore) << c.Name;
    }
}

// The switches are set opposite to each other in every row. The first and last rows have the same
// settings but opposite results, because the buttons read different switches.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdvertisementSwitches,
    ::testing::Values(SwitchCase{"money, its switch on", false, true, false, true},
                      SwitchCase{"money, its switch off", false, false, true, false},
                      SwitchCase{"free unlock, its switch on", true, false, true, true},
                      SwitchCase{"free unlock, its switch off", true, true, false, false}));

TEST_F(ContentShopTest, TabBadgesLightForAffordableTabsAndNeverInTheTutorial) {
    SetMoney(5000);
    OpenShop();
    EXPECT_TRUE(Shown(Shop->StandsNotificationObject));
    EXPECT_TRUE(Shown(Shop->PatternsNotificationObject));
    SetMoney(10);
    // The money changed while the shop was open, so the badges are updated by hand before they are
    // read.
    Shop->UpdateNotificationsElements();
    // ActiveSelf reads the badge's own flag, so a hidden parent cannot make this pass.
    EXPECT_FALSE(Shop->StandsNotificationObject->ActiveSelf());

    // The money goes back up first, leaving the tutorial as the only reason for dark badges.
    SetMoney(5000);
    SetTutorial(true, 3, 0);
    Shop->UpdateNotificationsElements();
    EXPECT_FALSE(Shop->StandsNotificationObject->ActiveSelf());
    EXPECT_FALSE(Shop->PatternsNotificationObject->ActiveSelf());
    EXPECT_FALSE(Shop->ColorsNotificationObject->ActiveSelf());
}

TEST_F(ContentShopTest, TheElementOnTheNearestPageOfTheCurrentTierIsChosen) {
    OpenShop();
    // Two cells a page: paints 0 2 | 3 4 | 5 6 | 7 8 ... (tier 0 missing: 4, 5 and 6).
    Shop->ColorElements->MaxElementsOnPage = 2;
    // Results are gathered in sets because several elements can be equally near; the sets show all
    // that can be chosen.
    std::set<int> onPageTwo, fromPageZero, fromFarAway;
    int draw = 0;  // the tie-break takes each choice in turn
    // The replacement steps through the range. With two choices, low 0 and high 2, it gives 0, 1,
    // 0, 1, so four rounds visit both twice without depending on chance.
    Random::SetIntSource([&draw](int low, int high) { return low + draw++ % (high - low); });
    // The choice is called directly with a page number, so no scrolling is needed and nothing is
    // bought between rounds.
    const auto pick = [this](int page) {
        return RandomElementPurchase::ChooseElement(*Shop, ElementType::Color, page, false)
            ->GetId();
    };
    // Page 2 holds 5 and 6, both missing and both of tier 0, so either may come.
    for (int round = 0; round < 4; ++round) onPageTwo.insert(pick(2));
    // Page 0 holds 0 and 2 and has nothing to offer. Page 1 is the nearest with a missing paint of
    // the tier, and there only 4 is missing.
    for (int round = 0; round < 4; ++round) fromPageZero.insert(pick(0));
    // Tier 1 paints sit on pages 3 and 4; the current tier still wins.
    for (int round = 0; round < 4; ++round) fromFarAway.insert(pick(4));
    // The source captures a local variable by reference and is stored outside the test, so it has
    // to be taken out before the test returns.
    Random::SetIntSource(nullptr);
    EXPECT_EQ(onPageTwo, (std::set<int>{5, 6}));
    EXPECT_EQ(fromPageZero, (std::set<int>{4}));
    EXPECT_EQ(fromFarAway, (std::set<int>{5, 6}));
}

TEST_F(ContentShopTest, BuyingAPaintTakesTheTierPriceUnlocksSavesAndAddsItToTheColouringStrip) {
    SetMoney(1000);
    OpenShop();
    // A copy, so that the size before the purchase is still known afterwards.
    const std::vector<int> before = OwnedColors();
    Tap(*Shop->GetRandomElementButton);
    ASSERT_EQ(OwnedColors().size(), before.size() + 1);
    // A purchase is appended to the owned list, so its last entry is the paint just bought.
    const int bought = OwnedColors().back();
    EXPECT_EQ(DataManager::BaseData().ColorTypes.Find(bought)->Tier, 0);
    // The price is that of tier 0: 1000 - 50 leaves 950.
    EXPECT_EQ(Money(), 1000 - 50);
    // Find returns a pointer to the map's entry; following it relies on the bought paint having a
    // cell in the coin grid.
    ShopItem* cell = *Shop->Cells(ElementType::Color, TabType::Soft).Find(bought);
    EXPECT_FALSE(cell->IsLocked());
    EXPECT_EQ(Shop->SelectedCell(), cell);
    EXPECT_TRUE(Shown(Shop->BuyedState));
    // The colouring strip gets the paint at once, without being filled again from the owned list.
    EXPECT_NE(Ui->PaintList->CellFor(bought), nullptr);
    EXPECT_TRUE(Ui->MoneyParticle->IsPlaying());
    // The three entries must stand side by side in this order, but the search allows other
    // analytics before and after them.
    const std::vector<AnalyticsType> expected = {AnalyticsType::ContentShopBuyColor,
                                                 AnalyticsType::SinkContentColor,
                                                 AnalyticsType::UnlockedUnit};
    EXPECT_TRUE(std::search(Log->Analytics.begin(), Log->Analytics.end(), expected.begin(),
                            expected.end()) != Log->Analytics.end());
    // What was bought is in the save.
    DataManager::LoadPlayerPrefs();
    // Loading replaces the values in memory, so the paint can be found here only if the purchase
    // was saved.
    EXPECT_TRUE(Owns(OwnedColors(), bought));
}

TEST_F(ContentShopTest, BuyingTheLastMissingPaintHidesTheBuyButtonForGood) {
    SetMoney(100000);
    std::vector<int>& owned = OwnedColors();
    // Every paint except 16 is made owned, hidden ones included, and Owns keeps those already in
    // the list from being added twice.
    for (const ColorType& color : DataManager::BaseData().ColorTypesList) {
        if (color.Id != 16 && !Owns(owned, color.Id)) owned.push_back(color.Id);
    }
    OpenShop();
    ASSERT_TRUE(Shown(Shop->GetRandomElementButton));
    Tap(*Shop->GetRandomElementButton);
    // The choice is random, but with one paint missing only 16 can come, so no fixed random source
    // is needed.
    EXPECT_TRUE(Owns(owned, 16));
    EXPECT_FALSE(Shown(Shop->GetRandomElementButton));
    EXPECT_TRUE(Shown(Shop->NoAwailableElementsText));
    // Going away and back makes the tab work out its state again, so the button must stay hidden
    // for lack of paints and not just because of the last press.
    Tap(*Shop->StandsTabButton);
    Tap(*Shop->ColorsTabButton);
    EXPECT_FALSE(Shown(Shop->GetRandomElementButton));
    EXPECT_TRUE(Shown(Shop->NoAwailableElementsText));
}

TEST_F(ContentShopTest, APressThatCanBuyNothingIsRefusedAndTakesNothing) {
    // The hidden paint 1 is missing and holds the tier at 0, where nothing else is missing.
    SetMoney(1000);
    std::vector<int>& owned = OwnedColors();
    // The remove call moves the kept ids forward and erase cuts off the rest, so no copy of id 1
    // stays in the list.
    owned.erase(std::remove(owned.begin(), owned.end(), 1), owned.end());
    // With 4, 5 and 6 owned, the hidden paint 1 is the only one of tier 0 still missing, and it
    // has no cell that could be bought.
    for (int id : {4, 5, 6}) owned.push_back(id);
    OpenShop();
    EXPECT_FALSE(Shown(Shop->GetRandomElementButton));
    EXPECT_TRUE(Shown(Shop->NoAwailableElementsText));

    Shop->GetRandomElementButton->gameObject().SetActive(true);  // a press all the same
    // `owned` is the live list, so a separate copy is needed to show that the press changed
    // nothing.
    const std::vector<int> before = owned;
    Tap(*Shop->GetRandomElementButton);
    EXPECT_EQ(Money(), 1000);
    EXPECT_EQ(owned, before);
    EXPECT_EQ(Shop->RefusalCount(), 1);
    EXPECT_FALSE(Ui->MoneyParticle->IsPlaying());
    // A refusal must not look like success either: no coins fly and the preview does not shine.
    EXPECT_FALSE(Shop->TopElementAnimator->IsInState("Shine"));
    // The purchase is also asked for directly, past the button and its own checks, and must still
    // take no money and add nothing.
    Ui->BuyRandomElement(ElementType::Color, 0);
    EXPECT_EQ(Money(), 1000);
    EXPECT_EQ(owned, before);
}

TEST_F(ContentShopTest, AnAdvertisementUnlockSpendsNothingAndSaysSo) {
    SetMoney(1000);
    Sdk.RewardedLoaded = true;
    OpenShop();
    Tap(*Shop->AdSubTabButton.Button);
    ASSERT_TRUE(Shown(Shop->GetFreeRandomElementButtonAD));
    // Entries from opening the shop are dropped, so the list can later be compared as a whole.
    Log->Analytics.clear();
    Tap(*Shop->GetFreeRandomElementButtonAD);
    // The frames after the tap leave time for the advertisement to end and its reward to be paid
    // out.
    Frames(2);
    EXPECT_EQ(Money(), 1000);
    EXPECT_TRUE(Owns(OwnedColors(), 10));  // the only advertisement paint of tier 1
    EXPECT_FALSE((*Shop->Cells(ElementType::Color, TabType::Ad).Find(10))->IsLocked());
    // The comparison is exact, so an entry for coins spent, such as the SinkContentColor of a paid
    // purchase, would fail it.
    EXPECT_EQ(Log->Analytics, (std::vector<AnalyticsType>{AnalyticsType::ContentShopADColor,
                                                          AnalyticsType::RewardedShown}));
    EXPECT_NE(Ui->PaintList->CellFor(10), nullptr);
    // Outside the lesson, an advertisement unlock must not be reported as the lesson's purchase.
    EXPECT_FALSE(Tutorial->Saw(TutorialStage_MessageType::BuyShapeId));
}

TEST_F(ContentShopTest,
       TheShopLessonReportsEachPurchaseBeforeTheCoinsFlyAndOpensTheWayOutAtStageThree) {
    SetMoney(1000);
    // The lesson starts at stage 1, and the log moves it on at each reported purchase: the first
    // leads to 2, the second to 3.
    SetTutorial(true, 2, 1);
    Tutorial->AdvanceOnPurchase = true;
    OpenShop();
    // In the lesson the shop opens on the stands and not on its usual paint tab.
    EXPECT_EQ(Shop->CurrentTab(), ElementType::Stand);
    ASSERT_NE(Shop->TopElement(), nullptr);
    EXPECT_EQ(Shop->TopElement()->Name(),
              (*DataManager::BaseData().StandTypes.Find(0))->PrefabName);
    // The advertisement sub-tab is locked, so the lesson's purchases have to be made with coins.
    EXPECT_FALSE(Shop->AdSubTabButton.Button->IsInteractable());
    EXPECT_TRUE(Tutorial->Saw(TutorialStage_MessageType::OpenContentShop));

    Tap(*Shop->GetRandomElementButton);
    ASSERT_TRUE(Tutorial->Saw(TutorialStage_MessageType::BuyShapeId));
    // This runs before the second purchase on purpose: the effect of the first could still be
    // playing when the second is reported, and the flag would then say nothing about order.
    for (const TutorialLog::Seen& seen : Tutorial->Reports) {
        if (seen.Type == TutorialStage_MessageType::BuyShapeId)
            EXPECT_FALSE(seen.MoneyEffectPlaying);
    }
    EXPECT_TRUE(Ui->MoneyParticle->IsPlaying());
    EXPECT_EQ(DataManager::PlayerData().TutorialStage, 2);
    // At stage 2 the lesson still wants a purchase, so buying stays possible and the way out stays
    // closed.
    EXPECT_TRUE(Shop->GetRandomElementButton->IsInteractable());
    EXPECT_FALSE(Shop->CloseContentShopButton->IsInteractable());

    Tap(*Shop->GetRandomElementButton);
    EXPECT_EQ(DataManager::PlayerData().TutorialStage, 3);
    // At stage 3 the two buttons swap: buying is locked and closing is the only step left.
    EXPECT_FALSE(Shop->GetRandomElementButton->IsInteractable());
    EXPECT_TRUE(Shop->CloseContentShopButton->IsInteractable());
}

TEST_F(ContentShopTest, TheShopLessonNeverTrapsAPlayerWhoCannotBuy) {
    SetTutorial(true, 2, 1);
    // With no coins the lesson's purchase is impossible, so a locked close button would leave the
    // player no way on.
    SetMoney(0);
    // The start screen is shown first so that closing the shop has a screen to return to, which
    // the check on START relies on.
    Ui->I_ShowStartScreen({});
    Frames(1);
    OpenShop();
    EXPECT_TRUE(Shop->CloseContentShopButton->IsInteractable());
    Tap(*Shop->CloseContentShopButton);
    EXPECT_EQ(Ui->CurrentInterface(), UserInterface::Interfaces::START);

    // The same lesson stage with enough money locks the close button again, so it is the lack of
    // money that opens it, not the stage.
    SetMoney(1000);
    Ui->I_ShowStartScreen({});
    Frames(1);
    OpenShop();
    EXPECT_FALSE(Shop->CloseContentShopButton->IsInteractable());
}

TEST_F(ContentShopTest, EveryButtonOfTheShopStaysAboveTheBanner) {
    SetMoney(10);
    Sdk.RewardedLoaded = true;
    OpenShop();
    // The layout is brought up to date before any rectangle is read.
    MainCanvas->Rebuild();
    // The banner's height is given in canvas units and the rectangles in screen pixels, so it is
    // scaled first: at a scale factor of 0.5, 160 units are 80 pixels.
    const float bannerTop = 160.f * MainCanvas->ScaleFactor();
    // `true` includes inactive buttons, so those of the other tabs and states are checked without
    // being shown.
    for (Button* button : Ui->ContentShopScreen->GetComponentsInChildren<Button>(true)) {
        const Rect rect = RectTransform::Of(button->gameObject())->ScreenRect();
        // The half pixel leaves room for rounding in the scaled layout.
        EXPECT_GE(rect.Y, bannerTop - 0.5f) << button->gameObject().Name();
    }
}

// --- the tiles -------------------------------------------------------------------------------

namespace {

// One row for each kind of tile: which element to build, and how its model must be named, scaled,
// placed and coloured.
struct TileCase {
    const char* Name;
    ElementType Kind;
    int Id;
    const char* TileName;
    Vector3 Scale;
    Vector3 Position;
    const char* Property;  // set on the model's last renderer; null: none
};

class ShopTiles : public ContentShopTest, public ::testing::WithParamInterface<TileCase> {};

// This gives every kind the same interface, so one test body can build them all. Paints, patterns
// and shapes are copied into a new shared pointer, while stands are already held by one and are
// passed on. The id must be in the catalogue, because the result of Find is followed without a
// check.
std::shared_ptr<const IShopType> Record(ElementType kind, int id) {
    const BaseDataObject& data = DataManager::BaseData();
    switch (kind) {
        case ElementType::Color:
            return std::make_shared<ColorType>(*data.ColorTypes.Find(id));
        case ElementType::Pattern:
            return std::make_shared<PatternType>(*data.PatternTypes.Find(id));
        case ElementType::Stand:
            return *data.StandTypes.Find(id);
        case ElementType::Shape:
            return std::make_shared<ShapeType>(*data.ShapeTypes.Find(id));
    }
    return nullptr;
}

}  // namespace

TEST_P(ShopTiles, ATileCarriesTheElementsModelPlacedAndColouredForItsKind) {
    const TileCase c = GetParam();
    const auto record = Record(c.Kind, c.Id);
    ASSERT_NE(record, nullptr);
    // The tile is made outside any grid, so nothing else cleans it up; the test destroys it at the
    // end.
    GameObject* tile = record->CreateModelForUI();
    ASSERT_NE(tile, nullptr) << c.Name;
    EXPECT_EQ(tile->Name(), c.TileName);
    EXPECT_FLOAT_EQ(tile->transform().LocalScale().z, 0.1f);
    ShopItem* item = tile->GetComponent<ShopItem>();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Id, c.Id);
    ASSERT_NE(item->ElementButton, nullptr);
    // The tile's own image is the button's target, so the whole tile shows the button's state.
    EXPECT_EQ(item->ElementButton->TargetGraphic, tile->GetComponent<Image>());
    ASSERT_NE(item->Model, nullptr);
    EXPECT_NE(item->Model->GetComponent<MaskObscure>(), nullptr);
    const Transform& model = item->Model->transform();
    EXPECT_EQ(model.LocalScale(), c.Scale) << c.Name;
    EXPECT_EQ(model.LocalPosition(), c.Position) << c.Name;
    if (c.Kind == ElementType::Stand) {
        // Tipped toward the viewer, then turned about its own vertical.
        const Vector3 up = model.LocalRotation() * Vector3(0.f, 1.f, 0.f);
        // Turning about its own vertical leaves the model's up direction alone, so only the tilt
        // of 15 degrees counts: cos 15° is about 0.966. The turn can therefore change without
        // touching this check.
        EXPECT_NEAR(up.y, std::cos(15.f * Mathf::Deg2Rad), 1e-4f);
    }
    if (c.Property) {
        // The colour sits on a different renderer for each kind: the first for a pattern, the last
        // for a paint. Inactive renderers are included so that a hidden model can be read as well.
        const auto renderers = item->Model->GetComponentsInChildren<Renderer>(true);
        ASSERT_FALSE(renderers.empty());
        MaterialPropertyBlock block;
        (c.Kind == ElementType::Pattern ? renderers.front() : renderers.back())
            ->GetPropertyBlock(block);
        // Only paints and patterns come here, since the stand's row has no property, so two
        // sources for the colour are enough.
        Color expected = c.Kind == ElementType::Color
                             ? DataManager::BaseData().ColorTypes.Find(c.Id)->Color
                             : DataManager::BaseData().PatternTypes.Find(c.Id)->Color;
        EXPECT_EQ(block.GetColor(Shader::PropertyToID(c.Property), Color(0.f)), expected) << c.Name;
    }
    Destroy(*tile);
}

// The scales differ widely because each kind's model has its own size: 70 for a paint, 1 for a
// pattern and 1000 for a stand. Only the stand is also moved down and well forward of the tile.
INSTANTIATE_TEST_SUITE_P(Kinds, ShopTiles,
                         ::testing::Values(TileCase{"a paint",
                                                    ElementType::Color,
                                                    7,
                                                    "Color",
                                                    Vector3(70.f),
                                                    {0.f, 0.f, -1.f},
                                                    "_MainColorPainted"},
                                           TileCase{"a pattern",
                                                    ElementType::Pattern,
                                                    4,
                                                    "Pattern",
                                                    Vector3(1.f),
                                                    {0.f, 0.f, 0.f},
                                                    "_PatternColor"},
                                           TileCase{"a stand",
                                                    ElementType::Stand,
                                                    6,
                                                    "Stand",
                                                    Vector3(1000.f),
                                                    {0.f, -37.f, -105.f},
                                                    nullptr}));
