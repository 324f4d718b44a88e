// UserInterface: the screen state, the click wiring, and the handlers that show what the game
// is doing.
#include "ui/UserInterface.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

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
#include "ui/SpecialOfferView.h"

namespace {

void SetActive(GameObject* object, bool active) {
    if (object) object->SetActive(active);
}

void SetInteractable(Button* button, bool interactable) {
    if (button) button->SetInteractable(interactable);
}

void SendDesignAnalytics(AnalyticsType type) {
    GEMP::Emit(Events::AnalyticsSend,
               std::make_shared<AnalyticsSend_Message>(type, GAType::DESIGN, false, 0, 0));
}

void SendTutorialStage(TutorialStage_MessageType type, int value) {
    GEMP::Emit(Events::TutorialStage, std::make_shared<TutorialStage_Message>(type, value));
}

void LogMissing(const char* what) {
    LogSystem::Log(std::string(what) + " is not in the scene; skipped.",
                   LogSystem::LogImportance::unimportant, LogSystem::NotificationType::Warning);
}

}  // namespace

// --- lifecycle -------------------------------------------------------------------------------

void UserInterface::Awake() {
    GEMP::AddAllInterfaceListeners(this);
    _mainAnimator = gameObject().GetComponent<Animator>();
    _instanceID = gameObject().InstanceId();
    _animationActions[Interfaces::HUD] = [this](int id) { HudAnimationListner(id); };
}

void UserInterface::OnDestroy() {
    if (GEMP::IsRegistered(this)) GEMP::RemoveAllInterfaceListeners(this);
}

void UserInterface::Start() {
    const AddOnClickDelegateType click = ClickDelegate();

    // 1. The order-complete screen's buttons, and the two that restart the level.
    if (CompleteView) CompleteView->Init(*this);
    if (CompleteAuctionButton) {
        AddPlayOnClickAction(*CompleteAuctionButton, [] { GEMP::Emit(Events::RestartGame); });
    }
    if (FailRestartButton) {
        AddPlayOnClickAction(*FailRestartButton, [] { GEMP::Emit(Events::RestartGame); });
    }
    // 2. The collection.
    if (CollectionView) {
        CollectionView->Init(
            click, [this] { I_ShowStartScreen({}); },
            [this] {
                const int id = CollectionView->CurrentCollectionModelId();
                if (id >= 0) StartGame(id);
            });
    }
    // 3. The content shop.
    if (ContentShopView) {
        ContentShopView->Init(
            click, [this](ShopItem& target, ElementType tab) { OnElementClickAction(target, tab); },
            [this] { I_ShowStartScreen({}); },
            [this](ElementType tab, int page) { BuyRandomElement(tab, page); },
            [this](ElementType tab, int page) { AdFreeRandomElement(tab, page); });
    }
    // 4. The in-game pickers.
    if (PaintList) PaintList->InitColors(click);
    if (PatternList) PatternList->InitPatterns(click);
    if (StandList) StandList->InitStands(click);
    // 5. The main menu. The start action is always a regular order: the main menu's start
    // button is only offered with the regular order's presentation.
    const IdAction selectStart = [this](int id) {
        _currentOrderType = OrderType::RegularOrder;
        StartGame(id);
    };
    if (StartView) {
        StartView->Init(
            click, [this](int tab) { SelectStartBottomTab(tab); },
            [this] { I_ShowContentShopScreen({}); }, [this] { I_ShowCollection({}); }, selectStart);
    } else {
        StartViewFallbackWiring();
    }
    // 6. The offline-income dialog.
    if (OfflineIncomeView) {
        OfflineIncomeView->Init(
            click, [this] { CollectOfflineIncome(); }, [this] { CollectOfflineIncomeWithAD(); });
    }
    // 7. The blow screen.
    if (BlowingView)
        BlowingView->Init(
            click, [this] { BlowGlass(); }, [this] { CloseBlowView(); });
    // 8. The next-shape bar of the order-complete screen.
    if (CompleteView) CompleteView->PrepareNextShape();
    // 9. The views of the three order presentations.
    _specialOrderView = SpecailOrderView ? SpecailOrderView->GetComponent<::OrderView>() : nullptr;
    _auctionView = AuctionView ? AuctionView->GetComponent<::AuctionView>() : nullptr;
    _specialOfferView =
        SpecialOfferView ? SpecialOfferView->GetComponent<::SpecialOfferView>() : nullptr;
    // 10. Accept and cancel of each; taking the regular offer of an auction cancels the auction.
    if (_specialOrderView) {
        _specialOrderView->Init(
            click, [this] { AcceptOrderAction(); }, [this] { CancelOrderAction(); });
    }
    if (_auctionView)
        _auctionView->Init(
            click, [this] { AcceptOrderAction(); }, [this] { CancelOrderAction(); });
    if (_specialOfferView) {
        _specialOfferView->Init(
            click, [this] { AcceptOrderAction(); }, [this] { CancelOrderAction(); });
    }
    // 11. The free auction.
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
    if (LoadingProgress && LoadingProgress->Value() < _currentLoadingProgress) {
        LoadingProgress->SetValue(LoadingProgress->Value() + 0.8f * GetWorld().DeltaTime());
    }
}

// --- click wiring ----------------------------------------------------------------------------

void UserInterface::AddPlayOnClickAction(Button& btn, Action action) {
    btn.OnClick().AddListener([this, action = std::move(action)] {
        GEMP::Emit(Events::SoundPlay, std::make_shared<SoundPlay_Message>(
                                          _instanceID, SoundEffect::UI_Click,
                                          SoundEventType::PlayWithCustomVolume, -1, 1.f, 1));
        if (VibrationComponent) VibrationComponent->VibrateOnce(false);
        if (action) action();
    });
}

UserInterface::AddOnClickDelegateType UserInterface::ClickDelegate() {
    return [this](Button& btn, std::function<void()> action) {
        AddPlayOnClickAction(btn, std::move(action));
    };
}

// --- the screen state ------------------------------------------------------------------------

void UserInterface::UpdateInterfaces(bool playAnimation) {
    const Interfaces s = _currentInterface;

    // 1-2. The loading bar starts again; the money counter shows the balance.
    _currentLoadingProgress = 0.f;
    if (LoadingProgress) LoadingProgress->SetValue(0.f);
    if (CoinsComponent)
        CoinsComponent->SetNumber(ResourceManager::HasResourceByType(ResourceType::MONEY, false));
    // 3-4. The colour backdrop and the controller's animation.
    // The offline-income dialog keeps its backdrop (and the shelves still) over any screen.
    const bool dialog = OfflineIncomeOpen();
    if (ColorBackground) {
        ColorBackground->isShowNow =
            s == Interfaces::COMPLETE || s == Interfaces::FREE_AUCTION || dialog;
    }
    if (_mainAnimator && playAnimation) _mainAnimator->SetInteger("State", static_cast<int>(s));
    // 5. The banner's place and the screens.
    SetActive(Banner,
              s != Interfaces::HUD && s != Interfaces::COMPLETE && s != Interfaces::FREE_AUCTION);
    SetActive(HudScreen, s == Interfaces::HUD);
    SetActive(FailScreen, s == Interfaces::FAIL);
    SetActive(CompleteScreen, s == Interfaces::COMPLETE);
    SetActive(StartScreen, s == Interfaces::START);
    SetActive(FreeAuctionScreen, s == Interfaces::FREE_AUCTION);
    // 6. The auction shelves in the workshop react and show only under the main menu.
    GEMP::Emit(
        Events::ShelfElementChangeClickable,
        std::make_shared<ShelfElementChangeClickable_Message>(s == Interfaces::START && !dialog));
    GEMP::Emit(Events::HideShowShelf,
               std::make_shared<HideShowShelf_Message>(s == Interfaces::START));
    // 7-8.
    if (s == Interfaces::FREE_AUCTION && StartView) StartView->CloseBottomPanel();
    if (s == Interfaces::START) {
        SendTutorialStage(TutorialStage_MessageType::ClickGoHome, 1);
        ApplyTutorialGating();
    }
    // 9-13. The loading screen, the shop, the collection, the backdrop.
    SetActive(LoadingScreen, s == Interfaces::LOAD);
    SetActive(ContentShopScreen, s == Interfaces::CONTENT_SHOP);
    if (ContentShopView) ContentShopView->UpdateInterface();
    if (s == Interfaces::CONTENT_SHOP) SendDesignAnalytics(AnalyticsType::MainMenuContentShopVisit);
    SetActive(CollectionScreen, s == Interfaces::COLLECTION);
    if (s == Interfaces::COLLECTION) SendDesignAnalytics(AnalyticsType::MainMenuCollectionVisit);
    if (s == Interfaces::FREE_AUCTION) SendDesignAnalytics(AnalyticsType::MainMenuVisitFreeAuction);
    SetActive(Background, s == Interfaces::CONTENT_SHOP || s == Interfaces::COLLECTION);
    // 14-15.
    SetActive(Tutorial, GameManager::IsTutorial);
    if (StartView) StartView->UpdateNotificationState();
}

void UserInterface::ApplyTutorialGating() {
    const PlayerPrefsDataObject& player = DataManager::PlayerData();
    const int tl = player.TutorialLevel;
    const int ts = player.TutorialStage;
    const int max = DataManager::BaseData().MaxTutorialLevel;
    IContentShopView* shop = ContentShopView;

    if (tl > max) {
        SetInteractable(MainMenu.ShopButton, true);
        SetInteractable(MainMenu.CollectionButton, true);
        SetInteractable(MainMenu.StartButton, true);
        if (shop) {
            SetInteractable(shop->TabButton(ElementType::Stand), true);
            SetInteractable(shop->TabButton(ElementType::Color), true);
        }
        SetInteractable(MainMenu.FirstTabButton, true);
        SetInteractable(MainMenu.SecondTabButton, true);
        SetInteractable(MainMenu.ThirdTabButton, true);
        SetActive(MainMenu.BottomPanel, true);
        return;
    }

    const bool menuLockedAtFour = tl == 4 && ts <= 1;
    SetInteractable(MainMenu.ShopButton, tl >= 2 && !menuLockedAtFour);
    SetInteractable(MainMenu.CollectionButton,
                    tl >= 2 && !(tl == 2 && ts < 2) && !menuLockedAtFour);
    SetInteractable(MainMenu.StartButton, !(tl == 2 && ts <= 1) && !menuLockedAtFour);
    if (shop) {
        SetInteractable(shop->TabButton(ElementType::Pattern), tl != 2);
        SetInteractable(shop->TabButton(ElementType::Color), tl != 2);
        // The lesson's way out opens at its last stage, or whenever its purchase cannot happen.
        SetInteractable(shop->CloseButton(),
                        tl != 2 || ts == 3 || !shop->CanBuyNow(ElementType::Stand));
        SetInteractable(shop->RandomElementButton(), tl != 2 || ts == 1);
    }
    SetInteractable(MainMenu.FirstTabButton, tl > 4);
    SetInteractable(MainMenu.SecondTabButton, tl > 4);
    SetInteractable(MainMenu.ThirdTabButton, tl > 3);
}

// --- screens opened from the main menu -------------------------------------------------------

void UserInterface::I_ShowStartScreen(const EventPayload&) {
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
    UpdateInterfaces(true);
    if (!ContentShopView) return;
    ContentShopView->UpdateNotificationsElements();
    ContentShopView->UpdateCurrentTab(true);
    if (GameManager::IsTutorial && DataManager::PlayerData().TutorialLevel == 2) {
        ContentShopView->SelectTab(ElementType::Stand);
        ContentShopView->SelectElementInGrid(0);
        ContentShopView->UpdateCurrentSubTab(false);
        SetInteractable(ContentShopView->AdSubTabButton(), false);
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
    SendDesignAnalytics(AnalyticsType::MainMenuUpgradeVisit);
    if (!StartView) return;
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
        if (!RandomPurchase->BuyRandomElement(tab, page)) return;
        // The coins fly from the buy button.
        Button* button = ContentShopView ? ContentShopView->RandomElementButton() : nullptr;
        if (button) _lastClickedPosition = button->transform().Position();
        PlayMoneyParticle(1);
    } else {
        LogMissing("The random element purchase");
    }
}

void UserInterface::AdFreeRandomElement(ElementType tab, int page) {
    if (RandomPurchase) {
        RandomPurchase->AdFreeRandomElement(tab, page);
    } else {
        LogMissing("The random element purchase");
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
            StartGame(DataManager::PlayerData().CurrentProductionObject);
        });
    }
    Button* tabs[] = {MainMenu.FirstTabButton, MainMenu.SecondTabButton, MainMenu.ThirdTabButton};
    for (int i = 0; i < 3; ++i) {
        if (tabs[i]) AddPlayOnClickAction(*tabs[i], [this, i] { SelectStartBottomTab(i); });
    }
}

void UserInterface::StartViewFallbackUpdateOrder() {
    if (MainMenu.OrderPrice)
        MainMenu.OrderPrice->SetText(OrderView::PriceLabel(Order::CalculateRegularPrice()));
    if (MainMenu.OrderNumber) MainMenu.OrderNumber->SetText(OrderView::OrderNumberLabel());
    if (!MainMenu.OrderModelPivot) return;
    std::vector<GameObject*> old;
    for (Transform* child : MainMenu.OrderModelPivot->Children())
        old.push_back(&child->gameObject());
    for (GameObject* object : old) Destroy(*object);
    OrderView::InstantiateOrderModel(*MainMenu.OrderModelPivot);
}

// --- orders ----------------------------------------------------------------------------------

void UserInterface::ShowOrderPresentation(OrderType type) {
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
    _specialOfferAwaitingAd = false;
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
    if (OfflineIncomeView) OfflineIncomeView->SetADButtonState();
    if (!_specialOfferAwaitingAd) return;
    _specialOfferAwaitingAd = false;
    SetActive(SpecialOfferView, true);
}

void UserInterface::CancelOrderAction() {
    _specialOfferAwaitingAd = false;
    SetActive(SpecailOrderView, false);
    SetActive(AuctionView, false);
    SetActive(SpecialOfferView, false);
    GEMP::Emit(Events::CancelOrder);
}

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
    _currentOrderType = data ? data->OrderType : OrderType::RegularOrder;
    _specialOfferAwaitingAd = false;
    HideOrderPresentations();
    StartGame(DataManager::PlayerData().CurrentProductionObject);
}

void UserInterface::FreeAuctionCreateModel(int modelId, int shelfId, int tierIndex) {
    GEMP::Emit(Events::SetAuctionModel,
               std::make_shared<SetAuctionModel_Message>(modelId, shelfId, tierIndex));
    _currentOrderType = OrderType::FreeAuction;
    StartGame(modelId);
}

void UserInterface::I_RemakeModel(const EventPayload&) {
    SendDesignAnalytics(AnalyticsType::CollectionRemakeAD);
    GEMP::Emit(Events::AnalyticsSend,
               std::make_shared<AnalyticsSend_Message>(
                   AnalyticsType::RewardedShown, GAType::NONE, true, 0, 0,
                   AnalyticsSend_Message::ValueList{{"Point", "Collection remake"}}));
    if (!CollectionView) {
        LogMissing("The collection");
        return;
    }
    const int id = CollectionView->CurrentCollectionModelId();
    if (id < 0) {
        LogSystem::Log("A remake was paid with nothing in the collection; nothing is started.",
                       LogSystem::LogImportance::important, LogSystem::NotificationType::Warning);
        return;
    }
    // A remake is paid as a regular order, whatever the order before it was.
    _currentOrderType = OrderType::RegularOrder;
    StartGame(id);
}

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
    GameObject* model = (*found)->Clone()->CreateModel();
    if (!model) return;
    ReferenceProductionObjectParent->SetAnchoredPosition({0.f, 500.f});
    OrderView::PlaceFacingViewer(model->transform(), ReferenceProductionObjectParent->transform(),
                                 {1.f, -200.f, -10.f}, {1000.f, 1000.f, 1.f});
    _referenceObjectId = model->InstanceId();
    if (MeshUnion* reference = model->GetComponent<MeshUnion>())
        reference->MakePartsNonTransparent();
}

MeshUnion* UserInterface::ReferenceProduction() const {
    if (_referenceObjectId == 0) return nullptr;
    GameObject* object = GetWorld().FindByInstanceId(_referenceObjectId);
    return object && !object->IsDestroyed() ? object->GetComponent<MeshUnion>() : nullptr;
}

void UserInterface::DestroyReferenceModel() {
    if (_referenceObjectId == 0) return;
    GameObject* object = GetWorld().FindByInstanceId(_referenceObjectId);
    if (object && !object->IsDestroyed()) Destroy(*object);
    _referenceObjectId = 0;
}

void UserInterface::BlowGlass() {
    GEMP::Emit(Events::BlowModel);
}

void UserInterface::CloseBlowView() {
    if (BlowingView && BlowingView->BlowButton) BlowingView->BlowButton->SetInteractable(false);
    GEMP::Emit(Events::CompleteBlowModel);
}

void UserInterface::HudAnimationListner(int id) {
    if (id == 2 && BlowingView) BlowingView->gameObject().SetActive(false);
    if (id == 1) DestroyReferenceModel();
}

// --- effects ---------------------------------------------------------------------------------

void UserInterface::PlayMoneyParticle(int particleMultiplier) {
    if (!MoneyParticle) return;
    MoneyParticle->Emission.SetBurstCount(0, particleMultiplier * _baseMoneyParticleCount);
    MoneyParticle->transform().SetPosition(_lastClickedPosition);
    MoneyParticle->Play();
}

void UserInterface::Delay(float time, Action action) {
    StartCoroutine(DelayRoutine(time, std::move(action)));
}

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
    if (FreeAuctionView) FreeAuctionView->SetCurrentShelf(data ? data->ShelfId : 0);
    UpdateInterfaces(true);
}

void UserInterface::I_HideAllScreen(const EventPayload&) {
    SetState(Interfaces::HIDE_ALL);
    UpdateInterfaces(true);
}

void UserInterface::I_UpdateLoadingProgress(
    const std::shared_ptr<UpdateLoadingProgress_Message>& data) {
    if (data) _currentLoadingProgress = data->Progress;
}

void UserInterface::I_UpdateResource(const std::shared_ptr<UpdateResource_Message>& data) {
    if (data && data->Type == ResourceType::MONEY && CoinsComponent)
        CoinsComponent->SetNumber(data->Count);
    if (StartView) StartView->UpdateNotificationState();
}

void UserInterface::I_ShowTutorialModal(const std::shared_ptr<ShowTutorialModal_Message>& data) {
    const int key = data ? static_cast<int>(data->ModalType) : 0;
    for (const TutorialHint& hint : TutorialHints) SetActive(hint.Object, hint.Key == key);
}

void UserInterface::I_PlayerInput(const std::shared_ptr<PlayerInput_Message>& data) {
    if (!GameManager::IsTutorial || !data) return;
    SetActive(Tutorial, data->InputType == PlayerInputType::NONE ||
                            data->InputType == PlayerInputType::CLICK);
}

void UserInterface::I_ShowBlowScreen(const EventPayload&) {
    if (BlowingView) {
        BlowingView->gameObject().SetActive(true);
        if (BlowingView->BlowButton) BlowingView->BlowButton->SetInteractable(true);
    }
    if (_mainAnimator) _mainAnimator->SetBool("ShowAdditionalButtons", true);
}

void UserInterface::I_HideBlowScreen(const EventPayload&) {
    if (_mainAnimator) _mainAnimator->SetBool("ShowAdditionalButtons", false);
}

namespace {

void ShowPicker(ContentListInGameView* list, bool enable) {
    if (!list) return;
    list->gameObject().SetActive(enable);
    if (list->AcceptButton) list->AcceptButton->gameObject().SetActive(false);
}

}  // namespace

void UserInterface::I_ShowOwnedPaints(const std::shared_ptr<ShowOwnedPaints_Message>& data) {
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
    MeshUnion* reference = ReferenceProduction();
    if (data && reference) reference->SetColor(data->Id, -1, false, std::nullopt);
}

void UserInterface::I_ChangeProductionStage(
    const std::shared_ptr<ChangeProductionStage_Message>& data) {
    if (data && data->ProductionStage == ContentProductionStage::PATTERNING && _mainAnimator) {
        _mainAnimator->SetInteger("State", -1);
    }
}

void UserInterface::I_AnimationEvent(const std::shared_ptr<AnimationEvent_Message>& data) {
    if (!data) return;
    const int id = data->AnimationId;
    switch (data->AnimationEvent) {
        case AnimationEvents::CameraAnimationComplete:
            if (id == static_cast<int>(ContentProductionStage::BLOWING)) {
                if (OrderNumber) OrderNumber->SetText(OrderView::OrderNumberLabel());
                if (PartNumberCurrent) {
                    PartNumberCurrent->SetText(
                        "Part " + std::to_string(ContentManager::CurrentPartNumber) + "/");
                }
                if (PartNumberTotal)
                    PartNumberTotal->SetText(std::to_string(ContentManager::TotalPartsNumber()));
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
            SetOrderButtonsInteractable(id == 0);
            break;
        case AnimationEvents::UserInterfaceAnimation: {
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
    if (button) _lastClickedPosition = button->Position();
    PlayMoneyParticle(1);
}

void UserInterface::I_PlayMoneyParticle(const EventPayload&) {
    // The special offer is paid: its view stays down while the customer leaves.
    _specialOfferAwaitingAd = false;
    SetActive(SpecialOfferView, false);
    if (_specialOfferView && _specialOfferView->AcceptButton) {
        _lastClickedPosition = _specialOfferView->AcceptButton->transform().Position();
    }
    PlayMoneyParticle(1);
}

void UserInterface::I_GlobalDestroy(const EventPayload&) {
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
    const GEMPEvent* table = GEMP::FindEvent(Events::ADRewardedShow);
    return table && table->ListenerCount() > 0;
}

}  // namespace

void UserInterface::I_OfflineIncome(const std::shared_ptr<OfflineIncome_Message>& data) {
    if (!data || GameManager::IsTutorial) return;
    const int64_t seconds =
        static_cast<int64_t>(data->Time) * DataManager::BaseData().IncomeIntervalOffline;
    OpenOfflineIncome(static_cast<int>(std::clamp<int64_t>(seconds, 0, INT32_MAX)), data->Money);
}

bool UserInterface::OfflineIncomeOpen() const {
    return OfflineIncomeView && OfflineIncomeView->gameObject().ActiveSelf();
}

void UserInterface::OpenOfflineIncome(int time, int coins) {
    if (!OfflineIncomeView) {
        LogMissing("The offline-income dialog");
        return;
    }
    OfflineIncomeView->gameObject().SetActive(true);
    OfflineIncomeView->SetButtonsInteractable(true);
    OfflineIncomeView->SetCoins(coins);
    OfflineIncomeView->SetTime(time);
    if (ColorBackground) ColorBackground->isShowNow = true;
    GEMP::Emit(Events::ShelfElementChangeClickable,
               std::make_shared<ShelfElementChangeClickable_Message>(false));
}

void UserInterface::CollectOfflineIncome() {
    if (!OfflineIncomeView) return;
    if (OfflineIncomeView->Collect)
        _lastClickedPosition = OfflineIncomeView->Collect->transform().Position();
    PlayMoneyParticle(1);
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
    PlayMoneyParticle(2);
    OfflineIncomeView->SetButtonsInteractable(false);
    Delay(1.f, [] {
        const int ratio = DataManager::BaseData().AD_OfflineIncomeRatio;
        GEMPMessage pair(Events::CollectOfflineIncome, Events::CollectOfflineIncome,
                         std::make_shared<CollectOfflineIncome_Message>(ratio),
                         std::make_shared<CollectOfflineIncome_Message>(1));
        if (!RewardedRequestsAnswered()) {
            pair.EmitFailEvent();
            return;
        }
        GEMP::Emit(Events::ADRewardedShow, std::make_shared<ADRewardedShow_Message>(pair));
    });
}

void UserInterface::I_CollectOfflineIncome(
    const std::shared_ptr<CollectOfflineIncome_Message>& data) {
    if (!data || !OfflineIncomeOpen()) return;
    OfflineIncomeView->SetButtonsInteractable(true);
    OfflineIncomeView->gameObject().SetActive(false);
    if (ColorBackground) ColorBackground->isShowNow = false;
    GEMP::Emit(Events::ShelfElementChangeClickable,
               std::make_shared<ShelfElementChangeClickable_Message>(true));
}

void UserInterface::I_TimerTick(const std::shared_ptr<TimerTick_Message>&) {}
