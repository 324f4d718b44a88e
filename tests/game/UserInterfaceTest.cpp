// The screen controller on the game's own screens: which screens each event shows, the
// tutorial gating of the menu and shop buttons, the money counter, the loading bar, the start
// of production from the start button, the HUD's animations and the views that plug in later.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ScreensTestScene.h"
#include "core/NumbersConverter.h"
#include "meta/ContentListInGameView.h"
#include "platform/Animator.h"
#include "platform/ParticleSystem.h"
#include "production/ContentManager.h"
#include "production/ImageFade.h"
#include "production/MeshUnion.h"
#include "production/OnHoldButton.h"
#include "ui/AuctionView.h"
#include "ui/BlowingView.h"
#include "ui/OrderView.h"
#include "ui/SaveFailedNoticeView.h"
#include "ui/SpecialOfferView.h"

namespace {

using ScreensTest::ScreensFixture;
using UI = UserInterface::Interfaces;

class UserInterfaceTest : public ScreensFixture {
protected:
    // The controller writes the number of its current screen into this animator parameter, so it
    // can be compared with the Interfaces values. The patterning test below also sees -1 here,
    // while the current interface stays HUD.
    int AnimatorState() { return Ui->gameObject().GetComponent<Animator>()->GetInteger("State"); }
    Text& TextOf(const char* name) { return *Object(name)->GetComponent<Text>(); }
    // The start screen comes first because the tap needs its button, and the order is prepared
    // before the tap so that there is something to start. On return production has begun, but the
    // HUD has not been requested yet.
    void EnterProduction() {
        GEMP::Emit(Events::ShowStartScreen);
        Prepare(OrderType::RegularOrder);
        Tap(ScreensContent::StartButtonName);
    }
};

// --- the screen-state table ------------------------------------------------------------------

struct StateCase {
    const char* Name;
    // Receives the controller because some screens are opened by a direct call or a button click
    // instead of an event.
    std::function<void(UserInterface&)> Enter;
    UI State;
    std::vector<const char*> Shown;  // of the screens below
    bool Banner;
    bool ColorBackground;
};

// Each name that is missing from a case's Shown list must be hidden in that state. A screen that
// is not listed here is not checked at all, so a new one has to be added.
const char* const kScreens[] = {"LoadingScreen",    "StartScreen",       "HudScreen",
                                "CompleteScreen",   "FailScreen",        "ContentShopScreen",
                                "CollectionScreen", "FreeAuctionScreen", "Background"};

// The banner is hidden for the HUD, the complete screen and the free auction, and the colour
// background is up only for the latter two. The object named Background is a separate one that
// accompanies the shop and the collection.
std::vector<StateCase> StateTable() {
    return {
        {"HideAllScreen",
         [](UserInterface&) { GEMP::Emit(Events::HideAllScreen); },
         UI::HIDE_ALL,
         {},
         true,
         false},
        {"ShowLoadScreen",
         [](UserInterface&) { GEMP::Emit(Events::ShowLoadScreen); },
         UI::LOAD,
         {"LoadingScreen"},
         true,
         false},
        {"ShowStartScreen",
         [](UserInterface&) { GEMP::Emit(Events::ShowStartScreen); },
         UI::START,
         {"StartScreen"},
         true,
         false},
        {"ShowHud without payload",
         [](UserInterface&) { GEMP::Emit(Events::ShowHud); },
         UI::HUD,
         {"HudScreen"},
         false,
         false},
        {"ShowCompleteScreen",
         [](UserInterface&) { GEMP::Emit(Events::ShowCompleteScreen); },
         UI::COMPLETE,
         {"CompleteScreen"},
         false,
         true},
        {"ShowFailScreen",
         [](UserInterface&) { GEMP::Emit(Events::ShowFailScreen); },
         UI::FAIL,
         {"FailScreen"},
         true,
         false},
        {"content shop",
         [](UserInterface& ui) { ui.I_ShowContentShopScreen(); },
         UI::CONTENT_SHOP,
         {"ContentShopScreen", "Background"},
         true,
         false},
        {"collection button",
         [](UserInterface& ui) { ui.MainMenu.CollectionButton->OnClick().Invoke(); },
         UI::COLLECTION,
         {"CollectionScreen", "Background"},
         true,
         false},
        {"ShowFreeAuction",
         [](UserInterface&) {
             GEMP::Emit(Events::ShowFreeAuction, std::make_shared<ShowFreeAuction_Message>(1));
         },
         UI::FREE_AUCTION,
         {"FreeAuctionScreen"},
         false,
         true},
    };
}

TEST_F(UserInterfaceTest, EachScreenEventShowsExactlyItsScreensWhateverCameBefore) {
    std::vector<StateCase> table = StateTable();
    // Running the table forwards and then backwards makes 18 steps in which each pair of
    // neighbouring states is crossed in both directions. The free auction, at the turning point,
    // is also entered twice in a row. A screen left over from the state before would show up here.
    std::vector<StateCase> backwards(table.rbegin(), table.rend());
    table.insert(table.end(), backwards.begin(), backwards.end());
    for (const StateCase& c : table) {
        c.Enter(*Ui);
        EXPECT_EQ(Ui->CurrentInterface(), c.State) << c.Name;
        EXPECT_EQ(AnimatorState(), static_cast<int>(c.State)) << c.Name;
        for (const char* screen : kScreens) {
            // The string_view makes the search compare characters; two const char pointers would
            // be compared by address.
            const bool expected = std::find(c.Shown.begin(), c.Shown.end(),
                                            std::string_view(screen)) != c.Shown.end();
            EXPECT_EQ(Shown(Object(screen)), expected) << c.Name << ": " << screen;
        }
        EXPECT_EQ(Shown(Ui->Banner), c.Banner) << c.Name;
        EXPECT_EQ(Ui->ColorBackground->isShowNow, c.ColorBackground) << c.Name;
        EXPECT_FALSE(Shown(Ui->Tutorial)) << c.Name;
    }
}

TEST_F(UserInterfaceTest, ShowHudWithoutAnimationLeavesTheAnimatorAlone) {
    GEMP::Emit(Events::ShowStartScreen);
    // A payload of false switches the screens but leaves "State" at the number the start screen
    // wrote. A ShowHud without payload counts as animated, as the table above expects.
    GEMP::Emit(Events::ShowHud, std::make_shared<ShowHud_Message>(false));
    EXPECT_TRUE(Shown(Ui->HudScreen));
    EXPECT_FALSE(Shown(Ui->StartScreen));
    EXPECT_EQ(AnimatorState(), static_cast<int>(UI::START));
}

TEST_F(UserInterfaceTest, TheTutorialOverlayIsUpWhileTheTutorialRunsAndStepsAsideDuringDrags) {
    GameManager::IsTutorial = true;
    GEMP::Emit(Events::ShowHud);
    EXPECT_TRUE(Shown(Ui->Tutorial));
    // The ray stays zero because only the kind of gesture is varied here.
    const Ray ray{};
    GEMP::Emit(Events::PlayerInput,
               std::make_shared<PlayerInput_Message>(PlayerInputType::DRAG_DOWN, ray));
    // A drag takes the overlay away, and the NONE gesture that follows brings it back.
    EXPECT_FALSE(Shown(Ui->Tutorial));
    GEMP::Emit(Events::PlayerInput,
               std::make_shared<PlayerInput_Message>(PlayerInputType::NONE, ray));
    EXPECT_TRUE(Shown(Ui->Tutorial));

    // The overlay is still up from the last gesture. With the flag off the controller must ignore
    // gestures, so the overlay has to remain as it was.
    GameManager::IsTutorial = false;
    GEMP::Emit(Events::PlayerInput,
               std::make_shared<PlayerInput_Message>(PlayerInputType::HOLD, ray));
    EXPECT_TRUE(Shown(Ui->Tutorial)) << "outside the tutorial gestures leave the overlay alone";
}

TEST_F(UserInterfaceTest, EachHintShowsExactlyWhileItsModalIsAskedFor) {
    GameManager::IsTutorial = true;
    GEMP::Emit(Events::ShowHud);
    // Guards the loops below: with an empty hint list they would pass without checking anything.
    ASSERT_EQ(Ui->TutorialHints.size(), 19u);
    GEMP::Emit(Events::ShowTutorialModal,
               std::make_shared<ShowTutorialModal_Message>(TutorialModalType::Blowing));
    for (const auto& hint : Ui->TutorialHints) {
        EXPECT_EQ(Shown(hint.Object), hint.Key == static_cast<int>(TutorialModalType::Blowing))
            << hint.Key;
    }
    // No hint has the key 0, so this request hides them all. The tutorial manager sends such a 0
    // for a completed stage that has no completion hint, which clears the hint of that stage.
    GEMP::Emit(Events::ShowTutorialModal,
               std::make_shared<ShowTutorialModal_Message>(static_cast<TutorialModalType>(0)));
    for (const auto& hint : Ui->TutorialHints) EXPECT_FALSE(Shown(hint.Object)) << hint.Key;
}

// --- the tutorial gating ---------------------------------------------------------------------

// A content shop that only has the buttons the controller gates.
class FakeShop : public UserInterface::IContentShopView {
public:
    // The buttons are created as components under the given parent and belong to the scene. The
    // fake keeps only pointers, so they must not be used after the scene is gone.
    explicit FakeShop(Transform& parent) {
        for (Button** button : {&Patterns, &Colors, &Stands, &Close, &Random, &AdSubTab}) {
            *button = &CreateUIObject("FakeShopButton", &parent).AddComponent<Button>();
        }
    }
    void Init(const UserInterface::AddOnClickDelegateType&, ElementClickAction,
              UserInterface::Action, RandomElementAction, RandomElementAction) override {
        // Counted so that a test can tell a single set-up from one repeated at each opening of the
        // shop.
        ++Inits;
    }
    void UpdateInterface() override { ++InterfaceUpdates; }
    void UpdateNotificationsElements() override {}
    void UpdateCurrentTab(bool) override {}
    void UpdateCurrentSubTab(bool) override {}
    void SelectTab(ElementType tab) override { SelectedTab = tab; }
    void SelectElementInGrid(int) override {}
    void SelectElementInGrid(ShopItem&) override {}
    void InstantiateTopElement(ShopItem&) override {}
    Button* TabButton(ElementType tab) const override {
        // Any tab other than Pattern and Color is answered with the stands button.
        return tab == ElementType::Pattern ? Patterns : tab == ElementType::Color ? Colors : Stands;
    }
    Button* CloseButton() const override { return Close; }
    Button* RandomElementButton() const override { return Random; }
    Button* AdSubTabButton() const override { return AdSubTab; }
    // The fake has no such button, so null is the answer here.
    Transform* FreeRandomElementButtonAD() const override { return nullptr; }

    Button *Patterns, *Colors, *Stands, *Close, *Random, *AdSubTab;
    int Inits = 0;
    int InterfaceUpdates = 0;
    // Empty until a tab is selected, so a missing selection cannot be mistaken for one of the
    // tabs.
    std::optional<ElementType> SelectedTab;
};

class GatingTest : public UserInterfaceTest {
protected:
    // The shop is plugged in before the controller's first frame, so the controller finds it when
    // it sets up its views. The controller receives a plain pointer and the fixture keeps the
    // ownership.
    void BeforeFirstFrame() override {
        Shop = std::make_unique<FakeShop>(Ui->gameObject().transform());
        Ui->ContentShopView = Shop.get();
    }
    std::unique_ptr<FakeShop> Shop;
};

struct GatingCase {
    int TL, TS;  // TL -1: the tutorial is over
    // Expected interactable: shop, collection, start, patterns tab, colours tab, close, random,
    // first, second and third upgrade tab.
    std::vector<bool> Expected;
};

// Each row is one point of the tutorial. At level 2 stage 0 only the shop button is open, and
// stage 1 adds the random button. Stage 2 swaps that for the collection and start buttons, and
// stage 3 adds the shop's close button. At level 4 the third upgrade tab opens, while the shop,
// collection and start buttons stay locked until stage 2.
class TutorialGating : public GatingTest, public ::testing::WithParamInterface<GatingCase> {};

TEST_P(TutorialGating, MakesEachButtonInteractableExactlyWhenItsLessonAllows) {
    const GatingCase c = GetParam();
    // Progress is written straight into the player data, and the controller reads it when the
    // start screen is shown.
    DataManager::PlayerData().TutorialLevel = c.TL;
    DataManager::PlayerData().TutorialStage = c.TS;
    // The order must match both the Expected lists and the names below, since all three are read
    // with the same index.
    const std::vector<Button*> buttons = {Ui->MainMenu.ShopButton,
                                          Ui->MainMenu.CollectionButton,
                                          Ui->MainMenu.StartButton,
                                          Shop->Patterns,
                                          Shop->Colors,
                                          Shop->Close,
                                          Shop->Random,
                                          Ui->MainMenu.FirstTabButton,
                                          Ui->MainMenu.SecondTabButton,
                                          Ui->MainMenu.ThirdTabButton};
    const char* names[] = {"shop",  "collection", "start",     "patterns",   "colours",
                           "close", "random",     "first tab", "second tab", "third tab"};
    // Each button starts in the opposite state, so a match proves that the controller set it. At
    // level 0 stage 0, for example, the start button begins locked and must end up open.
    for (size_t i = 0; i < buttons.size(); ++i) buttons[i]->SetInteractable(!c.Expected[i]);
    // This one starts locked and must stay locked, because none of the rows is past the tutorial.
    Shop->Stands->SetInteractable(false);

    GEMP::Emit(Events::ShowStartScreen);
    for (size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i]->Interactable(), c.Expected[i])
            << "TL " << c.TL << " TS " << c.TS << ": " << names[i];
    }
    EXPECT_FALSE(Shop->Stands->Interactable())
        << "the stands tab is only opened when the tutorial is over";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Lessons, TutorialGating, ::testing::Values(
    //                  shop   coll   start  patt   col    close  random first  second third
    GatingCase{0, 0, {false, false, true,  true,  true,  true,  true,  false, false, false}},
    GatingCase{1, 3, {false, false, true,  true,  true,  true,  true,  false, false, false}},
    GatingCase{2, 0, {true,  false, false, false, false, false, false, false, false, false}},
    GatingCase{2, 1, {true,  false, false, false, false, false, true,  false, false, false}},
    GatingCase{2, 2, {true,  true,  true,  false, false, false, false, false, false, false}},
    GatingCase{2, 3, {true,  true,  true,  false, false, true,  false, false, false, false}},
    GatingCase{3, 0, {true,  true,  true,  true,  true,  true,  true,  false, false, false}},
    GatingCase{4, 0, {false, false, false, true,  true,  true,  true,  false, false, true }},
    GatingCase{4, 1, {false, false, false, true,  true,  true,  true,  false, false, true }},
    GatingCase{4, 2, {true,  true,  true,  true,  true,  true,  true,  false, false, true }}));
// clang-format on

TEST_F(GatingTest, AfterTheTutorialTheMenuOpensUpAndTheShopsOwnButtonsKeepTheirState) {
    // One level past the last is how the tutorial manager stores a finished tutorial.
    DataManager::PlayerData().TutorialLevel = DataManager::BaseData().MaxTutorialLevel + 1;
    for (Button* b :
         {Ui->MainMenu.ShopButton, Ui->MainMenu.CollectionButton, Ui->MainMenu.StartButton,
          Shop->Stands, Shop->Colors, Ui->MainMenu.FirstTabButton, Ui->MainMenu.SecondTabButton,
          Ui->MainMenu.ThirdTabButton, Shop->Patterns, Shop->Close, Shop->Random}) {
        // All eleven buttons are locked first. The controller has to unlock eight of them itself
        // and must leave the remaining three as they are.
        b->SetInteractable(false);
    }
    Ui->MainMenu.BottomPanel->SetActive(false);

    GEMP::Emit(Events::ShowStartScreen);
    for (Button* b :
         {Ui->MainMenu.ShopButton, Ui->MainMenu.CollectionButton, Ui->MainMenu.StartButton,
          Shop->Stands, Shop->Colors, Ui->MainMenu.FirstTabButton, Ui->MainMenu.SecondTabButton,
          Ui->MainMenu.ThirdTabButton}) {
        EXPECT_TRUE(b->Interactable());
    }
    // The panel was switched off above, so this shows that the start screen turns it back on after
    // the tutorial.
    EXPECT_TRUE(Ui->MainMenu.BottomPanel->ActiveSelf());
    // Patterns, close and random are written only during the tutorial. Once it is over the
    // controller no longer touches them, so they keep the false given above.
    EXPECT_FALSE(Shop->Patterns->Interactable());
    EXPECT_FALSE(Shop->Close->Interactable());
    EXPECT_FALSE(Shop->Random->Interactable());
}

TEST_F(GatingTest, TheShopOpensOnTheStandsWithoutItsAdvertisementTabAtTheShopLesson) {
    // The flag is needed for the report checked below, while the level selects the lesson.
    GameManager::IsTutorial = true;
    DataManager::PlayerData().TutorialLevel = 2;
    Ui->I_ShowContentShopScreen();
    EXPECT_EQ(Shop->SelectedTab, ElementType::Stand);
    EXPECT_FALSE(Shop->AdSubTab->Interactable());
    // Has to stop the test if it fails, because front() on an empty list is undefined.
    ASSERT_FALSE(Recorder->TutorialReports.empty());
    EXPECT_EQ(Recorder->TutorialReports.front().Values[TutorialStage_MessageType::OpenContentShop],
              1);

    DataManager::PlayerData().TutorialLevel = 3;
    // Opening the shop a second time refreshes it without setting it up again, hence one Init but
    // at least two interface updates. The advertisement tab locked by the lesson must also be
    // released, since nothing else here resets it.
    Ui->I_ShowContentShopScreen();
    EXPECT_TRUE(Shop->AdSubTab->Interactable());
    EXPECT_EQ(Shop->Inits, 1);
    EXPECT_GE(Shop->InterfaceUpdates, 2);
}

TEST_F(UserInterfaceTest, TheMainMenuReportsGoingHomeAndTheLevelDuringTheTutorial) {
    GameManager::IsTutorial = true;
    DataManager::PlayerData().CurrentLevel = 2;
    GEMP::Emit(Events::ShowStartScreen);
    // Three reports are sent in a fixed order: going home, the level reached, and going home
    // again. As a report completes at most one stage that can be reached, a stage that opens on
    // the second report can still be completed by the third.
    ASSERT_EQ(Recorder->TutorialReports.size(), 3u);
    EXPECT_EQ(Recorder->TutorialReports[0].Values[TutorialStage_MessageType::ClickGoHome], 1);
    // The current level goes out as the number of completed objects. The stage check accepts that
    // key from its expected number upwards, so a 2 also satisfies a stage waiting for 1.
    EXPECT_EQ(Recorder->TutorialReports[1]
                  .Values[TutorialStage_MessageType::CompleteConstructableObjectId],
              2);
    // Each report carries one key only; the going home value of the report before must not leak
    // into this one.
    EXPECT_EQ(Recorder->TutorialReports[1].Values[TutorialStage_MessageType::ClickGoHome], 0);
    EXPECT_EQ(Recorder->TutorialReports[2].Values[TutorialStage_MessageType::ClickGoHome], 1);
}

// --- money and loading -----------------------------------------------------------------------

TEST_F(UserInterfaceTest, TheMoneyCounterFollowsTheLedger) {
    Text& coins = TextOf("Coins");
    GEMP::Emit(Events::ShowStartScreen);
    // The text comes from the player's starting balance, so it is filled in without any change of
    // money.
    EXPECT_EQ(coins.GetText(), "300");
    ResourceManager::AddResourceByType(ResourceType::MONEY, 12000, false);
    // 300 + 12000 = 12300, shortened to thousands with one decimal.
    EXPECT_EQ(coins.GetText(), "12.3K");
    // The counter takes the amount carried by the event, so it shows 999 although the ledger was
    // last raised to 12300. Below a thousand the number is written in full.
    GEMP::Emit(Events::UpdateResource,
               std::make_shared<UpdateResource_Message>(ResourceType::MONEY, 999, false, false));
    EXPECT_EQ(coins.GetText(), "999");
}

TEST_F(UserInterfaceTest, TheLoadingBarClimbsTowardTheProgressAndStartsAgainWithEachScreen) {
    Slider& bar = *Ui->LoadingProgress;
    GEMP::Emit(Events::ShowLoadScreen);
    GEMP::Emit(Events::UpdateLoadingProgress,
               std::make_shared<UpdateLoadingProgress_Message>(0.5f));
    // The event only sets the target; the bar moves with the frames that follow.
    EXPECT_FLOAT_EQ(bar.Value(), 0.f);
    // 9 frames of 1/30 s are 0.3 s, and 0.3 * 0.8 = 0.24, still below the target of 0.5.
    Frames(9);  // 0.3 s at 0.8 per second
    EXPECT_NEAR(bar.Value(), 0.24f, 1e-4f);
    // After 29 frames an unlimited bar would stand at about 0.77, so this checks that it stops.
    // One step is 0.8 / 30, about 0.027, and the bar may pass the target by less than one step:
    // the 19th step is the first to reach 0.5, at about 0.507.
    Frames(20);
    const float reached = bar.Value();
    EXPECT_GE(reached, 0.5f);
    EXPECT_LT(reached, 0.5f + 0.8f / 30.f + 1e-4f);

    GEMP::Emit(Events::UpdateLoadingProgress,
               std::make_shared<UpdateLoadingProgress_Message>(0.2f));
    Frames(5);
    EXPECT_FLOAT_EQ(bar.Value(), reached) << "the bar never goes back";

    // The new screen must clear the target as well as the bar. If the old target of 0.2 were kept,
    // the five frames below would already lift the bar above 0.
    GEMP::Emit(Events::ShowLoadScreen);
    EXPECT_FLOAT_EQ(bar.Value(), 0.f);
    Frames(5);
    EXPECT_FLOAT_EQ(bar.Value(), 0.f) << "a new screen waits for new progress";
}

// --- starting production ---------------------------------------------------------------------

TEST_F(UserInterfaceTest, TheStartButtonStartsProductionOfThePlayersObjectWithAClick) {
    // Read before the tap, so the checks compare with the object that was current when the button
    // was pressed.
    const int object = DataManager::PlayerData().CurrentProductionObject;
    EnterProduction();

    // The game is released from its pause before the next model is requested.
    EXPECT_EQ(Recorder->Seen, (std::vector<std::string>{"unpause", "next model"}));
    EXPECT_EQ(Recorder->NextModels, std::vector<int>{object});
    ASSERT_EQ(Recorder->Sounds.size(), 1u);
    // The click sound is registered under the controller's own object.
    EXPECT_EQ(Recorder->Sounds[0].ObjectId, Ui->gameObject().InstanceId());
    EXPECT_EQ(Recorder->Sounds[0].SoundEffect, SoundEffect::UI_Click);
    EXPECT_EQ(Recorder->Sounds[0].SoundEventType, SoundEventType::PlayWithCustomVolume);
    EXPECT_EQ(Recorder->Sounds[0].TrackNumber, -1);
    EXPECT_FLOAT_EQ(Recorder->Sounds[0].Volume, 1.f);
    EXPECT_EQ(Ui->CurrentOrderType(), OrderType::RegularOrder);

    MeshUnion* reference = Ui->ReferenceProduction();
    // Stops here on null, because the following lines dereference the reference.
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->transform().Parent(), &Ui->ReferenceProductionObjectParent->transform());
    EXPECT_EQ(reference->Data()->Id, object);
    // The starting place of the reference. When the camera reaches the blowing stage it moves to y
    // = -250, as the HUD test below checks.
    EXPECT_EQ(Ui->ReferenceProductionObjectParent->AnchoredPosition(), Vector2(0.f, 500.f));
    EXPECT_EQ(reference->transform().LocalScale(), Vector3(1000.f, 1000.f, 1.f));
    // The forward axis points along negative z, so the model has been turned round. The small
    // tolerance allows for rounding in the rotation.
    EXPECT_NEAR(reference->transform().Forward().z, -1.f, 1e-5f)
        << "the reference faces the viewer";
}

TEST_F(UserInterfaceTest, AStartedOrderHidesThePresentationsAndKeepsItsType) {
    GEMP::Emit(Events::ShowStartScreen);
    Prepare(OrderType::Auction);
    // Starts the order through the event and not through the menu button, so the type has to be
    // taken from the payload.
    GEMP::Emit(Events::StartGame, std::make_shared<StartGame_Message>(OrderType::Auction));
    EXPECT_EQ(Ui->CurrentOrderType(), OrderType::Auction);
    // All four presentations are checked, including the three that do not belong to an auction.
    for (GameObject* view :
         {Ui->RegularOrderView, Ui->SpecailOrderView, Ui->AuctionView, Ui->SpecialOfferView}) {
        EXPECT_FALSE(view->ActiveSelf()) << view->Name();
    }
    EXPECT_EQ(Recorder->NextModels,
              std::vector<int>{DataManager::PlayerData().CurrentProductionObject});

    // The next regular order started from the menu is paid as a regular one again.
    Prepare(OrderType::RegularOrder);
    // The menu button has to set the type anew. If the Auction from the previous start were kept,
    // a regular order would be treated as an auction.
    Tap(ScreensContent::StartButtonName);
    EXPECT_EQ(Ui->CurrentOrderType(), OrderType::RegularOrder);
}

TEST_F(UserInterfaceTest, AnOrderStartedAgainReplacesTheReferenceInsteadOfStackingIt) {
    EnterProduction();
    // A second start without returning to the menu, as in a restart, while the first reference
    // still exists.
    GEMP::Emit(Events::StartGame, std::make_shared<StartGame_Message>(OrderType::RegularOrder));
    // Gives the destruction of the old reference a frame to take effect before the children are
    // counted.
    Frames(1);
    int live = 0;
    for (Transform* child : Ui->ReferenceProductionObjectParent->transform().Children()) {
        // The parent may hold other children, so only those with a MeshUnion count as references.
        if (child->gameObject().GetComponent<MeshUnion>()) ++live;
    }
    EXPECT_EQ(live, 1);
}

// --- the HUD and its animations --------------------------------------------------------------

TEST_F(UserInterfaceTest, ReachingTheBlowingStageShowsTheHudWithTheOrderAndParts) {
    DataManager::PlayerData().CurrentLevel = 4;
    EnterProduction();
    // The camera reports the stage it has arrived at, and for BLOWING this alone brings up the
    // HUD; the test sends no ShowHud itself.
    GEMP::Emit(Events::AnimationEvent, std::make_shared<AnimationEvent_Message>(
                                           AnimationEvents::CameraAnimationComplete,
                                           static_cast<int>(ContentProductionStage::BLOWING)));
    EXPECT_EQ(Ui->CurrentInterface(), UI::HUD);
    EXPECT_EQ(AnimatorState(), static_cast<int>(UI::HUD));
    // Levels count from 0 and orders are shown from 1, so level 4 reads "Order 5".
    EXPECT_EQ(Ui->OrderNumber->GetText(), "Order 5");
    // The current and the total number are two separate texts, and the slash belongs to the first.
    EXPECT_EQ(Ui->PartNumberCurrent->GetText(),
              "Part " + std::to_string(ContentManager::CurrentPartNumber) + "/");
    EXPECT_EQ(Ui->PartNumberTotal->GetText(), std::to_string(ContentManager::TotalPartsNumber()));
    EXPECT_EQ(Ui->ReferenceProductionObjectParent->AnchoredPosition(), Vector2(0.f, -250.f));

    // Any other stage the camera reaches changes nothing here.
    Ui->ReferenceProductionObjectParent->SetAnchoredPosition({0.f, 1.f});
    GEMP::Emit(Events::AnimationEvent, std::make_shared<AnimationEvent_Message>(
                                           AnimationEvents::CameraAnimationComplete, 7));
    EXPECT_EQ(Ui->ReferenceProductionObjectParent->AnchoredPosition(), Vector2(0.f, 1.f));
}

TEST_F(UserInterfaceTest, ThePatterningStageLetsTheHudAnimationRemoveTheReference) {
    EnterProduction();
    GEMP::Emit(Events::ShowHud);
    // Lets the animation that brings in the HUD run first; the reference must still be there
    // afterwards.
    Frames(12);
    ASSERT_NE(Ui->ReferenceProduction(), nullptr);
    GEMP::Emit(Events::ChangeProductionStage,
               std::make_shared<ChangeProductionStage_Message>(ContentProductionStage::PATTERNING));
    // Only the animator leaves the HUD state. The current interface remains HUD, and it has to,
    // because the event at the end of the clip is ignored on other screens, as the next test
    // shows.
    EXPECT_EQ(AnimatorState(), -1);
    EXPECT_EQ(Ui->CurrentInterface(), UI::HUD);
    Frames(20);  // the clip reports UserInterfaceAnimation 1 at its end
    EXPECT_EQ(Ui->ReferenceProduction(), nullptr);
}

TEST_F(UserInterfaceTest, HudAnimationEventsOutsideTheHudDoNothing) {
    EnterProduction();
    GEMP::Emit(Events::ShowStartScreen);
    // The same event that removes the reference at the end of the HUD clip. Here the start screen
    // is current, so the reference must survive.
    GEMP::Emit(Events::AnimationEvent, std::make_shared<AnimationEvent_Message>(
                                           AnimationEvents::UserInterfaceAnimation, 1));
    EXPECT_NE(Ui->ReferenceProduction(), nullptr);
}

TEST_F(UserInterfaceTest, TheBlowPanelComesWithTheBlowScreenAndGoesWhenItsAnimationSaysSo) {
    EnterProduction();
    GEMP::Emit(Events::ShowHud);
    Frames(10);
    // Locked beforehand, so that the check below proves the blow screen unlocks it. Otherwise a
    // button locked by the previous blow would stay unusable for the next part.
    Ui->BlowingView->BlowButton->SetInteractable(false);
    GEMP::Emit(Events::ShowBlowScreen);
    EXPECT_TRUE(Shown(&Ui->BlowingView->gameObject()));
    EXPECT_TRUE(Ui->BlowingView->BlowButton->Interactable);
    // Enough frames for the opening animation, which must not hide the panel.
    Frames(15);
    EXPECT_TRUE(Shown(&Ui->BlowingView->gameObject()));

    GEMP::Emit(Events::HideBlowScreen);
    EXPECT_TRUE(Shown(&Ui->BlowingView->gameObject())) << "it stays until its animation is done";
    // The panel is switched off by the closing animation and not by the hide event, so some frames
    // have to pass first.
    Frames(15);
    EXPECT_FALSE(Shown(&Ui->BlowingView->gameObject()));
}

TEST_F(UserInterfaceTest, ReleasingTheBlowButtonLocksItAndCompletesTheBlow) {
    int completed = 0;
    struct Counter : Component, ICompleteBlowModel {
        // Points at the test's local counter, so it has to be set before the component starts
        // listening.
        int* Count = nullptr;
        void I_CompleteBlowModel(const EventPayload&) override { ++*Count; }
    };
    Counter& counter = Scene.CreateGameObject("BlowCounter").AddComponent<Counter>();
    counter.Count = &completed;
    GEMP::AddAllInterfaceListeners(&counter);
    // Called directly in place of a release of the button. It must both announce the completed
    // blow and lock the button, so that one part cannot be blown twice.
    Ui->CloseBlowView();
    // Removed before the test ends, because the listener writes to a local variable.
    GEMP::RemoveAllInterfaceListeners(&counter);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(Ui->BlowingView->BlowButton->Interactable);
}

TEST_F(UserInterfaceTest, ThePickersShowOnTheirEventsWithoutAnAcceptButtonAndGrowWithTheShop) {
    GEMP::Emit(Events::ShowHud);
    // Switched on first, so that the check below proves that showing the list turns it off.
    Ui->PaintList->AcceptButton->gameObject().SetActive(true);
    GEMP::Emit(Events::ShowOwnedPaints, std::make_shared<ShowOwnedPaints_Message>(true));
    EXPECT_TRUE(Shown(&Ui->PaintList->gameObject()));
    EXPECT_FALSE(Ui->PaintList->AcceptButton->gameObject().ActiveSelf());
    GEMP::Emit(Events::ShowOwnedPaints, std::make_shared<ShowOwnedPaints_Message>(false));
    EXPECT_FALSE(Shown(&Ui->PaintList->gameObject()));

    const auto& owned = DataManager::PlayerData().OwnedColors;
    // Ends up as the last colour the player does not own, or -1 if all are owned, in which case
    // the test cannot go on.
    int missing = -1;
    for (const ColorType& color : DataManager::BaseData().ColorTypesList) {
        if (std::find(owned.begin(), owned.end(), color.Id) == owned.end()) missing = color.Id;
    }
    ASSERT_NE(missing, -1);
    const size_t before = Ui->PaintList->Cells().size();
    GEMP::Emit(Events::AddNewContentElement,
               std::make_shared<AddNewContentElement_Message>(ElementType::Color, missing));
    // A shape does not belong in the paint list. Of the two events only the colour may add a cell,
    // which gives before + 1.
    GEMP::Emit(Events::AddNewContentElement,
               std::make_shared<AddNewContentElement_Message>(ElementType::Shape, 1));
    EXPECT_EQ(Ui->PaintList->Cells().size(), before + 1);
    EXPECT_NE(Ui->PaintList->CellFor(missing), nullptr);
}

// --- the order buttons and the main menu's animation -----------------------------------------

TEST_F(UserInterfaceTest, TheMainMenuAnimationLocksTheOrderButtonsWhileThePanelIsOpen) {
    GEMP::Emit(Events::ShowStartScreen);
    Frames(2);
    Animator& menu = *Ui->StartScreen->GetComponent<Animator>();
    // Covers the start button and the accept, cancel and check buttons of the other presentations,
    // since any of them could otherwise be pressed through an open panel.
    std::vector<Button*> buttons = {Ui->MainMenu.StartButton,
                                    Ui->SpecialOrderViewComponent()->AcceptButton,
                                    Ui->SpecialOrderViewComponent()->CancelButton,
                                    Ui->AuctionViewComponent()->AcceptAuctionButton,
                                    Ui->AuctionViewComponent()->AcceptRegularButton,
                                    Ui->AuctionViewComponent()->CheckOffer,
                                    Ui->AuctionViewComponent()->CheckBetterOffer,
                                    Ui->SpecialOfferViewComponent()->AcceptButton,
                                    Ui->SpecialOfferViewComponent()->CancelButton};
    // The parameter is set directly on the menu's animator, so the locking must follow from the
    // animation itself and not from the code that normally opens the panel.
    menu.SetBool("IsBottomPanelOpened", true);
    Frames(3);
    for (Button* b : buttons) EXPECT_FALSE(b->Interactable()) << b->gameObject().Name();
    menu.SetBool("IsBottomPanelOpened", false);
    // Closing gets more frames than opening because the buttons are released in the course of the
    // closing animation.
    Frames(15);
    for (Button* b : buttons) EXPECT_TRUE(b->Interactable()) << b->gameObject().Name();
}

TEST_F(UserInterfaceTest, TheAdvertisementBlockScreenFollowsItsEvent) {
    GEMP::Emit(Events::ShowHideADBlockScreen,
               std::make_shared<ShowHideADBlockScreen_Message>(true));
    EXPECT_TRUE(Shown(Ui->ADBlockScreen));
    GEMP::Emit(Events::ShowHideADBlockScreen,
               std::make_shared<ShowHideADBlockScreen_Message>(false));
    EXPECT_FALSE(Shown(Ui->ADBlockScreen));
}

TEST_F(UserInterfaceTest, TheMoneyEffectBurstsWhereTheLastButtonWas) {
    // Stands in for a real click: the effect is placed at the position remembered last.
    Ui->SetLastClickedPosition({200.f, 300.f, 0.f});
    Ui->PlayMoneyParticle(5);
    EXPECT_TRUE(Ui->MoneyParticle->IsPlaying());
    // The burst grows with the argument: 125 is 25 times the 5 passed in.
    EXPECT_EQ(Ui->MoneyParticle->Emission.Bursts[0].Count, 125);
    EXPECT_FLOAT_EQ(Ui->MoneyParticle->transform().Position().x, 200.f);
    EXPECT_FLOAT_EQ(Ui->MoneyParticle->transform().Position().y, 300.f);
}

TEST_F(UserInterfaceTest, EveryButtonOfTheScreensHasItsOwnNameForTheBot) {
    std::set<std::string> names;
    // The true includes inactive objects, so buttons on hidden screens are checked too.
    for (Button* button : CanvasObject()->GetComponentsInChildren<Button>(true)) {
        // insert reports false for a name that is already in the set. With two equal names, a
        // lookup by name could reach the wrong button.
        EXPECT_TRUE(names.insert(button->gameObject().Name()).second)
            << button->gameObject().Name();
    }
    // Unique names alone would not reveal a renamed button, so a sample of the names defined for
    // the screens is looked up as well.
    for (const char* name :
         {ScreensContent::StartButtonName, ScreensContent::ShopButtonName,
          ScreensContent::CollectionButtonName, ScreensContent::ThirdTabButtonName,
          ScreensContent::SpecialOrderAcceptButtonName, ScreensContent::AuctionCheckOfferButtonName,
          ScreensContent::SpecialOfferCancelButtonName, ScreensContent::FailRestartButtonName}) {
        EXPECT_TRUE(names.count(name)) << name;
    }
}

// --- views that plug in later ----------------------------------------------------------------

class FakeStartView : public UserInterface::IStartView {
public:
    // Only the first and the last of the four actions are kept, since the test uses no others.
    void Init(const UserInterface::AddOnClickDelegateType&, UserInterface::IdAction selectBottomTab,
              UserInterface::Action, UserInterface::Action,
              UserInterface::IdAction selectStart) override {
        SelectBottomTab = std::move(selectBottomTab);
        SelectStart = std::move(selectStart);
    }
    void UpdateOrder() override { Calls.push_back("order"); }
    void UpdateTabContent(int id) override { Calls.push_back("tab content " + std::to_string(id)); }
    // Counted apart from Calls, because it may run several times for one event and would make the
    // exact call list unstable.
    void UpdateNotificationState() override { ++NotificationUpdates; }
    void OpenBottomPanel() override { Calls.push_back("open"); }
    void CloseBottomPanel() override { Calls.push_back("close"); }
    void SelectTab(std::optional<int> tab) override {
        // A call without a tab is recorded as -1, so it remains distinct from tab 0.
        Calls.push_back("select " + std::to_string(tab.value_or(-1)));
    }

    UserInterface::IdAction SelectBottomTab, SelectStart;
    std::vector<std::string> Calls;
    int NotificationUpdates = 0;
};

class PluggedStartViewTest : public UserInterfaceTest {
protected:
    // Has to happen before the first frame, when the controller hands its actions to the views.
    // Plugged in later, the panel would have no actions to call.
    void BeforeFirstFrame() override { Ui->StartView = &Menu; }
    FakeStartView Menu;
};

TEST_F(PluggedStartViewTest, TheMainMenuPanelGetsTheOrderTabsAndStartOnceItIsThere) {
    // An empty function would throw when called, so the test stops here if the panel was not given
    // its actions.
    ASSERT_TRUE(Menu.SelectStart && Menu.SelectBottomTab);
    GEMP::Emit(Events::ShowStartScreen);
    EXPECT_GE(Menu.NotificationUpdates, 1);
    Prepare(OrderType::RegularOrder);
    // Asking for tab 2 opens the panel first and then selects the tab, which gives "open" and
    // "select 2" in the list below.
    Menu.SelectBottomTab(2);
    GEMP::Emit(Events::UpgradeLevelUpSuccess, std::make_shared<UpgradeLevelUpSuccess_Message>(1));
    // Leaving the menu for the auction must close the panel, hence the final "close"; the "tab
    // content 1" before it comes from the upgrade with id 1.
    GEMP::Emit(Events::ShowFreeAuction, std::make_shared<ShowFreeAuction_Message>(0));
    EXPECT_EQ(Menu.Calls,
              (std::vector<std::string>{"order", "open", "select 2", "tab content 1", "close"}));

    // The menu's own start button: the fallback wiring is not there, the panel's action is.
    GEMP::Emit(Events::ShowStartScreen);
    // With a panel plugged in, the controller leaves the start button to it. If both were wired,
    // one tap would start production twice.
    Tap(ScreensContent::StartButtonName);
    EXPECT_TRUE(Recorder->NextModels.empty());
    Menu.SelectStart(DataManager::PlayerData().CurrentProductionObject);
    EXPECT_EQ(Recorder->NextModels,
              std::vector<int>{DataManager::PlayerData().CurrentProductionObject});
}

}  // namespace

// A save that cannot be written is told to the player once, for a few seconds, over any screen.
TEST_F(UserInterfaceTest, AFailedSaveShowsItsNoticeOnceForAFewSeconds) {
    // The notice sits below a holder of its own, so it is looked up in two steps, and each one is
    // checked before it is used.
    GameObject* holder = Scene.Find("SaveFailedNotice");
    ASSERT_NE(holder, nullptr);
    GameObject* notice = ScreensContent::Find(*holder, "Notice");
    ASSERT_NE(notice, nullptr);
    Frames(2);
    EXPECT_FALSE(Shown(notice));

    // A directory where pp.dat belongs: the rename of the new save over it fails.
    const std::string save = Storage::DataPath("pp.dat");
    // The existing save has to go first, since mkdir fails when the name is taken.
    ASSERT_TRUE(Storage::Remove(save));
    ASSERT_EQ(::mkdir(save.c_str(), 0700), 0);
    // Compared with the count before, because the counter may already hold failures from earlier
    // tests.
    const int before = DataManager::SaveFailures();
    EXPECT_FALSE(DataManager::SavePlayerPrefs());
    EXPECT_EQ(DataManager::SaveFailures(), before + 1);
    // The save itself shows nothing; the notice appears with the next frame.
    Frames(1);
    EXPECT_TRUE(Shown(notice));
    EXPECT_EQ(ScreensContent::Find(*notice, "Text")->GetComponent<Text>()->GetText(),
              SaveFailedNoticeView::NoticeText);

    // The display time converted to frames at 30 per second, with two more as a margin for
    // rounding and for the frame that hides it.
    Frames(static_cast<int>(SaveFailedNoticeView::ShowSeconds * 30) + 2);
    EXPECT_FALSE(Shown(notice));
    // The directory is still in the way, so this save fails too, but the notice must not come
    // back.
    EXPECT_FALSE(DataManager::SavePlayerPrefs());
    Frames(2);
    EXPECT_FALSE(Shown(notice)) << "once per run";
    ::rmdir(save.c_str());
}
