// UserInterface: the screen state, the click wiring, and the handlers that show what the game
// is doing.
#include "ui/UserInterface.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/GEMP.h"
#include "core/GameManager.h"
#include "core/LogSystem.h"
#include "core/NumbersConverter.h"
#include "data/DataManager.h"
#include "data/Order.h"
#include "data/ResourceManager.h"
#include "meta/CollectionView.h"
#include "meta/ContentListInGameView.h"
#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/ParticleSystem.h"
#include "platform/UIButton.h"
#include "platform/UIRectTransform.h"
#include "platform/UISlider.h"
#include "platform/UIText.h"
#include "platform/World.h"
#include "production/ContentManager.h"
#include "production/ImageFade.h"
#include "production/MeshUnion.h"
#include "production/OnHoldButton.h"
#include "services/ADManager.h"
#include "services/VibrationComponent.h"
#include "ui/AuctionView.h"
#include "ui/BlowingView.h"
#include "ui/OfflineIncomeView.h"
#include "ui/OrderView.h"
#include "ui/QuitDialogView.h"
#include "ui/SettingsView.h"
#include "ui/SpecialOfferView.h"

namespace {

// Accepts null, because scene references may be left unassigned. The handlers below rely on this
// to switch an optional screen without testing it first.
void SetActive(GameObject* object, bool active) {
    if (object) object->SetActive(active);
}

// Accepts null for the same reason. The tutorial gates depend on it, since a gate's Find returns
// null while the shop view or one of its buttons is absent.
void SetInteractable(Button* button, bool interactable) {
    if (button) button->SetInteractable(interactable);
}

void SendDesignAnalytics(AnalyticsType type) {
    GEMP::Emit(Events::AnalyticsSend,
               std::make_shared<AnalyticsSend_Message>(type, GAType::DESIGN, false, 0, 0));
}

// What the number means depends on the stage type: a tab index for ClickToThirdPanelButton, the
// player's current level for CompleteConstructableObjectId, and a plain 1 for the stages that
// merely report that something happened.
void SendTutorialStage(TutorialStage_MessageType type, int value) {
    GEMP::Emit(Events::TutorialStage, std::make_shared<TutorialStage_Message>(type, value));
}

}  // namespace

// --- lifecycle -------------------------------------------------------------------------------

void UserInterface::Awake() {
    // This registration must be undone before the controller goes away, which OnDestroy does.
    // Otherwise the event system would keep a pointer to a dead listener.
    GEMP::AddAllInterfaceListeners(this);
    _mainAnimator = gameObject().GetComponent<Animator>();
    _instanceID = gameObject().InstanceId();
    // I_AnimationEvent looks up this map by the current screen state. The entry made here covers
    // the HUD, and a state without an entry lets its animation events pass without effect.
    _animationActions[Interfaces::HUD] = [this](int id) { HudAnimationListner(id); };
}

void UserInterface::OnDestroy() {
    if (GEMP::IsRegistered(this)) GEMP::RemoveAllInterfaceListeners(this);
}

// The wiring depends on references that are already assigned. A view missing at this point is
// skipped and is not wired later by this method, except for the main menu, which has a fallback
// that works on its buttons directly.
void UserInterface::Start() {
    // The delegate captures this controller and is handed to the views, so a view must not call it
    // after the controller has been destroyed.
    const AddOnClickDelegateType click = ClickDelegate();

    // Every view is wired once, in this order, with the click wiring and its actions. First the
    // order-complete screen's buttons, and the two that restart the level.
    if (CompleteView) CompleteView->Init(*this);
    if (CompleteAuctionButton) {
        AddPlayOnClickAction(*CompleteAuctionButton, [] { GEMP::Emit(Events::RestartGame); });
    }
    if (FailRestartButton) {
        AddPlayOnClickAction(*FailRestartButton, [] { GEMP::Emit(Events::RestartGame); });
    }
    // The collection goes home to the main menu and remakes through the production line.
    if (CollectionView) {
        CollectionView->Init(
            click, [this] { I_ShowStartScreen({}); },
            [this] {
                const int id = CollectionView->CurrentCollectionModelId();
                if (id >= 0) StartGame(id);
            });
    }
    // The content shop selects, closes and buys through the controller.
    if (ContentShopView) {
        ContentShopView->Init(
            click, [this](ShopItem& target, ElementType tab) { OnElementClickAction(target, tab); },
            [this] { I_ShowStartScreen({}); },
            [this](ElementType tab, int page) { BuyRandomElement(tab, page); },
            [this](ElementType tab, int page) { AdFreeRandomElement(tab, page); });
    }
    // The in-game pickers of colours, patterns and stands.
    if (PaintList) PaintList->InitColors(click);
    if (PatternList) PatternList->InitPatterns(click);
    if (StandList) StandList->InitStands(click);
    // The main menu. The start action is always a regular order: the main menu's start
    // button is only offered with the regular order's presentation.
    const IdAction selectStart = [this](int id) {
        // The order type is set before StartGame, so that whatever the events sent from there set
        // off already finds the new type and not that of the previous order.
        _currentOrderType = OrderType::RegularOrder;
        StartGame(id);
    };
    if (StartView) {
        StartView->Init(
            click, [this](int tab) { SelectStartBottomTab(tab); },
            [this] { I_ShowContentShopScreen({}); }, [this] { I_ShowCollection({}); }, selectStart);
    } else {
        // Without a StartView the menu's buttons are connected directly to the same actions, so
        // the shop, the collection, the start button and the upgrade tabs still respond.
        StartViewFallbackWiring();
    }
    // The offline-income dialog.
    if (OfflineIncomeView) {
        OfflineIncomeView->Init(
            click, [this] { CollectOfflineIncome(); }, [this] { CollectOfflineIncomeWithAD(); });
    }
    // The blow screen.
    if (BlowingView)
        BlowingView->Init(
            click, [this] { BlowGlass(); }, [this] { CloseBlowView(); });
    // The next-shape bar of the order-complete screen.
    if (CompleteView) CompleteView->PrepareNextShape();
    // The views of the three special order presentations.
    _specialOrderView = SpecailOrderView ? SpecailOrderView->GetComponent<::OrderView>() : nullptr;
    // The leading :: is needed because the member AuctionView, a GameObject, hides the class of
    // the same name inside this class. The component is looked up once here and stays null when
    // the object is absent or does not carry it, which later uses check.
    _auctionView = AuctionView ? AuctionView->GetComponent<::AuctionView>() : nullptr;
    _specialOfferView =
        SpecialOfferView ? SpecialOfferView->GetComponent<::SpecialOfferView>() : nullptr;
    // Accept and cancel of each; taking the regular offer of an auction cancels the auction.
    if (_specialOrderView) {
        _specialOrderView->Init(
            click, [this] { AcceptOrderAction(); }, [this] { CancelOrderAction(); });
    }
    if (_auctionView)
        _auctionView->Init(
            click, [this] { AcceptOrderAction(); }, [this] { CancelOrderAction(); });
    // Accept and cancel are the same two actions for the three special presentations.
    // AcceptOrderAction tells a special offer apart by looking at which view is active, not by
    // which button was pressed.
    if (_specialOfferView) {
        _specialOfferView->Init(
            click, [this] { AcceptOrderAction(); }, [this] { CancelOrderAction(); });
    }
    // The free auction creates its lot through the production line.
    if (FreeAuctionView) {
        FreeAuctionView->Init(
            click,
            [this](int modelId, int shelfId, int tierIndex) {
                FreeAuctionCreateModel(modelId, shelfId, tierIndex);
            },
            [this] { I_ShowStartScreen({}); });
    }
}

void UserInterface::Update() {
    // The bar climbs towards the last reported progress at 0.8 per second, so going from 0 to 1
    // takes about 1.25 seconds. It moves upwards only: a lower target leaves it where it is until
    // UpdateInterfaces resets it. The last step may carry it past the target by less than one
    // frame's movement.
    if (LoadingProgress && LoadingProgress->Value() < _currentLoadingProgress) {
        LoadingProgress->SetValue(LoadingProgress->Value() + 0.8f * GetWorld().DeltaTime());
    }
    if (Input::GetBackDown()) HandleBack();
}

// Returns true when the key did something. The checks run from the topmost layer down: blocking
// overlays first, then the quit and settings dialogs, and last the current screen. Moving the
// switch up would let the key change the screen beneath an open dialog.
bool UserInterface::HandleBack() {
    // While an advertisement runs, or the income-while-away dialog waits for its answer, the
    // key does nothing (the dialog pays only through its own buttons).
    if ((ADBlockScreen && ADBlockScreen->ActiveInHierarchy()) || OfflineIncomeOpen()) return false;
    if (QuitDialog && QuitDialog->IsOpen()) {
        QuitDialog->Close();
        return true;
    }
    if (Settings && Settings->IsOpen()) {
        Settings->Close();
        return true;
    }
    switch (_currentInterface) {
        case Interfaces::START:
            if (StartView && StartView->IsBottomPanelOpen()) {
                StartView->CloseBottomPanel();
                // The result is read back from the view after the request to close, so a panel
                // that stays open is reported as not handled.
                return !StartView->IsBottomPanelOpen();
            }
            if (QuitDialog) {
                QuitDialog->Open();
                return true;
            }
            return false;
        case Interfaces::CONTENT_SHOP:
            // The shop lesson keeps the player in the shop until its close button opens.
            if (ContentShopView && ContentShopView->CloseButton() &&
                !ContentShopView->CloseButton()->IsInteractable())
                return false;
            // The empty payload is fine because I_ShowStartScreen does not read it. Going through
            // that handler, and not through SetState alone, also sends the tutorial stages that
            // belong to returning home.
            I_ShowStartScreen(nullptr);
            return true;
        case Interfaces::COLLECTION:
        case Interfaces::FREE_AUCTION:
            I_ShowStartScreen(nullptr);
            return true;
        default:
            return false;  // production and the completion screen go forward only
    }
}

// --- click wiring ----------------------------------------------------------------------------

void UserInterface::WireButton(UserInterface* controller, Button* button, Action action) {
    // Lets a view connect a button whether or not a controller exists. With one, the click gets
    // the common sound and vibration; without one, the bare action is attached and the button
    // still works.
    if (!button) return;
    if (controller) {
        controller->AddPlayOnClickAction(*button, std::move(action));
    } else {
        button->OnClick().AddListener(std::move(action));
    }
}

// Adds the shared click feedback in front of the action. The sound is requested before the action
// runs, so it is still requested when the action changes the screen. An empty action gives a
// button that only makes the feedback, and the vibration component is tested at click time, not at
// wiring time.
void UserInterface::AddPlayOnClickAction(Button& btn, Action action) {
    btn.OnClick().AddListener([this, action = std::move(action)] {
        GEMP::Emit(Events::SoundPlay, std::make_shared<SoundPlay_Message>(
                                          _instanceID, SoundEffect::UI_Click,
                                          SoundEventType::PlayWithCustomVolume, -1, 1.f, 1));
        if (VibrationComponent) VibrationComponent->VibrateOnce(false);
        if (action) action();
    });
}

// Packs AddPlayOnClickAction as a callable, so views can connect their own buttons with the same
// feedback without knowing this class.
UserInterface::AddOnClickDelegateType UserInterface::ClickDelegate() {
    return [this](Button& btn, std::function<void()> action) {
        AddPlayOnClickAction(btn, std::move(action));
    };
}

// --- the screen state ------------------------------------------------------------------------

// What each screen state shows. Every screen is hidden unless its state's row names it; the
// banner's place is kept wherever the banner may show; the colour backdrop fades in behind the
// completion screen and the free auction; the shelves in the workshop answer taps and show only
// under the main menu; visits of the main menu's destinations are counted.
struct UserInterface::ScreenStateRow {
    Interfaces State;
    // Pointers to members, not to objects. The table names fields, so a single static copy serves
    // any controller and still sees references that are assigned after the table was built.
    std::initializer_list<GameObject * UserInterface::*> Shown;
    // A row that leaves out its trailing fields gets these defaults: no backdrop, no shelves and
    // no counted visit. The order of the fields matters, because the rows fill them by position.
    bool ColorBackdrop = false;
    bool Shelves = false;
    std::optional<AnalyticsType> Visit;
};

const UserInterface::ScreenStateRow& UserInterface::ScreenStateOf(Interfaces state) {
    using U = UserInterface;
    // clang-format off
    static const ScreenStateRow rows[] = {
        {Interfaces::HIDE_ALL,     {&U::Banner}},
        {Interfaces::LOAD,         {&U::Banner, &U::LoadingScreen}},
        {Interfaces::START,        {&U::Banner, &U::StartScreen},                        false, true},
        {Interfaces::HUD,          {&U::HudScreen}},
        {Interfaces::COMPLETE,     {&U::CompleteScreen},                                 true},
        {Interfaces::FAIL,         {&U::Banner, &U::FailScreen}},
        {Interfaces::CONTENT_SHOP, {&U::Banner, &U::ContentShopScreen, &U::Background}, false, false, AnalyticsType::MainMenuContentShopVisit},
        {Interfaces::COLLECTION,   {&U::Banner, &U::CollectionScreen, &U::Background},  false, false, AnalyticsType::MainMenuCollectionVisit},
        {Interfaces::FREE_AUCTION, {&U::FreeAuctionScreen},                              true,  false, AnalyticsType::MainMenuVisitFreeAuction},
    };
    // clang-format on
    for (const ScreenStateRow& row : rows) {
        if (row.State == state) return row;
    }
    // A state without a row is treated like HIDE_ALL, which leaves just the banner of the listed
    // screens visible. This relies on the HIDE_ALL row staying first in the table.
    return rows[0];
}

// Brings the scene in line with _currentInterface, so callers set the state first. Passing false
// leaves the animator's State untouched while the screens, messages and counters are still
// updated.
void UserInterface::UpdateInterfaces(bool playAnimation) {
    const Interfaces s = _currentInterface;
    const ScreenStateRow& row = ScreenStateOf(s);
    // The full set of objects the states control. Each one is switched on or off on every call:
    // for HUD the row names HudScreen alone, so the other nine go off. A screen named in a row but
    // missing from this list would not be shown by it.
    static constexpr GameObject* UserInterface::*Screens[] = {
        &UserInterface::Banner,           &UserInterface::HudScreen,
        &UserInterface::FailScreen,       &UserInterface::CompleteScreen,
        &UserInterface::StartScreen,      &UserInterface::FreeAuctionScreen,
        &UserInterface::LoadingScreen,    &UserInterface::ContentShopScreen,
        &UserInterface::CollectionScreen, &UserInterface::Background,
    };

    // The loading bar starts again and the money counter shows the balance.
    _currentLoadingProgress = 0.f;
    // The target and the bar are cleared together; with the old target left in place, Update would
    // start climbing back to it. As a result, progress must be reported after the change to the
    // loading screen, because anything reported earlier is forgotten here.
    if (LoadingProgress) LoadingProgress->SetValue(0.f);
    if (CoinsComponent)
        CoinsComponent->SetNumber(ResourceManager::HasResourceByType(ResourceType::MONEY, false));
    // The offline-income dialog keeps its backdrop (and the shelves still) over any screen.
    const bool dialog = OfflineIncomeOpen();
    if (ColorBackground) ColorBackground->isShowNow = row.ColorBackdrop || dialog;
    // The animator receives the enum's numeric value, so renumbering Interfaces would select
    // different animator states.
    if (_mainAnimator && playAnimation) _mainAnimator->SetInteger("State", static_cast<int>(s));

    for (GameObject* UserInterface::*screen : Screens) {
        // Membership in the row decides visibility, and an object that was already in the right
        // condition is simply set to it again.
        const bool shown = std::find(row.Shown.begin(), row.Shown.end(), screen) != row.Shown.end();
        SetActive(this->*screen, shown);
    }
    GEMP::Emit(Events::ShelfElementChangeClickable,
               std::make_shared<ShelfElementChangeClickable_Message>(row.Shelves && !dialog));
    // Visibility follows the row alone, while the message before it also takes the dialog into
    // account. On START with the offline-income dialog open, the shelves are therefore shown but
    // do not answer taps.
    GEMP::Emit(Events::HideShowShelf, std::make_shared<HideShowShelf_Message>(row.Shelves));

    // Closed here so that the upgrade panel is not still open when the player comes back to the
    // main menu, where it would also take the first press of the back key.
    if (s == Interfaces::FREE_AUCTION && StartView) StartView->CloseBottomPanel();
    if (s == Interfaces::START) {
        // Sent before the gating, which reads the stored tutorial level and stage. A stage change
        // made in answer to this message is then already taken into account when the buttons are
        // locked or opened.
        SendTutorialStage(TutorialStage_MessageType::ClickGoHome, 1);
        ApplyTutorialGating();
    }
    if (ContentShopView) ContentShopView->UpdateInterface();
    // Counted per call and not per change of state, so calling this method just to refresh the
    // shop, the collection or the free auction would count another visit.
    if (row.Visit) SendDesignAnalytics(*row.Visit);
    SetActive(Tutorial, GameManager::IsTutorial);
    if (StartView) StartView->UpdateNotificationState();
}

// Which buttons the tutorial leaves usable, by tutorial level (tl) and stage (ts): a row's
// rule applies while the tutorial runs (none: the tutorial leaves the button alone), and rows
// marked "after" are made usable once it is over; the others are then left to their screens.
struct UserInterface::TutorialGateRow {
    // A function and not a stored pointer, so the button is looked up each time the gates are
    // applied and may be null. Only lambdas without captures convert to this type, which is why
    // the controller is passed in.
    Button* (*Find)(UserInterface& ui);
    bool (*During)(int tl, int ts);
    bool After;
};

// Traced for level 2: at stage 0 the shop button is open while collection, start, buy and close
// are locked; stage 1 opens buy; stage 2 locks buy again and opens collection and start; stage 3
// opens close. At level 4, stages 0 and 1 lock shop, collection and start, and of the three
// upgrade tabs only the third is usable.
const std::vector<UserInterface::TutorialGateRow>& UserInterface::TutorialGates() {
    // At level 4 the upgrade lesson keeps the player on the bottom panel for its first stages.
    static constexpr auto lockedAtFour = [](int tl, int ts) { return tl == 4 && ts <= 1; };
    // Static, so that the captureless lambdas in the table can name it and still convert to plain
    // function pointers. The rows test its result because the shop view may be absent.
    static constexpr auto shop = [](UserInterface& ui) { return ui.ContentShopView; };
    // clang-format off
    static const std::vector<TutorialGateRow> rows = {
        {[](UserInterface& ui) { return ui.MainMenu.ShopButton; },       [](int tl, int ts) { return tl >= 2 && !lockedAtFour(tl, ts); },                         true},
        {[](UserInterface& ui) { return ui.MainMenu.CollectionButton; }, [](int tl, int ts) { return tl >= 2 && !(tl == 2 && ts < 2) && !lockedAtFour(tl, ts); }, true},
        {[](UserInterface& ui) { return ui.MainMenu.StartButton; },      [](int tl, int ts) { return !(tl == 2 && ts <= 1) && !lockedAtFour(tl, ts); },           true},
        {[](UserInterface& ui) { return shop(ui) ? shop(ui)->TabButton(ElementType::Stand) : nullptr; },   nullptr,                                     true},
        {[](UserInterface& ui) { return shop(ui) ? shop(ui)->TabButton(ElementType::Color) : nullptr; },   [](int tl, int) { return tl != 2; },         true},
        {[](UserInterface& ui) { return shop(ui) ? shop(ui)->TabButton(ElementType::Pattern) : nullptr; }, [](int tl, int) { return tl != 2; },         false},
        {[](UserInterface& ui) { return shop(ui) ? shop(ui)->CloseButton() : nullptr; },                   [](int tl, int ts) { return tl != 2 || ts == 3; }, false},  // see ApplyTutorialGating
        {[](UserInterface& ui) { return shop(ui) ? shop(ui)->RandomElementButton() : nullptr; },           [](int tl, int ts) { return tl != 2 || ts == 1; }, false},
        {[](UserInterface& ui) { return ui.MainMenu.FirstTabButton; },   [](int tl, int) { return tl > 4; }, true},
        {[](UserInterface& ui) { return ui.MainMenu.SecondTabButton; },  [](int tl, int) { return tl > 4; }, true},
        {[](UserInterface& ui) { return ui.MainMenu.ThirdTabButton; },   [](int tl, int) { return tl > 3; }, true},
    };
    // clang-format on
    return rows;
}

// Applies the gate table to the stored progress. The exception for the shop's close button has to
// follow the loop, since the loop may just have locked that button. This method runs when START is
// shown, so a change of progress on another screen takes effect on the buttons at the next return
// home.
void UserInterface::ApplyTutorialGating() {
    const PlayerPrefsDataObject& player = DataManager::PlayerData();
    const int tl = player.TutorialLevel;
    const int ts = player.TutorialStage;
    // The tutorial counts as over only past the maximum: with a maximum of 4, level 4 is still
    // gated and level 5 is free.
    const bool over = tl > DataManager::BaseData().MaxTutorialLevel;
    for (const TutorialGateRow& gate : TutorialGates()) {
        // At most one of these two lines acts for a row. A gate without an After mark keeps
        // whatever state it had when the tutorial ended, until its own screen changes it.
        if (over && gate.After) SetInteractable(gate.Find(*this), true);
        if (!over && gate.During) SetInteractable(gate.Find(*this), gate.During(tl, ts));
    }
    // The shop lesson's way out also opens whenever its purchase cannot happen.
    if (!over && ContentShopView && !ContentShopView->CanBuyNow(ElementType::Stand))
        SetInteractable(ContentShopView->CloseButton(), true);
    if (over) SetActive(MainMenu.BottomPanel, true);
}

// --- screens opened from the main menu -------------------------------------------------------

void UserInterface::I_ShowStartScreen(const EventPayload&) {
    // Both stages go out before the state changes, so progress made in answer to them is visible
    // to the gating that UpdateInterfaces performs for START.
    if (GameManager::IsTutorial) {
        SendTutorialStage(TutorialStage_MessageType::ClickGoHome, 1);
        SendTutorialStage(TutorialStage_MessageType::CompleteConstructableObjectId,
                          DataManager::PlayerData().CurrentLevel);
    }
    SetState(Interfaces::START);
    UpdateInterfaces(true);
}

void UserInterface::I_ShowContentShopScreen(const EventPayload&) {
    if (GameManager::IsTutorial) SendTutorialStage(TutorialStage_MessageType::OpenContentShop, 1);
    SetState(Interfaces::CONTENT_SHOP);
    // The general update comes first, because it activates the shop screen and refreshes its view.
    // The tab and element chosen below are then applied on top of that and are not overwritten by
    // it.
    UpdateInterfaces(true);
    if (!ContentShopView) return;
    ContentShopView->UpdateNotificationsElements();
    ContentShopView->UpdateCurrentTab(true);
    // The second tutorial level opens the shop on the first stand, whichever tab was in use
    // before. The grid selection and the preview are separate calls, so both are needed to keep
    // them in step.
    if (GameManager::IsTutorial && DataManager::PlayerData().TutorialLevel == 2) {
        ContentShopView->SelectTab(ElementType::Stand);
        ContentShopView->SelectElementInGrid(0);
        // The preview shows the stand the lesson opens on, not the paint of the first tab.
        ContentShopView->InstantiateTopElement(0);
        ContentShopView->UpdateCurrentSubTab(false);
        // The advertisement sub-tab is closed during the lesson, which leaves the purchase with
        // coins. The other branch has to open it again, because the button keeps its state between
        // visits.
        SetInteractable(ContentShopView->AdSubTabButton(), false);
        // ApplyTutorialGating makes the same exception, but it runs on START and not on entering
        // the shop. Repeating the test here uses the situation at the moment of opening, so a
        // player who cannot buy is not locked in.
        if (!ContentShopView->CanBuyNow(ElementType::Stand))
            SetInteractable(ContentShopView->CloseButton(), true);
    } else {
        SetInteractable(ContentShopView->AdSubTabButton(), true);
    }
}

void UserInterface::I_ShowCollection(const EventPayload&) {
    SetState(Interfaces::COLLECTION);
    UpdateInterfaces(true);
}

void UserInterface::SelectStartBottomTab(int tabId) {
    if (GameManager::IsTutorial)
        SendTutorialStage(TutorialStage_MessageType::ClickToThirdPanelButton, tabId);
    // The visit is counted even when there is no StartView to open, because the count comes before
    // the test.
    SendDesignAnalytics(AnalyticsType::MainMenuUpgradeVisit);
    if (!StartView) return;
    // The panel is opened before the tab is selected, so the selection is made on a panel that has
    // already been asked to show.
    StartView->OpenBottomPanel();
    StartView->SelectTab(tabId);
}

void UserInterface::OnElementClickAction(ShopItem& target, ElementType) {
    if (!ContentShopView) return;
    ContentShopView->SelectElementInGrid(target);
    ContentShopView->InstantiateTopElement(target);
}

void UserInterface::BuyRandomElement(ElementType tab, int page) {
    if (RandomPurchase) {
        // A refused purchase ends here, so no coins fly for something that was not bought.
        if (!RandomPurchase->BuyRandomElement(tab, page)) return;
        // The coins fly from the buy button.
        Button* button = ContentShopView ? ContentShopView->RandomElementButton() : nullptr;
        // PlayMoneyParticle reads this position and does not take one as an argument, so it has to
        // be stored first. Without a button the burst starts at the place of the previous one.
        if (button) _lastClickedPosition = button->transform().Position();
        PlayMoneyParticle(1);
    } else {
        LogSystem::Warning("The random element purchase is not in the scene", "skipped",
                           LogSystem::LogImportance::unimportant);
    }
}

void UserInterface::AdFreeRandomElement(ElementType tab, int page) {
    if (RandomPurchase) {
        // No coins fly from here. For the advertisement route, I_GetMoneyForWatchingAD plays them
        // when its own event arrives.
        RandomPurchase->AdFreeRandomElement(tab, page);
    } else {
        LogSystem::Warning("The random element purchase is not in the scene", "skipped",
                           LogSystem::LogImportance::unimportant);
    }
}

// --- the main menu before its panel lands ----------------------------------------------------

void UserInterface::StartViewFallbackWiring() {
    if (MainMenu.ShopButton)
        AddPlayOnClickAction(*MainMenu.ShopButton, [this] { I_ShowContentShopScreen({}); });
    if (MainMenu.CollectionButton) {
        AddPlayOnClickAction(*MainMenu.CollectionButton, [this] { I_ShowCollection({}); });
    }
    if (MainMenu.StartButton) {
        AddPlayOnClickAction(*MainMenu.StartButton, [this] {
            _currentOrderType = OrderType::RegularOrder;
            // The production object is read when the button is pressed, not when it is wired, so
            // the order that is current at that moment is started.
            StartGame(DataManager::PlayerData().CurrentProductionObject);
        });
    }
    Button* tabs[] = {MainMenu.FirstTabButton, MainMenu.SecondTabButton, MainMenu.ThirdTabButton};
    for (int i = 0; i < 3; ++i) {
        // The index is captured by value. A reference to the loop variable would be dangling by
        // the time a button is clicked.
        if (tabs[i]) AddPlayOnClickAction(*tabs[i], [this, i] { SelectStartBottomTab(i); });
    }
}

void UserInterface::StartViewFallbackUpdateOrder() {
    if (MainMenu.OrderPrice)
        MainMenu.OrderPrice->SetText(OrderView::PriceLabel(Order::CalculateRegularPrice()));
    if (MainMenu.OrderNumber) MainMenu.OrderNumber->SetText(OrderView::OrderNumberLabel());
    if (!MainMenu.OrderModelPivot) return;
    // The children are gathered into a separate list before being destroyed, because destroying an
    // object may change the very list being walked. The new model is created last, so it is not
    // among those removed.
    std::vector<GameObject*> old;
    for (Transform* child : MainMenu.OrderModelPivot->Children())
        old.push_back(&child->gameObject());
    for (GameObject* object : old) Destroy(*object);
    OrderView::InstantiateOrderModel(*MainMenu.OrderModelPivot);
}

// --- orders ----------------------------------------------------------------------------------

void UserInterface::ShowOrderPresentation(OrderType type) {
    // Shows at most one of the four presentations. A free auction matches none of them, so it
    // hides them all.
    SetActive(RegularOrderView, type == OrderType::RegularOrder);
    SetActive(SpecailOrderView, type == OrderType::SpecialOrder);
    SetActive(AuctionView, type == OrderType::Auction);
    SetActive(SpecialOfferView, type == OrderType::SpecialOffer);
}

void UserInterface::HideOrderPresentations() {
    SetActive(AuctionView, false);
    SetActive(SpecialOfferView, false);
    SetActive(SpecailOrderView, false);
    SetActive(RegularOrderView, false);
}

void UserInterface::I_OrderPrepared(const std::shared_ptr<OrderPrepared_Message>& data) {
    if (!data || !data->Order) {
        LogSystem::Log("OrderPrepared came without an order; no order is shown.",
                       LogSystem::LogImportance::important, LogSystem::NotificationType::Warning);
        return;
    }
    const OrderType type = data->Order->Type;
    // A new order ends any wait for the previous offer's advertisement. Otherwise a later
    // availability event would bring the special offer's view back over the new order.
    _specialOfferAwaitingAd = false;
    // The presentation is switched on before its view is prepared, so PrepareView works on an
    // active object.
    ShowOrderPresentation(type);
    switch (type) {
        case OrderType::RegularOrder:
            if (StartView) {
                StartView->UpdateOrder();
            } else {
                StartViewFallbackUpdateOrder();
            }
            break;
        case OrderType::SpecialOrder:
            if (_specialOrderView) _specialOrderView->PrepareView();
            break;
        case OrderType::Auction:
            if (_auctionView) _auctionView->PrepareView();
            break;
        case OrderType::SpecialOffer:
            if (_specialOfferView) _specialOfferView->PrepareView();
            break;
        case OrderType::FreeAuction:
            break;
    }
}

void UserInterface::AcceptOrderAction() {
    // The view's active flag is what tells whether a special offer is being accepted, so it must
    // be read before the next line clears it. The event is sent last: an advertisement that ends
    // immediately then finds the wait recorded and the view already hidden.
    _specialOfferAwaitingAd = SpecialOfferView && SpecialOfferView->ActiveSelf();
    SetActive(SpecialOfferView, false);
    GEMP::Emit(Events::AcceptOrder);
}

// The special offer's view goes as soon as it is accepted, but only a watched advertisement
// pays it (PlayMoneyParticle) and lets its customer leave; after a refused, failed or
// cancelled one the order stays and nothing else on the menu could take it. Every end of an
// advertisement announces the availability again, before its completion event, so the view
// comes back then and goes again at once if the offer is paid.
void UserInterface::I_ADRewardedAvailabilityEvent(const EventPayload&) {
    // The offline-income button follows any change of availability, whether or not a special offer
    // is waiting.
    if (OfflineIncomeView) OfflineIncomeView->SetADButtonState();
    if (!_specialOfferAwaitingAd) return;
    // Cleared before the view returns, so one acceptance brings it back at most once and later
    // availability events leave it alone.
    _specialOfferAwaitingAd = false;
    SetActive(SpecialOfferView, true);
}

void UserInterface::CancelOrderAction() {
    // Cleared along with the views, so an availability event after a cancellation cannot bring the
    // declined offer back. The regular order's view is not touched here.
    _specialOfferAwaitingAd = false;
    SetActive(SpecailOrderView, false);
    SetActive(AuctionView, false);
    SetActive(SpecialOfferView, false);
    GEMP::Emit(Events::CancelOrder);
}

// Locks or frees the order buttons together. The upgrade panel's animation event uses it, so an
// order cannot be accepted or declined while the buttons are locked. Button fields that are null
// are skipped.
void UserInterface::SetOrderButtonsInteractable(bool interactable) {
    SetInteractable(MainMenu.StartButton, interactable);
    if (_specialOrderView) {
        SetInteractable(_specialOrderView->AcceptButton, interactable);
        SetInteractable(_specialOrderView->CancelButton, interactable);
    }
    if (_auctionView) {
        SetInteractable(_auctionView->AcceptAuctionButton, interactable);
        SetInteractable(_auctionView->AcceptRegularButton, interactable);
        SetInteractable(_auctionView->CheckOffer, interactable);
        SetInteractable(_auctionView->CheckBetterOffer, interactable);
    }
    if (_specialOfferView) {
        SetInteractable(_specialOfferView->AcceptButton, interactable);
        SetInteractable(_specialOfferView->CancelButton, interactable);
    }
}

// --- production ------------------------------------------------------------------------------

void UserInterface::I_StartGame(const std::shared_ptr<StartGame_Message>& data) {
    // A message without data starts a regular order, so a type left over from an earlier order is
    // not carried on.
    _currentOrderType = data ? data->OrderType : OrderType::RegularOrder;
    _specialOfferAwaitingAd = false;
    // The accepted order's view is taken down here, because AcceptOrderAction hides nothing but
    // the special offer.
    HideOrderPresentations();
    StartGame(DataManager::PlayerData().CurrentProductionObject);
}

void UserInterface::FreeAuctionCreateModel(int modelId, int shelfId, int tierIndex) {
    // The shelf and tier are announced before StartGame sends NextModel, so a listener can know
    // where the lot belongs before its production begins.
    GEMP::Emit(Events::SetAuctionModel,
               std::make_shared<SetAuctionModel_Message>(modelId, shelfId, tierIndex));
    _currentOrderType = OrderType::FreeAuction;
    StartGame(modelId);
}

void UserInterface::I_RemakeModel(const EventPayload&) {
    // The analytics go out before the checks below, so the remake is counted even if there turns
    // out to be no model to start.
    SendDesignAnalytics(AnalyticsType::CollectionRemakeAD);
    GEMP::Emit(Events::AnalyticsSend,
               std::make_shared<AnalyticsSend_Message>(
                   AnalyticsType::RewardedShown, GAType::NONE, true, 0, 0,
                   AnalyticsSend_Message::ValueList{{"Point", "Collection remake"}}));
    if (!CollectionView) {
        LogSystem::Warning("The collection is not in the scene", "skipped",
                           LogSystem::LogImportance::unimportant);
        return;
    }
    const int id = CollectionView->CurrentCollectionModelId();
    // A negative id stands for an empty collection, in which case nothing may be passed on to
    // StartGame.
    if (id < 0) {
        LogSystem::Log("A remake was paid with nothing in the collection; nothing is started.",
                       LogSystem::LogImportance::important, LogSystem::NotificationType::Warning);
        return;
    }
    // A remake is paid as a regular order, whatever the order before it was.
    _currentOrderType = OrderType::RegularOrder;
    StartGame(id);
}

// Announces the new model first and then builds the HUD's reference copy. A missing parent, an
// unknown id or a model that cannot be created ends only the second part: the NextModel event has
// gone out by then, and production goes on without a reference. The level is reported counting
// from one, so a stored level of 0 is sent as 1.
void UserInterface::StartGame(int id) {
    GEMP::Emit(Events::AnalyticsSend, std::make_shared<AnalyticsSend_Message>(
                                          AnalyticsType::OrderIdStart, GAType::PROGRESSION, false,
                                          DataManager::PlayerData().CurrentLevel + 1, 0));
    GEMP::Emit(Events::GamePause, std::make_shared<GamePause_Message>(false));
    GEMP::Emit(Events::NextModel, std::make_shared<NextModel_Message>(id));

    // The reference copy the HUD shows as the customer's order. A copy left from an order
    // whose HUD never let it go is replaced, not stacked.
    DestroyReferenceModel();
    if (!ReferenceProductionObjectParent) return;
    const auto* found = DataManager::BaseData().ConstructableObjects.Find(id);
    if (!found || !*found) {
        LogSystem::Log(
            "Model " + std::to_string(id) + " is not in the catalogue; the HUD shows no reference.",
            LogSystem::LogImportance::important, LogSystem::NotificationType::Warning);
        return;
    }
    // The HUD names the order being made, and its parts, from its first stage on.
    UpdateHudLabels();
    // Replaces the total that UpdateHudLabels has just written with the number of parts in this
    // model's own catalogue entry, so the label matches the id that was passed in.
    if (PartNumberTotal) PartNumberTotal->SetText(std::to_string((*found)->Parts.size()));
    // The model is created from a clone, which keeps the shared catalogue entry apart from the
    // object that is then recoloured.
    GameObject* model = (*found)->Clone()->CreateModel();
    if (!model) return;
    // The parent waits at height 500 until the camera reaches the blowing stage; I_AnimationEvent
    // then moves it to -250 as the HUD is shown.
    ReferenceProductionObjectParent->SetAnchoredPosition({0.f, 500.f});
    OrderView::PlaceFacingViewer(model->transform(), ReferenceProductionObjectParent->transform(),
                                 {1.f, -200.f, -10.f}, {1000.f, 1000.f, 1.f});
    // The id is kept instead of a pointer, because the model may be destroyed elsewhere.
    // ReferenceProduction then finds nothing, where a stored pointer would dangle.
    _referenceObjectId = model->InstanceId();
    if (MeshUnion* reference = model->GetComponent<MeshUnion>())
        reference->MakePartsNonTransparent();
}

// The count is split over two labels: for the second of five parts the first reads "Part 2/" and
// the other "5". Each label is optional.
void UserInterface::UpdateHudLabels() {
    if (OrderNumber) OrderNumber->SetText(OrderView::OrderNumberLabel());
    if (PartNumberCurrent)
        PartNumberCurrent->SetText("Part " + std::to_string(ContentManager::CurrentPartNumber) +
                                   "/");
    if (PartNumberTotal)
        PartNumberTotal->SetText(std::to_string(ContentManager::TotalPartsNumber()));
}

MeshUnion* UserInterface::ReferenceProduction() const {
    if (_referenceObjectId == 0) return nullptr;
    GameObject* object = GetWorld().FindByInstanceId(_referenceObjectId);
    // A lookup by id may still return an object that has been marked as destroyed, so both
    // conditions are tested. Callers must expect null, also when the model has no MeshUnion.
    return object && !object->IsDestroyed() ? object->GetComponent<MeshUnion>() : nullptr;
}

void UserInterface::DestroyReferenceModel() {
    if (_referenceObjectId == 0) return;
    GameObject* object = GetWorld().FindByInstanceId(_referenceObjectId);
    if (object && !object->IsDestroyed()) Destroy(*object);
    // Zero means there is no reference. Resetting it makes a second call harmless, which matters
    // because both StartGame and the HUD animation ask for the removal.
    _referenceObjectId = 0;
}

void UserInterface::BlowGlass() {
    GEMP::Emit(Events::BlowModel);
}

void UserInterface::CloseBlowView() {
    // The button is locked before completion is announced, so no further blow can be requested
    // while the screen animates out. I_ShowBlowScreen unlocks it for the next use.
    if (BlowingView && BlowingView->BlowButton) BlowingView->BlowButton->SetInteractable(false);
    GEMP::Emit(Events::CompleteBlowModel);
}

// The HUD animation decides when things disappear: event 2 hides the blow view and event 1 removes
// the reference model. Closing the blow screen therefore does not hide its view at once.
void UserInterface::HudAnimationListner(int id) {
    if (id == 2 && BlowingView) BlowingView->gameObject().SetActive(false);
    if (id == 1) DestroyReferenceModel();
}

// --- effects ---------------------------------------------------------------------------------

void UserInterface::PlayMoneyParticle(int particleMultiplier) {
    if (!MoneyParticle) return;
    // The multiplier scales the size of the burst: with a base count of 10, the plain reward
    // throws 10 coins and the advertised one 20. The position comes from _lastClickedPosition,
    // which callers set beforehand.
    MoneyParticle->Emission.SetBurstCount(0, particleMultiplier * _baseMoneyParticleCount);
    MoneyParticle->transform().SetPosition(_lastClickedPosition);
    MoneyParticle->Play();
}

void UserInterface::Delay(float time, Action action) {
    // The wait belongs to this component's coroutines, so I_GlobalDestroy cancels an action that
    // has not run yet.
    StartCoroutine(DelayRoutine(time, std::move(action)));
}

// The action is taken by value because the coroutine outlives the call that started it. A
// reference parameter would point at a destroyed object after the wait.
Routine UserInterface::DelayRoutine(float time, Action action) {
    co_await Seconds{time};
    if (action) action();
}

// --- handlers --------------------------------------------------------------------------------

void UserInterface::I_ShowLoadScreen(const EventPayload&) {
    SetState(Interfaces::LOAD);
    UpdateInterfaces(true);
}

void UserInterface::I_ShowHud(const std::shared_ptr<ShowHud_Message>& data) {
    SetState(Interfaces::HUD);
    // A message without data plays the animation. A message can ask for the HUD without it, and
    // the animator then keeps its present State.
    UpdateInterfaces(data ? data->PlayAnimation : true);
}

void UserInterface::I_ShowCompleteScreen(const EventPayload&) {
    SetState(Interfaces::COMPLETE);
    UpdateInterfaces(true);
}

void UserInterface::I_ShowFailScreen(const EventPayload&) {
    SetState(Interfaces::FAIL);
    UpdateInterfaces(true);
}

void UserInterface::I_ShowFreeAuction(const std::shared_ptr<ShowFreeAuction_Message>& data) {
    SetState(Interfaces::FREE_AUCTION);
    // The shelf is chosen before the screen is activated, so the view becomes visible with the
    // right one. Shelf 0 is used when no data came.
    if (FreeAuctionView) FreeAuctionView->SetCurrentShelf(data ? data->ShelfId : 0);
    UpdateInterfaces(true);
}

void UserInterface::I_HideAllScreen(const EventPayload&) {
    SetState(Interfaces::HIDE_ALL);
    UpdateInterfaces(true);
}

void UserInterface::I_UpdateLoadingProgress(
    const std::shared_ptr<UpdateLoadingProgress_Message>& data) {
    // Only the target is stored. Update moves the bar, so a jump in progress appears as a steady
    // climb.
    if (data) _currentLoadingProgress = data->Progress;
}

void UserInterface::I_UpdateResource(const std::shared_ptr<UpdateResource_Message>& data) {
    if (data && data->Type == ResourceType::MONEY && CoinsComponent)
        CoinsComponent->SetNumber(data->Count);
    if (StartView) StartView->UpdateNotificationState();
}

void UserInterface::I_ShowTutorialModal(const std::shared_ptr<ShowTutorialModal_Message>& data) {
    const int key = data ? static_cast<int>(data->ModalType) : 0;
    // Every hint is visited, so showing one hides those with another key, and a key that no hint
    // carries hides them all. Hints that share a key appear together. A TutorialHintView that gets
    // enabled this way starts its gesture and its wait for the target from zero.
    for (const TutorialHint& hint : TutorialHints) SetActive(hint.Object, hint.Key == key);
}

void UserInterface::I_PlayerInput(const std::shared_ptr<PlayerInput_Message>& data) {
    if (!GameManager::IsTutorial || !data) return;
    // The overlay steps aside during any input other than a click, such as a drag, and returns
    // when the input goes back to NONE or CLICK. Outside the tutorial this handler changes
    // nothing.
    SetActive(Tutorial, data->InputType == PlayerInputType::NONE ||
                            data->InputType == PlayerInputType::CLICK);
}

void UserInterface::I_ShowBlowScreen(const EventPayload&) {
    if (BlowingView) {
        BlowingView->gameObject().SetActive(true);
        // CloseBlowView leaves the button locked, so it has to be unlocked each time the screen
        // opens.
        if (BlowingView->BlowButton) BlowingView->BlowButton->SetInteractable(true);
    }
    if (_mainAnimator) _mainAnimator->SetBool("ShowAdditionalButtons", true);
}

void UserInterface::I_HideBlowScreen(const EventPayload&) {
    // Only the animation is started here; the view itself is hidden by HudAnimationListner when
    // the animation reports event 2.
    if (_mainAnimator) _mainAnimator->SetBool("ShowAdditionalButtons", false);
}

namespace {

void ShowPicker(ContentListInGameView* list, bool enable) {
    if (!list) return;
    list->gameObject().SetActive(enable);
    // The accept button is hidden on opening as well as on closing, so a picker does not open with
    // the button left visible from its last use.
    if (list->AcceptButton) list->AcceptButton->gameObject().SetActive(false);
}

}  // namespace

void UserInterface::I_ShowOwnedPaints(const std::shared_ptr<ShowOwnedPaints_Message>& data) {
    // A message without data closes the picker, and the stand and pattern pickers follow the same
    // rule.
    ShowPicker(PaintList, data && data->Enable);
}

void UserInterface::I_ShowOwnedStands(const std::shared_ptr<ShowOwnedStands_Message>& data) {
    ShowPicker(StandList, data && data->Enable);
}

void UserInterface::I_ShowOwnedPatterns(const std::shared_ptr<ShowOwnedPatterns_Message>& data) {
    ShowPicker(PatternList, data && data->Enable);
}

void UserInterface::I_AddNewContentElement(
    const std::shared_ptr<AddNewContentElement_Message>& data) {
    if (!data) return;
    // Adds the one new entry to the picker that Start has already filled, so the list need not be
    // built again. Shapes have no picker here, hence the empty case.
    switch (data->ElementType) {
        case ElementType::Color:
            if (PaintList) PaintList->InitOneColor(data->ElementId);
            break;
        case ElementType::Stand:
            if (StandList) StandList->InitOneStand(data->ElementId);
            break;
        case ElementType::Pattern:
            if (PatternList) PatternList->InitOnePattern(data->ElementId);
            break;
        case ElementType::Shape:
            break;
    }
}

void UserInterface::I_SelectColor(const std::shared_ptr<SelectColor_Message>& data) {
    // The reference may be gone already or never have been created, in which case the chosen
    // colour has nothing to act on here.
    MeshUnion* reference = ReferenceProduction();
    if (data && reference) reference->SetColor(data->Id, -1, false, std::nullopt);
}

void UserInterface::I_ChangeProductionStage(
    const std::shared_ptr<ChangeProductionStage_Message>& data) {
    if (data && data->ProductionStage == ContentProductionStage::PATTERNING && _mainAnimator) {
        // Only the animator changes. _currentInterface and the visible screens stay as they are,
        // so animation events are still passed to the listener of the same state.
        _mainAnimator->SetInteger("State", -1);
    }
}

void UserInterface::I_AnimationEvent(const std::shared_ptr<AnimationEvent_Message>& data) {
    if (!data) return;
    // The id means something different for each kind of event: a production stage for the camera,
    // a flag for the upgrade panel, and a step number for the interface's own animations.
    const int id = data->AnimationId;
    switch (data->AnimationEvent) {
        case AnimationEvents::CameraAnimationComplete:
            if (id == static_cast<int>(ContentProductionStage::BLOWING)) {
                // The camera has arrived at the blowing stage. The labels are refreshed before the
                // HUD appears so that it does not show old numbers, and the reference is moved
                // into place before its next part is coloured.
                UpdateHudLabels();
                SetState(Interfaces::HUD);
                UpdateInterfaces(true);
                if (ReferenceProductionObjectParent)
                    ReferenceProductionObjectParent->SetAnchoredPosition({0.f, -250.f});
                if (MeshUnion* reference = ReferenceProduction()) reference->ColorizeNextPart();
            } else if (id == static_cast<int>(ContentProductionStage::DROPPING)) {
                if (MeshUnion* reference = ReferenceProduction()) reference->PrepareForColoring();
            }
            break;
        case AnimationEvents::StartPanelUpgrade:
            // An id of 0 frees the order buttons, and any other value locks them.
            SetOrderButtonsInteractable(id == 0);
            break;
        case AnimationEvents::UserInterfaceAnimation: {
            // The listener is chosen by the state at the time of the event, so an animation that
            // ends after a screen change is handed to the new screen's listener, if there is one.
            const auto action = _animationActions.find(_currentInterface);
            if (action != _animationActions.end() && action->second) action->second(id);
            break;
        }
        case AnimationEvents::CompleteViewStarAnimation:
            if (CompleteView) CompleteView->StarAnimation(id);
            break;
        case AnimationEvents::CompleteViewStarAnmationSound:
            if (CompleteView) CompleteView->StarAnimationSound(id);
            break;
        default:
            break;
    }
}

void UserInterface::I_UpgradeLevelUpSuccess(
    const std::shared_ptr<UpgradeLevelUpSuccess_Message>& data) {
    if (data && StartView) StartView->UpdateTabContent(data->Type);
}

void UserInterface::I_ShowHideADBlockScreen(
    const std::shared_ptr<ShowHideADBlockScreen_Message>& data) {
    SetActive(ADBlockScreen, data && data->Show);
}

void UserInterface::I_GetMoneyForWatchingAD(const EventPayload&) {
    Transform* button = ContentShopView ? ContentShopView->FreeRandomElementButtonAD() : nullptr;
    // When the shop or its button is missing, the burst still plays, from the last stored
    // position.
    if (button) _lastClickedPosition = button->Position();
    PlayMoneyParticle(1);
}

void UserInterface::I_PlayMoneyParticle(const EventPayload&) {
    // The special offer is paid: its view stays down while the customer leaves.
    _specialOfferAwaitingAd = false;
    SetActive(SpecialOfferView, false);
    // With no accept button to take a position from, the coins start at the last stored one.
    if (_specialOfferView && _specialOfferView->AcceptButton) {
        _lastClickedPosition = _specialOfferView->AcceptButton->transform().Position();
    }
    PlayMoneyParticle(1);
}

void UserInterface::I_GlobalDestroy(const EventPayload&) {
    // Drops delayed actions that are still pending, including an offline-income request still
    // within its one-second wait.
    StopAllCoroutines();
    if (CompleteView) CompleteView->GlobalDestroy();
}

void UserInterface::I_AddNewObjectToCollection(
    const std::shared_ptr<AddNewObjectToCollection_Message>& data) {
    if (data && CompleteView) CompleteView->AddNewObjectToCollection(data->Id);
}

void UserInterface::I_CollectOrderReward(const std::shared_ptr<CollectOrderReward_Message>& data) {
    if (data && CompleteView) CompleteView->CollectOrderReward(*data);
}

// --- the offline-income dialog ---------------------------------------------------------------

namespace {

// Some advertising controller will answer a rewarded request.
bool RewardedRequestsAnswered() {
    // A missing event entry and one without listeners count alike: a request would get no answer,
    // so the caller has to take the failure route itself.
    const GEMPEvent* table = GEMP::FindEvent(Events::ADRewardedShow);
    return table && table->ListenerCount() > 0;
}

}  // namespace

void UserInterface::I_OfflineIncome(const std::shared_ptr<OfflineIncome_Message>& data) {
    if (!data || GameManager::IsTutorial) return;
    // Time counts income intervals, and this turns them into seconds. Widening before the
    // multiplication avoids an overflow: 100,000,000 intervals of 60 seconds make 6,000,000,000,
    // which the clamp below brings down to 2,147,483,647. Negative results become 0.
    const int64_t seconds =
        static_cast<int64_t>(data->Time) * DataManager::BaseData().IncomeIntervalOffline;
    OpenOfflineIncome(static_cast<int>(std::clamp<int64_t>(seconds, 0, INT32_MAX)), data->Money);
}

bool UserInterface::OfflineIncomeOpen() const {
    // Tests the dialog's own active flag and not that of its parents, so it still counts as open
    // when something above it is hidden. The result also implies that the view exists.
    return OfflineIncomeView && OfflineIncomeView->gameObject().ActiveSelf();
}

void UserInterface::OpenOfflineIncome(int time, int coins) {
    if (!OfflineIncomeView) {
        LogSystem::Warning("The offline-income dialog is not in the scene", "skipped",
                           LogSystem::LogImportance::unimportant);
        return;
    }
    OfflineIncomeView->gameObject().SetActive(true);
    // A previous collection may have locked the buttons, so they are unlocked whenever the dialog
    // opens.
    OfflineIncomeView->SetButtonsInteractable(true);
    OfflineIncomeView->SetCoins(coins);
    OfflineIncomeView->SetTime(time);
    // The backdrop and the shelves are set directly because the screen state does not change here.
    // Later calls of UpdateInterfaces keep both this way for as long as OfflineIncomeOpen holds.
    if (ColorBackground) ColorBackground->isShowNow = true;
    GEMP::Emit(Events::ShelfElementChangeClickable,
               std::make_shared<ShelfElementChangeClickable_Message>(false));
}

void UserInterface::CollectOfflineIncome() {
    if (!OfflineIncomeView) return;
    if (OfflineIncomeView->Collect)
        _lastClickedPosition = OfflineIncomeView->Collect->transform().Position();
    PlayMoneyParticle(1);
    // Locked at once, so that a second tap during the one-second delay cannot request the income
    // twice. The dialog remains visible until I_CollectOfflineIncome handles the event.
    OfflineIncomeView->SetButtonsInteractable(false);
    Delay(1.f, [] {
        GEMP::Emit(Events::CollectOfflineIncome, std::make_shared<CollectOfflineIncome_Message>(1));
    });
}

// The advertisement's failure pays the plain income, so the dialog always closes: also when
// no advertisement is loaded (the advertising controller fails the request at once) and when
// nothing answers rewarded requests at all (the plain income is asked for directly).
void UserInterface::CollectOfflineIncomeWithAD() {
    if (!OfflineIncomeView) return;
    if (OfflineIncomeView->CollectWithAD)
        _lastClickedPosition = OfflineIncomeView->CollectWithAD->transform().Position();
    // The doubled burst plays straight away, before it is known whether the advertisement will be
    // watched.
    PlayMoneyParticle(2);
    OfflineIncomeView->SetButtonsInteractable(false);
    Delay(1.f, [] {
        const int ratio = DataManager::BaseData().AD_OfflineIncomeRatio;
        // Both outcomes send the same event with a different factor: with a ratio of 3, a watched
        // advertisement sends 3 and a failed one sends 1. Either way I_CollectOfflineIncome is
        // reached and can close the dialog.
        GEMPMessage pair(Events::CollectOfflineIncome, Events::CollectOfflineIncome,
                         std::make_shared<CollectOfflineIncome_Message>(ratio),
                         std::make_shared<CollectOfflineIncome_Message>(1));
        // Tested after the delay, right before the request, so it reflects the listeners present
        // at that moment.
        if (!RewardedRequestsAnswered()) {
            pair.EmitFailEvent();
            return;
        }
        GEMP::Emit(Events::ADRewardedShow, std::make_shared<ADRewardedShow_Message>(pair));
    });
}

void UserInterface::I_CollectOfflineIncome(
    const std::shared_ptr<CollectOfflineIncome_Message>& data) {
    // Both ways of collecting end here. A message that arrives while the dialog is closed is
    // ignored, and this test also covers a missing view, which the next lines use without
    // checking.
    if (!data || !OfflineIncomeOpen()) return;
    OfflineIncomeView->SetButtonsInteractable(true);
    OfflineIncomeView->gameObject().SetActive(false);
    if (ColorBackground) ColorBackground->isShowNow = false;
    GEMP::Emit(Events::ShelfElementChangeClickable,
               std::make_shared<ShelfElementChangeClickable_Message>(true));
}

void UserInterface::I_TimerTick(const std::shared_ptr<TimerTick_Message>&) {}
