// The game's one screen controller: owns every screen and panel, decides which of them is
// shown, gives every push button the standard click behaviour (click sound, one short
// vibration, then its own action) and turns bus events into what the player sees. One
// instance lives on the object "UserInterface" under the main canvas; content/ScreensContent
// builds it with its screens.
//
// Sections: [Types] · [Later views] · [Screens] · [Operations] · [Handlers]
//
// Views that land later (the main-menu panel, the content shop, the free auction, the
// order-complete screen, the random purchase) plug in through the small interfaces of
// [Later views]: the view implements the interface and the layout sets the controller's
// pointer to it, one line. Every call on a view that is not there is skipped, so the
// controller and its tests work with any subset of them; the same holds for the offline-income
// dialog and the collection, whose views the controller holds directly. Until the main-menu
// panel is there the controller wires the menu's navigation buttons itself and shows the
// order of the moment (see StartViewFallback in the .cpp).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/events/HandlerInterfaces.h"
#include "platform/Component.h"
#include "platform/Math.h"

class AuctionView;
class BlowingView;
class Button;
class CollectionView;
class ContentListInGameView;
class GameObject;
class ImageFade;
class MeshUnion;
class NumbersConverter;
class OfflineIncomeView;
class OrderView;
class QuitDialogView;
class SettingsView;
class ParticleSystem;
class RectTransform;
class ShopItem;
class Slider;
class SpecialOfferView;
class Text;
class Transform;
class VibrationComponent;
class Animator;

class UserInterface : public Component,
                      public IShowLoadScreen,
                      public IShowStartScreen,
                      public IShowHud,
                      public IShowCompleteScreen,
                      public IShowFailScreen,
                      public IShowFreeAuction,
                      public IHideAllScreen,
                      public IUpdateLoadingProgress,
                      public IUpdateResource,
                      public IShowTutorialModal,
                      public IPlayerInput,
                      public IShowBlowScreen,
                      public IHideBlowScreen,
                      public IShowOwnedPaints,
                      public IShowOwnedStands,
                      public IShowOwnedPatterns,
                      public IAddNewContentElement,
                      public ISelectColor,
                      public IChangeProductionStage,
                      public IAnimationEvent,
                      public IOrderPrepared,
                      public IStartGame,
                      public IRemakeModel,
                      public IUpgradeLevelUpSuccess,
                      public IShowHideADBlockScreen,
                      public IGetMoneyForWatchingAD,
                      public IPlayMoneyParticle,
                      public IGlobalDestroy,
                      public IAddNewObjectToCollection,
                      public ICollectOrderReward,
                      public IOfflineIncome,
                      public ICollectOfflineIncome,
                      public IADRewardedAvailabilityEvent,
                      public ITimerTick {
public:
    // --- [Types] ------------------------------------------------------------------------------

    // The screen state; also the value of the integer "State" of the controller's animator.
    enum class Interfaces : int {
        HIDE_ALL = -1,
        LOAD = 0,
        START = 1,
        HUD = 2,
        COMPLETE = 3,
        FAIL = 4,
        CONTENT_SHOP = 5,
        COLLECTION = 6,
        FREE_AUCTION = 7,
    };

    // One tutorial hint: shown exactly while ShowTutorialModal names its key.
    struct TutorialHint {
        int Key = 0;  // a TutorialModalType value
        GameObject* Object = nullptr;
    };

    // The click wiring every view receives: gives `btn` the standard click behaviour followed
    // by the action (AddPlayOnClickAction).
    using AddOnClickDelegateType = std::function<void(Button&, std::function<void()>)>;
    using Action = std::function<void()>;
    using IdAction = std::function<void(int)>;

    // The main menu's buttons that the controller gates during the tutorial and re-enables
    // after the menu's animation, and the order-of-the-moment labels. Set by the layout; the
    // main-menu panel (StartView) holds the same objects.
    struct MainMenuParts {
        Button* ShopButton = nullptr;
        Button* CollectionButton = nullptr;
        Button* StartButton = nullptr;
        Button* FirstTabButton = nullptr;
        Button* SecondTabButton = nullptr;
        Button* ThirdTabButton = nullptr;
        GameObject* BottomPanel = nullptr;
        Transform* OrderModelPivot = nullptr;
        Text* OrderPrice = nullptr;
        Text* OrderNumber = nullptr;
    };

    // --- [Later views] ------------------------------------------------------------------------
    // What the controller asks of each view that plugs in later; exactly the calls the
    // controller makes, so a view implements its own operations and inherits the interface.

    // The main-menu panel.
    class IStartView {
    public:
        virtual ~IStartView() = default;
        virtual void Init(const AddOnClickDelegateType& addOnClick, IdAction selectBottomTab,
                          Action selectContentShop, Action selectCollection,
                          IdAction selectStart) = 0;
        virtual void UpdateOrder() = 0;
        virtual void UpdateTabContent(int id) = 0;
        virtual void UpdateNotificationState() = 0;
        virtual void OpenBottomPanel() = 0;
        virtual void CloseBottomPanel() = 0;
        virtual void SelectTab(std::optional<int> tabId) = 0;
        // Whether the upgrade panel is open (the back key closes it first).
        virtual bool IsBottomPanelOpen() const { return false; }
    };

    // The content shop. The buttons are the ones the tutorial gates (null when absent).
    class IContentShopView {
    public:
        using ElementClickAction = std::function<void(ShopItem& target, ElementType tab)>;
        using RandomElementAction = std::function<void(ElementType tab, int page)>;

        virtual ~IContentShopView() = default;
        virtual void Init(const AddOnClickDelegateType& addOnClick,
                          ElementClickAction onElementClick, Action onClose,
                          RandomElementAction onBuyRandomElement,
                          RandomElementAction onFreeAdRandomElement) = 0;
        virtual void UpdateInterface() = 0;
        virtual void UpdateNotificationsElements() = 0;
        virtual void UpdateCurrentTab(bool forceSubTab) = 0;
        virtual void UpdateCurrentSubTab(bool force) = 0;
        virtual void SelectTab(ElementType tab) = 0;
        virtual void SelectElementInGrid(int elementId) = 0;
        virtual void SelectElementInGrid(ShopItem& item) = 0;
        virtual void InstantiateTopElement(ShopItem& item) = 0;
        virtual Button* TabButton(ElementType tab) const = 0;  // Pattern, Color or Stand
        virtual Button* CloseButton() const = 0;
        virtual Button* RandomElementButton() const = 0;
        virtual Button* AdSubTabButton() const = 0;
        virtual Transform* FreeRandomElementButtonAD() const = 0;
        // Whether a money purchase of `tab` could go through now (something to buy and the
        // money for it); the tutorial's shop lesson keeps its close button usable otherwise.
        virtual bool CanBuyNow(ElementType /*tab*/) const { return true; }
        // Shows the preview of element `elementId` of the current tab and sub-tab.
        virtual void InstantiateTopElement(int /*elementId*/) {}
    };

    // The free-auction view.
    class IFreeAuctionView {
    public:
        using CreateAction = std::function<void(int modelId, int shelfId, int tierIndex)>;
        virtual ~IFreeAuctionView() = default;
        virtual void Init(const AddOnClickDelegateType& addOnClick, CreateAction onCreate,
                          Action onClose) = 0;
        virtual void SetCurrentShelf(int shelfId) = 0;
    };

    // The order-complete screen, the controller's operations around it. Its routines run on
    // the controller (StartCoroutine on it) so the controller's reset stops them.
    class IOrderCompleteScreen {
    public:
        virtual ~IOrderCompleteScreen() = default;
        // Wires the collect and close buttons (step 1 of the wiring).
        virtual void Init(UserInterface& controller) = 0;
        // The next-shape bar (step 8 of the wiring).
        virtual void PrepareNextShape() = 0;
        virtual void AddNewObjectToCollection(int id) = 0;
        virtual void CollectOrderReward(const CollectOrderReward_Message& message) = 0;
        // After the controller has stopped its routines.
        virtual void GlobalDestroy() = 0;
        virtual void StarAnimation(int id) = 0;       // CompleteViewStarAnimation
        virtual void StarAnimationSound(int id) = 0;  // CompleteViewStarAnmationSound
    };

    // The random element purchase behind the shop's buy and advertisement buttons.
    class IRandomPurchase {
    public:
        virtual ~IRandomPurchase() = default;
        // Each returns whether an element was bought / unlocked.
        virtual bool BuyRandomElement(ElementType tab, int page) = 0;
        virtual bool AdFreeRandomElement(ElementType tab, int page) = 0;
    };

    // --- [Screens] (set by the layout before the first frame; the code never creates them) ----
    GameObject* Background = nullptr;  // behind the content shop and the collection
    ImageFade* ColorBackground = nullptr;
    GameObject* ADBlockScreen = nullptr;
    GameObject* Tutorial = nullptr;  // the tutorial overlay
    std::vector<TutorialHint> TutorialHints;
    GameObject* HudScreen = nullptr;
    RectTransform* ReferenceProductionObjectParent = nullptr;
    Text* OrderNumber = nullptr;
    Text* PartNumberCurrent = nullptr;
    Text* PartNumberTotal = nullptr;
    GameObject* FailScreen = nullptr;
    Button* FailRestartButton = nullptr;
    GameObject* CompleteScreen = nullptr;
    Button* CompleteAuctionButton = nullptr;  // laid out with the order-complete screen
    GameObject* StartScreen = nullptr;        // the main menu's object
    MainMenuParts MainMenu;
    GameObject* LoadingScreen = nullptr;
    Slider* LoadingProgress = nullptr;
    GameObject* ContentShopScreen = nullptr;  // the content shop's object
    GameObject* CollectionScreen = nullptr;   // the collection's object
    GameObject* FreeAuctionScreen = nullptr;  // the free-auction view's object
    ContentListInGameView* PaintList = nullptr;
    ContentListInGameView* StandList = nullptr;
    ContentListInGameView* PatternList = nullptr;
    NumbersConverter* CoinsComponent = nullptr;  // the money counter
    ::BlowingView* BlowingView = nullptr;
    ::OfflineIncomeView* OfflineIncomeView = nullptr;  // on the dialog's object
    ::CollectionView* CollectionView = nullptr;        // on CollectionScreen
    GameObject* RegularOrderView = nullptr;            // the four order presentations' objects
    GameObject* SpecailOrderView = nullptr;
    GameObject* AuctionView = nullptr;
    GameObject* SpecialOfferView = nullptr;
    GameObject* Banner = nullptr;  // where the banner advertisement is shown
    ParticleSystem* MoneyParticle = nullptr;
    ::VibrationComponent* VibrationComponent = nullptr;

    // Later views (null until they land).
    IStartView* StartView = nullptr;
    IContentShopView* ContentShopView = nullptr;
    IFreeAuctionView* FreeAuctionView = nullptr;
    IOrderCompleteScreen* CompleteView = nullptr;
    IRandomPurchase* RandomPurchase = nullptr;
    // The main menu's settings dialog and the question asked before quitting.
    ::SettingsView* Settings = nullptr;
    ::QuitDialogView* QuitDialog = nullptr;

    // --- [Operations] -------------------------------------------------------------------------

    // The back key (Escape, a phone's back button): closes the top dialog or panel, goes from
    // the shop, the collection or the auction to the main menu, and on the main menu asks
    // whether to quit. Production and the completion screen do not go back. Returns whether
    // it did something. Called by Update in the frame the key is pressed.
    bool HandleBack();
    // Applies the current screen state (what is shown, the banner, the tutorial gating...).
    void UpdateInterfaces(bool playAnimation);
    // Adds the standard click behaviour followed by `action` to the button's click listeners.
    void AddPlayOnClickAction(Button& btn, Action action);
    // For views that find their controller themselves: `button` gets the standard click through
    // `controller` when there is one, else `action` alone. A null button is skipped.
    static void WireButton(UserInterface* controller, Button* button, Action action);
    // The click wiring handed to views, bound to AddPlayOnClickAction.
    AddOnClickDelegateType ClickDelegate();
    // Starts production of model `id`: GamePause false, NextModel, and the HUD's reference copy.
    void StartGame(int id);
    // Opens the main menu's upgrade panel on tab `tabId` (0..2).
    void SelectStartBottomTab(int tabId);
    // Opens the content shop (bound to the main menu's shop button; no event is bound to it).
    void I_ShowContentShopScreen(const EventPayload& data = {});
    // Opens the collection (bound to the main menu's collection button).
    void I_ShowCollection(const EventPayload& data = {});
    void AcceptOrderAction();
    void CancelOrderAction();
    void FreeAuctionCreateModel(int modelId, int shelfId, int tierIndex);
    void OnElementClickAction(ShopItem& target, ElementType tab);
    // The random purchase (through RandomPurchase; logged and skipped while it is absent).
    void BuyRandomElement(ElementType tab, int page);
    void AdFreeRandomElement(ElementType tab, int page);
    void BlowGlass();
    void CloseBlowView();
    // The money effect: a burst of particleMultiplier x 25 coins where the last button was.
    void PlayMoneyParticle(int particleMultiplier);
    // Where the next money effect plays (world position of the button pressed before).
    void SetLastClickedPosition(Vector3 position) { _lastClickedPosition = position; }
    Vector3 LastClickedPosition() const { return _lastClickedPosition; }
    // Calls `action` (if set) after `time` seconds, on a routine of the controller.
    void Delay(float time, Action action);

    // The offline-income dialog: opens it over everything with the time away (seconds) and
    // the money earned; the two collect actions its buttons run (each locks the buttons,
    // plays the money effect and asks for the collection a second later).
    void OpenOfflineIncome(int time, int coins);
    void CollectOfflineIncome();
    void CollectOfflineIncomeWithAD();
    bool OfflineIncomeOpen() const;

    // --- read-outs (views, the bot, tests) ---
    Interfaces CurrentInterface() const { return _currentInterface; }
    OrderType CurrentOrderType() const { return _currentOrderType; }
    float CurrentLoadingProgress() const { return _currentLoadingProgress; }
    // The HUD's order number and part count, for the order being made.
    void UpdateHudLabels();
    MeshUnion* ReferenceProduction() const;
    int InstanceID() const { return _instanceID; }
    ::OrderView* SpecialOrderViewComponent() const { return _specialOrderView; }
    ::AuctionView* AuctionViewComponent() const { return _auctionView; }
    ::SpecialOfferView* SpecialOfferViewComponent() const { return _specialOfferView; }

    // --- [Handlers] ---------------------------------------------------------------------------
    void I_ShowLoadScreen(const EventPayload& data) override;
    void I_ShowStartScreen(const EventPayload& data) override;
    void I_ShowHud(const std::shared_ptr<ShowHud_Message>& data) override;
    void I_ShowCompleteScreen(const EventPayload& data) override;
    void I_ShowFailScreen(const EventPayload& data) override;
    void I_ShowFreeAuction(const std::shared_ptr<ShowFreeAuction_Message>& data) override;
    void I_HideAllScreen(const EventPayload& data) override;
    void I_UpdateLoadingProgress(
        const std::shared_ptr<UpdateLoadingProgress_Message>& data) override;
    void I_UpdateResource(const std::shared_ptr<UpdateResource_Message>& data) override;
    void I_ShowTutorialModal(const std::shared_ptr<ShowTutorialModal_Message>& data) override;
    void I_PlayerInput(const std::shared_ptr<PlayerInput_Message>& data) override;
    void I_ShowBlowScreen(const EventPayload& data) override;
    void I_HideBlowScreen(const EventPayload& data) override;
    void I_ShowOwnedPaints(const std::shared_ptr<ShowOwnedPaints_Message>& data) override;
    void I_ShowOwnedStands(const std::shared_ptr<ShowOwnedStands_Message>& data) override;
    void I_ShowOwnedPatterns(const std::shared_ptr<ShowOwnedPatterns_Message>& data) override;
    void I_AddNewContentElement(const std::shared_ptr<AddNewContentElement_Message>& data) override;
    void I_SelectColor(const std::shared_ptr<SelectColor_Message>& data) override;
    void I_ChangeProductionStage(
        const std::shared_ptr<ChangeProductionStage_Message>& data) override;
    void I_AnimationEvent(const std::shared_ptr<AnimationEvent_Message>& data) override;
    void I_OrderPrepared(const std::shared_ptr<OrderPrepared_Message>& data) override;
    void I_StartGame(const std::shared_ptr<StartGame_Message>& data) override;
    void I_RemakeModel(const EventPayload& data) override;
    void I_UpgradeLevelUpSuccess(
        const std::shared_ptr<UpgradeLevelUpSuccess_Message>& data) override;
    void I_ShowHideADBlockScreen(
        const std::shared_ptr<ShowHideADBlockScreen_Message>& data) override;
    void I_GetMoneyForWatchingAD(const EventPayload& data) override;
    void I_PlayMoneyParticle(const EventPayload& data) override;
    void I_GlobalDestroy(const EventPayload& data) override;
    void I_AddNewObjectToCollection(
        const std::shared_ptr<AddNewObjectToCollection_Message>& data) override;
    void I_CollectOrderReward(const std::shared_ptr<CollectOrderReward_Message>& data) override;
    void I_OfflineIncome(const std::shared_ptr<OfflineIncome_Message>& data) override;
    void I_CollectOfflineIncome(const std::shared_ptr<CollectOfflineIncome_Message>& data) override;
    void I_TimerTick(const std::shared_ptr<TimerTick_Message>& data) override;
    // Brings back a special offer whose advertisement ended without paying (see the .cpp).
    void I_ADRewardedAvailabilityEvent(const EventPayload& data) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SetState(Interfaces state) { _currentInterface = state; }
    struct ScreenStateRow;
    struct TutorialGateRow;
    static const ScreenStateRow& ScreenStateOf(Interfaces state);
    static const std::vector<TutorialGateRow>& TutorialGates();
    void ApplyTutorialGating();
    void ShowOrderPresentation(OrderType type);
    void HideOrderPresentations();
    void SetOrderButtonsInteractable(bool interactable);
    void HudAnimationListner(int id);
    void DestroyReferenceModel();
    // Until StartView plugs in: the menu's navigation buttons and the order of the moment.
    void StartViewFallbackWiring();
    void StartViewFallbackUpdateOrder();
    Routine DelayRoutine(float time, Action action);

    Interfaces _currentInterface = Interfaces::LOAD;
    ::OrderView* _specialOrderView = nullptr;
    ::AuctionView* _auctionView = nullptr;
    ::SpecialOfferView* _specialOfferView = nullptr;
    float _currentLoadingProgress = 0.f;
    Animator* _mainAnimator = nullptr;
    int _instanceID = 0;
    int _referenceObjectId = 0;  // the reference model's object, looked up by id
    std::map<Interfaces, IdAction> _animationActions;
    OrderType _currentOrderType = OrderType::RegularOrder;
    Vector3 _lastClickedPosition{0.f};
    int _baseMoneyParticleCount = 25;
    bool _specialOfferAwaitingAd = false;  // accepted, neither paid nor ended yet
};
