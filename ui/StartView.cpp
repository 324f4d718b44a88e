// StartView: the main menu's order of the moment, its navigation and the upgrade panel.
#include "ui/StartView.h"

#include <cmath>
#include <string>

#include "core/GEMP.h"
#include "core/GameManager.h"
#include "core/LogSystem.h"
#include "data/DataManager.h"
#include "data/ResourceManager.h"
#include "data/UpgradeManager.h"
#include "data/UtillsRewards.h"
#include "meta/ElementsUtils.h"
#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/UI.h"
#include "platform/World.h"
#include "production/MeshUnion.h"
#include "services/ADManager.h"
#include "ui/AuctionView.h"
#include "ui/OrderView.h"
#include "ui/SpecialOfferView.h"

namespace {

// Runs the main menu's order display and its upgrade panel. Init has to come first: it wires the
// buttons, builds the tab map and finds the panel's animator. Purchases are not made here but sent
// as UpgradeLevelUp on the event bus, and success is judged by comparing the level before and
// after. The purchase count and the last requested advertisement state decide between buy and
// advertisement buttons, and both are weighed again when the balance, the advertisement
// availability or the count changes.
constexpr int UpgradeKinds = 3;

// Acts only when the state really differs, so the frequent refreshes below do not switch an object
// that is already right. A null object is ignored, which lets a layout leave widgets out.
void SetActive(GameObject* object, bool active) {
    if (object && object->ActiveSelf() != active) object->SetActive(active);
}
void SetActive(Component* component, bool active) {
    if (component) SetActive(&component->gameObject(), active);
}
void SetInteractable(Selectable* selectable, bool interactable) {
    if (selectable) selectable->SetInteractable(interactable);
}
// Gives null for an index outside the list, so lists shorter than the number of upgrades are
// tolerated: index 2 in a list of two, or index -1, yields null, which the callers skip.
template <class T>
T* At(const std::vector<T*>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)]
                                                               : nullptr;
}
int Money() {
    return ResourceManager::HasResourceByType(ResourceType::MONEY, false);
}

}  // namespace

std::string StartView::LevelUpButtonName(int upgrade) {
    return "TabsLevelUpButton_" + std::to_string(upgrade);
}
std::string StartView::LevelUpButtonADName(int upgrade) {
    return "TabsLevelUpButtonAD_" + std::to_string(upgrade);
}

void StartView::Tab::SetSelected(bool isSelected) const {
    SetActive(stub, isSelected);
    SetActive(content, isSelected);
}

// --- life ----------------------------------------------------------------------------------

void StartView::Awake() {
    // The bus is handed this object's pointer, so the registration has to be matched by the
    // removal in OnDestroy.
    GEMP::AddAllInterfaceListeners(this);
    _registered = true;
}

void StartView::OnDestroy() {
    if (_registered) GEMP::RemoveAllInterfaceListeners(this);
    _registered = false;
}

void StartView::Init(const AddOnClickDelegateType& addOnClick,
                     UserInterface::IdAction selectBottomTab,
                     UserInterface::Action selectContentShop,
                     UserInterface::Action selectCollection, UserInterface::IdAction selectStart) {
    // A second pass would add another listener to each button, and one tap would then buy or
    // navigate twice.
    if (_initialised) {
        LogSystem::Log("StartView is initialised once; the second Init is ignored",
                       LogSystem::LogImportance::important, LogSystem::NotificationType::Warning);
        return;
    }
    _initialised = true;
    // The binder is captured by reference because wire is used only inside Init. The actions
    // themselves outlive Init, so they hold their callbacks by copy.
    const auto wire = [&addOnClick](Button* button, std::function<void()> action) {
        if (!button) return;
        if (addOnClick) {
            addOnClick(*button, std::move(action));
        } else {
            button->OnClick().AddListener(std::move(action));
        }
    };

    // The callbacks may be empty, and calling an empty std::function throws, hence the test inside
    // each action.
    wire(FirstTabButton, [selectBottomTab] {
        if (selectBottomTab) selectBottomTab(0);
    });
    wire(SecondTabButton, [selectBottomTab] {
        if (selectBottomTab) selectBottomTab(1);
    });
    wire(ThirdTabButton, [selectBottomTab] {
        if (selectBottomTab) selectBottomTab(2);
    });
    wire(FullScreenButton, [this] { CloseBottomPanel(); });

    const auto stubOf = [](Image* stub) { return stub ? &stub->gameObject() : nullptr; };
    // The three ids are entered even when their widgets are null, so SelectTab still finds 0, 1
    // and 2 in a partial layout.
    _tabs = {{0, Tab{FirstTabButton, stubOf(FirstTabButtonStub), FirstTabContent}},
             {1, Tab{SecondTabButton, stubOf(SecondTabButtonStub), SecondTabContent}},
             {2, Tab{ThirdTabButton, stubOf(ThirdTabButtonStub), ThirdTabContent}}};
    for (const auto& [id, tab] : _tabs) SetActive(tab.stub, false);

    wire(ShopButton, [this, selectContentShop] {
        CloseBottomPanel();
        if (selectContentShop) selectContentShop();
    });
    wire(CollectionButton, [this, selectCollection] {
        CloseBottomPanel();
        if (selectCollection) selectCollection();
    });
    // The production object is read at the click, not here, so the action gets the order that is
    // current at that moment.
    wire(StartButton, [this, selectStart] {
        CloseBottomPanel();
        if (selectStart) selectStart(DataManager::PlayerData().CurrentProductionObject);
    });

    // The panel's animator: on this object or on the panel, whichever plays the panel.
    for (GameObject* holder : {&gameObject(), BottomPanel}) {
        Animator* animator = holder ? holder->GetComponent<Animator>() : nullptr;
        // The parameter test keeps an unrelated animator from being taken for the panel's. If
        // neither object has the parameter, _animator stays null and the panel opens and closes
        // without it.
        if (animator && animator->HasParameter("IsBottomPanelOpened")) {
            _animator = animator;
            break;
        }
    }

    // The position in the list is cast to Upgrade, so the buttons must be listed in the order of
    // that enum. The advertisement button of the same index is optional.
    for (int i = 0; i < static_cast<int>(TabsLevelUpButton.size()); ++i) {
        UpdateTabContent(i);
        wire(TabsLevelUpButton[static_cast<size_t>(i)], [this, i] { LevelUpClicked(i); });
        wire(At(TabsLevelUpButtonAD, i), [this, i] { LevelUpADClicked(i); });
    }

    UpdateNotificationState();
    _canvas = gameObject().GetComponentInParent<Canvas>();
    SetUpgradeButtonState(false);
}

// --- the order of the moment ---------------------------------------------------------------

void StartView::UpdateOrder() {
    const int id = DataManager::PlayerData().CurrentProductionObject;
    const auto* object = DataManager::BaseData().ConstructableObjects.Find(id);
    // Two cases are caught: the catalogue has no entry for the id, or the entry holds no object.
    if (!object || !*object) {
        LogSystem::Log("The order of the moment names finished object " + std::to_string(id) +
                           ", which the catalogue lacks; the main menu shows no order",
                       LogSystem::LogImportance::veryImportant, LogSystem::NotificationType::Error);
        return;
    }
    if (OrderPrice) {
        const float reward = Utills::CalculateReward(**object);
        // Converting an infinite or NaN float to an integer is undefined, so such a reward is
        // shown as 0. Otherwise the fraction is dropped: 1234.9 shows 1234.
        OrderPrice->SetText(std::isfinite(reward)
                                ? std::to_string(static_cast<long long>(std::floor(reward)))
                                : "0");
    }
    // Levels are stored from zero, so CurrentLevel 0 reads "Order 1".
    if (OrderNumber)
        OrderNumber->SetText("Order " + std::to_string(DataManager::PlayerData().CurrentLevel + 1));

    if (!OrderModelPivot) return;
    // The previous order's model goes first; otherwise the models would pile up under the pivot
    // with each new order.
    for (Transform* child : OrderModelPivot->Children()) Destroy(child->gameObject());
    _orderModel = (*object)->Clone()->CreateModel();
    if (!_orderModel) return;
    Transform& model = _orderModel->transform();
    // Parented before it is placed, because the position, scale and rotation below are local and
    // so relative to the pivot.
    model.SetParent(OrderModelPivot, false);
    model.SetLocalPosition(Vector3(1.f, -150.f, -10.f));
    model.SetLocalScale(Vector3(1500.f, 1500.f, 1.f));
    // Turned round, so the front of the object faces the player.
    model.SetLocalEulerAngles(Vector3(0.f, 180.f, 0.f));
    if (MeshUnion* union_ = _orderModel->GetComponent<MeshUnion>()) {
        union_->PrepareForColoringAtStart = true;
        union_->EnableStand(false);
    }
}

// --- the upgrade tabs ----------------------------------------------------------------------

void StartView::UpdateTabContent(int id) {
    const auto type = static_cast<Upgrade>(id);
    // The stored level starts at zero: level 0 reads "Lvl 1".
    if (Text* level = At(TabsLevelText, id))
        level->SetText("Lvl " + std::to_string(UpgradeManager::Level(type) + 1));
    const auto& upgrades = DataManager::BaseData().UpgradeDataList;
    if (Text* name = At(TabsNameText, id)) {
        // An id outside the list, or an empty entry, clears the name instead of leaving an old
        // one.
        const bool known =
            id >= 0 && id < static_cast<int>(upgrades.size()) && upgrades[static_cast<size_t>(id)];
        name->SetText(known ? upgrades[static_cast<size_t>(id)]->Name : std::string());
    }
    for (Text* price : {At(TabsPriceText, id), At(TabsPriceTextAD, id)}) {
        if (price) price->SetText(std::to_string(UpgradeManager::NextLevelPrice(type)));
    }
    UpdateButtonsColor();
}

// Recolours the whole row rather than one button, because a single purchase lowers the balance
// that the other prices are compared with too.
void StartView::UpdateButtonsColor() {
    const int money = Money();
    for (int i = 0; i < static_cast<int>(TabsLevelUpButton.size()); ++i) {
        Button* button = TabsLevelUpButton[static_cast<size_t>(i)];
        if (!button) continue;
        // The button's target graphic is preferred; when it is missing or is not an Image, the
        // Image on the button's own object is used, and a button with neither is skipped.
        Image* image = dynamic_cast<Image*>(button->TargetGraphic);
        if (!image) image = button->gameObject().GetComponent<Image>();
        if (!image) continue;
        const ButtonImage& look = money >= UpgradeManager::NextLevelPrice(static_cast<Upgrade>(i))
                                      ? CanBuyButton
                                      : NotEnoughMoney;
        image->SpriteName = look.Sprite;
        image->SetColor(look.Tint);
    }
}

bool StartView::CanPay(int upgrade) const {
    return Money() >= UpgradeManager::NextLevelPrice(static_cast<Upgrade>(upgrade));
}

void StartView::Shake(Button* button) {
    if (!button) return;
    if (Animator* shake = button->gameObject().GetComponentInChildren<Animator>())
        shake->Play("Shake", 0.f);
}

// Refreshes what depends on the balance: the upgrade buttons, the tab badges and the shop badge.
// The buttons are updated before the tutorial test, so they follow the money during the tutorial
// as well, while the badges stay hidden.
void StartView::UpdateNotificationState() {
    // The balance changed: what the buy and advertisement buttons offer follows it.
    if (_initialised) SetUpgradeButtonState(_needToWatchAD);
    if (GameManager::IsTutorial) {
        SetActive(ShopNotification, false);
        for (GameObject* badge : TabsNotification) SetActive(badge, false);
        return;
    }
    const int money = Money();
    for (int i = 0; i < static_cast<int>(TabsNotification.size()); ++i) {
        SetActive(TabsNotification[static_cast<size_t>(i)],
                  money >= UpgradeManager::NextLevelPrice(static_cast<Upgrade>(i)));
    }
    // One affordable kind is enough for the badge. A kind counts only if something in it is still
    // not owned and its current tier can be paid for, so a fully owned kind does not light the
    // badge.
    bool shopAffordable = false;
    for (ElementType kind : {ElementType::Color, ElementType::Pattern, ElementType::Stand}) {
        if (ElementsUtils::GetElements(kind, ElementsUtils::ElementStatus::NotOwned).empty())
            continue;
        const auto tier = ElementsUtils::CalcCurrentTierForSoft(kind);
        if (tier && ResourceManager::HasResourceByType(tier->Cost, false)) {
            shopAffordable = true;
            break;
        }
    }
    SetActive(ShopNotification, shopAffordable);
}

int StartView::UpgradeCountForAdvertisement() const {
    return DataManager::BaseData().AD_UpgradeCount;
}

bool StartView::NeedsAdvertisement() const {
    return _upgradeCount >= UpgradeCountForAdvertisement();
}

void StartView::SetUpgradeButtonState(bool needToWatchAD) {
    const bool allowed = DataManager::NetworkData().IsParamActive(NewtorkDataParam::UpgradeAdShow);
    // The request is stored even when no advertisement can be shown now, so that a later refresh
    // can repeat it under new conditions.
    _needToWatchAD = needToWatchAD;
    const bool advertisement = needToWatchAD && allowed && ADManager::HasRewarded();
    // Exactly one button of each pair is asked to be active. With an advertisement ready, 100
    // money and prices 80, 100 and 150, the first two upgrades offer the advertisement and the
    // third keeps its buy button.
    for (int i = 0; i < UpgradeKinds; ++i) {
        // An advertisement for an upgrade the money cannot buy would end in nothing.
        const bool offerAdvertisement = advertisement && CanPay(i);
        SetActive(At(TabsLevelUpButton, i), !offerAdvertisement);
        SetActive(At(TabsLevelUpButtonAD, i), offerAdvertisement);
    }
}

// Handles a tap on a buy button: a refusal only shakes it, while an affordable tap counts towards
// the advertisement limit and sends the purchase over the bus.
void StartView::LevelUpClicked(int upgrade) {
    if (!CanPay(upgrade)) {
        Shake(At(TabsLevelUpButton, upgrade));
        return;
    }
    ++_upgradeCount;
    const auto type = static_cast<Upgrade>(upgrade);
    const int level = UpgradeManager::Level(type);
    // The level is read again right after Emit, so the purchase handler has to finish within this
    // call; a deferred one would look like a failed purchase.
    GEMP::Emit(Events::UpgradeLevelUp, std::make_shared<UpgradeLevelUp_Message>(upgrade));
    // The sparkle celebrates a level that was really bought.
    if (UpgradeManager::Level(type) > level) PlayUpgradeParticle();
    // With a limit of 3, the third counted tap brings the count to 3, and the next upgrade asks
    // for an advertisement.
    SetUpgradeButtonState(NeedsAdvertisement());
}

void StartView::LevelUpADClicked(int upgrade) {
    // Watching is no use when the money cannot pay for the level afterwards.
    if (!CanPay(upgrade)) {
        Shake(At(TabsLevelUpButtonAD, upgrade));
        SetUpgradeButtonState(_needToWatchAD);
        return;
    }
    // The request carries both possible replies: UpgradeLevelUpAD with this upgrade's index, and
    // ADCancelWatch without a payload. Nothing is bought here; the purchase waits for
    // I_UpgradeLevelUpAD.
    GEMPMessage pair(Events::UpgradeLevelUpAD, Events::ADCancelWatch,
                     std::make_shared<UpgradeLevelUp_Message>(upgrade), nullptr);
    GEMP::Emit(Events::ADRewardedShow, std::make_shared<ADRewardedShow_Message>(pair));
}

void StartView::I_UpgradeLevelUpAD(const std::shared_ptr<UpgradeLevelUp_Message>& data) {
    // Without a payload the type is only a filler: both level reads below are guarded by data, so
    // -1 is not looked up here.
    const auto type = static_cast<Upgrade>(data ? data->Type : -1);
    const int level = data ? UpgradeManager::Level(type) : 0;
    GEMP::Emit(Events::UpgradeLevelUp, data);
    // The money may have gone while the advertisement ran: no level, no sparkle, a shake.
    if (data && UpgradeManager::Level(type) > level) {
        PlayUpgradeParticle();
    } else if (data) {
        // Either button of the pair may be the visible one by now, so both are shaken.
        Shake(At(TabsLevelUpButtonAD, data->Type));
        Shake(At(TabsLevelUpButton, data->Type));
    }
    // Reported whether or not the level was bought, since the advertisement was watched either
    // way.
    GEMP::Emit(Events::AnalyticsSend,
               std::make_shared<AnalyticsSend_Message>(
                   AnalyticsType::RewardedShown, GAType::NONE, true, 0, 0,
                   AnalyticsSend_Message::ValueList{{"Point", std::string("Upgrade")}}));
    // The count starts over, so a full run of purchases has to pass before the next advertisement
    // is asked for.
    _upgradeCount = 0;
    SetUpgradeButtonState(false);
}

// The payload is not needed, because SetUpgradeButtonState asks ADManager itself. The count is
// left alone, so the advertisement buttons return once one is loaded again.
void StartView::I_ADRewardedAvailabilityEvent(const EventPayload& /*data*/) {
    // A refused or failed advertisement (or one that stopped being loaded) must not leave the
    // panel offering only advertisement buttons that cannot be shown.
    SetUpgradeButtonState(NeedsAdvertisement());
}

void StartView::PlayUpgradeParticle() {
    if (!UpgradeParticle) return;
    // Switched off and on again so that a purchase made while the effect is still active starts it
    // afresh at the new place.
    UpgradeParticle->SetActive(false);
    const Vector2 touch = Input::PointerPosition();
    const Vector2 screen = Input::ScreenSize();
    const Vector2 canvasSize = _canvas ? _canvas->Size() : screen;
    // Turns the touch into an offset from the screen's centre, from -0.5 to 0.5, and scales it to
    // the canvas. A touch at three quarters of the width gives 0.25, which is 270 units right of
    // the centre on a canvas 1080 wide.
    const Vector2 normalized(touch.x / screen.x - 0.5f, touch.y / screen.y - 0.5f);
    UpgradeParticle->transform().SetLocalPosition(
        Vector3(normalized.x * canvasSize.x, normalized.y * canvasSize.y, 0.f));
    UpgradeParticle->SetActive(true);
}

// --- the panel -----------------------------------------------------------------------------

void StartView::SelectTab(std::optional<int> tabId) {
    // The old tab is deselected before the new id is checked, so at most one tab is selected, and
    // an unknown id leaves none.
    if (_currentTab) {
        if (auto it = _tabs.find(*_currentTab); it != _tabs.end()) it->second.SetSelected(false);
        _currentTab.reset();
    }
    if (!tabId) return;
    auto it = _tabs.find(*tabId);
    if (it == _tabs.end()) {
        LogSystem::Log("The bottom panel has no tab " + std::to_string(*tabId),
                       LogSystem::LogImportance::important, LogSystem::NotificationType::Warning);
        return;
    }
    it->second.SetSelected(true);
    _currentTab = tabId;
    for (Button* button : TabsLevelUpButton) {
        if (!button || button->transform().ChildCount() < 2) continue;
        // Undo a refusal shake caught half way.
        button->transform().GetChild(1)->SetLocalRotation(Quaternion(1.f, 0.f, 0.f, 0.f));
    }
}

// Opens the panel without choosing a tab. Closing clears the selection, so the caller has to call
// SelectTab as well.
void StartView::OpenBottomPanel() {
    IsOpened = true;
    UpdateButtonsColor();
    if (_animator) _animator->SetBool("IsBottomPanelOpened", true);
    SetActive(FullScreenButton, true);
}

void StartView::CloseBottomPanel() {
    const PlayerPrefsDataObject& player = DataManager::PlayerData();
    // The upgrade lesson keeps the panel open until it is over.
    if (GameManager::IsTutorial && player.TutorialLevel == 4) return;
    if (_animator) _animator->SetBool("IsBottomPanelOpened", false);
    IsOpened = false;
    SetActive(FullScreenButton, false);
    if (GameManager::IsTutorial) {
        // In tutorial level 2 the start button stays locked at stages 0 and 1 and opens from stage
        // 2. The order, auction and offer buttons are not touched during the tutorial.
        SetInteractable(StartButton, !(player.TutorialLevel == 2 && player.TutorialStage <= 1));
    } else {
        SetInteractable(StartButton, true);
        if (OrderView) {
            SetInteractable(OrderView->AcceptButton, true);
            SetInteractable(OrderView->CancelButton, true);
        }
        if (AuctionView) {
            SetInteractable(AuctionView->AcceptAuctionButton, true);
            SetInteractable(AuctionView->AcceptRegularButton, true);
            SetInteractable(AuctionView->CheckOffer, true);
            SetInteractable(AuctionView->CheckBetterOffer, true);
        }
        if (SpecialOfferView) {
            SetInteractable(SpecialOfferView->AcceptButton, true);
            SetInteractable(SpecialOfferView->CancelButton, true);
        }
    }
    SelectTab(std::nullopt);
    SetActive(UpgradeParticle, false);
    // A count below the limit is forgotten on closing, but a reached limit is kept. With a limit
    // of 3, closing after two purchases starts again from 0, while closing after three still asks
    // for the advertisement when the panel is reopened.
    if (_upgradeCount < UpgradeCountForAdvertisement()) _upgradeCount = 0;
}
