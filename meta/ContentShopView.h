// The content shop: three tabs (patterns, paints, stands), each with a `Soft` sub-tab of
// elements bought with money and an `Ad` sub-tab of elements unlocked by watching a rewarded
// advertisement, each shown as a paged grid of cells with locks on what the player lacks.
// Tapping a cell selects it and shows a large spinning preview with its price. The player
// never picks what to buy: one button buys a random missing element of the current price tier
// (RandomElementPurchase), another unlocks a random advertisement element; when money runs
// short the buy button can give way to one that pays a fixed sum for an advertisement.
//
// Sections: [Types] · [Layout] · [Operations] · [Handlers]
//
// One long-lived screen object; the screen controller calls Init once before the first
// frame, shows and hides it and supplies the callbacks that run the purchases.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/events/HandlerInterfaces.h"
#include "core/events/SharedTypes.h"
#include "data/OrderedMap.h"
#include "platform/Component.h"
#include "platform/Math.h"

class Animator;
class IBaseElementType;
class Button;
class ElementTween;
class GameObject;
class Image;
class ScrollSnapRectElementChanging;
class ShopItem;
class Text;
class Transform;
struct TierType;

class ContentShopView : public Component,
                        public IGetMoneyForWatchingAD,
                        public IADRewardedAvailabilityEvent,
                        public IADFreeRandomElement,
                        public IBuyRandomShopElement {
public:
    // --- [Types] ------------------------------------------------------------------------------
    using ElementType = ::ElementType;

    // The sub-tabs.
    enum class TabType : int { Soft = 0, Ad = 1 };

    struct SubButton {
        ::Button* Button = nullptr;
        ElementTween* Twinner = nullptr;  // kept with the button; the shop does not move it
    };

    // How a button looks: affordable / available (CanBuy) or not (NotEnoughMoney).
    struct ButtonPicture {
        std::string Sprite;  // a sprite name; empty: a plain rectangle of the tint
        Color Tint{1.f};
    };

    // The screen controller's click binder (UserInterface::AddOnClickDelegateType).
    using AddOnClickDelegateType = std::function<void(Button&, std::function<void()>)>;
    using ElementClickAction = std::function<void(ShopItem& target, ElementType tab)>;
    using RandomElementAction = std::function<void(ElementType tab, int page)>;
    using Action = std::function<void()>;

    // The state of the refusal shake on a button's animator.
    static constexpr const char* RefusalState = "Shake";

    // --- [Layout] (set up with the screen; the code never creates them) ------------------------
    Transform* TopObjectPivot = nullptr;  // where the preview stands
    Text* CurrentTabName = nullptr;
    Button* CloseContentShopButton = nullptr;
    Button* GetRandomElementButton = nullptr;    // buy with money
    Button* GetRandomElementButtonAD = nullptr;  // money for an advertisement
    Text* GetRandomElementButtonADPlusText = nullptr;
    Button* GetFreeRandomElementButtonAD = nullptr;  // unlock for an advertisement
    GameObject* NoAwailableElementsText = nullptr;
    Button* PatternsTabButton = nullptr;
    Button* ColorsTabButton = nullptr;
    Button* StandsTabButton = nullptr;
    GameObject* PatternsNotificationObject = nullptr;
    GameObject* ColorsNotificationObject = nullptr;
    GameObject* StandsNotificationObject = nullptr;
    GameObject* PatternsTabButtonStub = nullptr;
    GameObject* ColorsTabButtonStub = nullptr;
    GameObject* StandsTabButtonStub = nullptr;
    ScrollSnapRectElementChanging* PatternsElements = nullptr;
    ScrollSnapRectElementChanging* PatternsAdElements = nullptr;
    ScrollSnapRectElementChanging* ColorElements = nullptr;
    ScrollSnapRectElementChanging* ColorAdElements = nullptr;
    ScrollSnapRectElementChanging* StandElements = nullptr;
    ScrollSnapRectElementChanging* StandAdElements = nullptr;
    Animator* SubTabButtonAnimator = nullptr;  // int "SelectedButton", bool "Force"
    Animator* TopElementAnimator = nullptr;    // trigger "ShowShine"
    SubButton SoftSubTabButton;
    SubButton AdSubTabButton;
    Text* ElementPrice = nullptr;
    GameObject* BuyedState = nullptr;
    GameObject* UnbuyedState = nullptr;
    float TopPatternScale = 1.f;
    float TopColorScale = 1.f;
    float TopStandScale = 1.f;
    ButtonPicture CanBuy{"", Color(0.30f, 0.74f, 0.36f, 1.f)};
    ButtonPicture NotEnoughMoney{"", Color(0.62f, 0.62f, 0.64f, 1.f)};

    ContentShopView();

    // --- [Operations] -------------------------------------------------------------------------

    // Stores the callbacks, wires every button, fills the six grids and opens the paint tab.
    void Init(const AddOnClickDelegateType& addOnClickDelegate, ElementClickAction onElementClick,
              Action onCloseAction, RandomElementAction onBuyRandomElement,
              RandomElementAction onFreeAdRandomElement);

    // Tabs.
    void SelectTab(ElementType tab);
    void SelectSubTab(TabType tabType, bool force);
    void UpdateCurrentTab(bool forceSubTab);
    void UpdateCurrentSubTab(bool force);
    // On every screen change: the sub-tab animation rests.
    void UpdateInterface();

    // Cells. The forms taking an element id look it up in the current tab and sub-tab.
    void UnlockElement(int elementId);
    void SelectElementInGrid(int elementId);
    void SelectElementInGrid(ShopItem* shopItem);
    void InstantiateTopElement(int elementId);
    void InstantiateTopElement(ShopItem* shopItem);
    // The page of the cell of `elementId` among `tab`'s cells under the current sub-tab.
    int GetElementPage(int elementId, ElementType tab) const;
    bool CheckCurrentShopItemBuyed(const ShopItem& shopItem) const;

    // Buttons and badges.
    void SetBuyButtonActive(bool enabled);
    void SetFreeADButtonActive(bool enabled);
    void SetBuyButtonColor(bool enoughMoney);
    void SetFreeAdButtonColor(bool adAwailable);
    void SetTierPriceToButton(int price);
    void UpdateNotificationsElements();
    static void EnableElements(const std::vector<GameObject*>& objects, bool enabled);

    // What a purchase can take now: `kind`'s missing elements of its current tier that the
    // shop shows (money elements, or advertisement ones with `ad`).
    static int PurchasableCount(ElementType kind, bool ad);
    // The money purchase would go through now: something to buy and the money for it.
    static bool CanBuyNow(ElementType kind);

    // --- read-outs (the screen controller, the purchase, the bot, tests) ---
    ElementType CurrentTab() const { return _currentTab; }
    TabType CurrentSubTab() const;
    TabType SubTabOf(ElementType tab) const;
    // The cells of the current tab and sub-tab, in grid order.
    const OrderedMap<int, ShopItem*>& CurrentTabElemetns() const;
    const OrderedMap<int, ShopItem*>& Cells(ElementType tab, TabType subTab) const;
    ScrollSnapRectElementChanging* Grid(ElementType tab, TabType subTab) const;
    int SelectedPosition(ElementType tab, TabType subTab) const;
    ShopItem* SelectedCell() const;
    Button* TabButton(ElementType tab) const;
    GameObject* NotificationObject(ElementType tab) const;
    // The model shown as the preview, or null.
    GameObject* TopElement() const;
    const std::string& TabName(ElementType tab) const;
    // The cell's button was pressed while it could buy nothing (tests, the bot).
    int RefusalCount() const { return _refusals; }

    // --- [Handlers] ---------------------------------------------------------------------------
    void I_GetMoneyForWatchingAD(const EventPayload& data) override;
    void I_ADRewardedAvailabilityEvent(const EventPayload& data) override;
    void I_ADFreeRandomElement(const EventPayload& data) override;
    void I_BuyRandomShopElement(const EventPayload& data) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    using CellMap = OrderedMap<int, ShopItem*>;
    using Elements = std::vector<std::shared_ptr<const IBaseElementType>>;

    void FillGrids();
    void InitGridElements(ScrollSnapRectElementChanging* scrollSnap, const Elements& elements,
                          TabType subType, ElementType shopTab, const std::vector<int>& owned,
                          const std::function<void(ShopItem&, int)>& additionalFunc);
    void TabClicked(ElementType tab);
    void SubTabClicked(TabType key);
    void BuyClicked();
    void FreeADClicked();
    void MoneyForADClicked();
    void PlayRefusal(Button* button);
    ShopItem* CellAt(ElementType tab, TabType subTab, int position) const;
    // The page the grid of `tab` and `subTab` shows.
    int ShownPage(ElementType tab, TabType subTab) const;
    static bool HasMoneyFor(const std::shared_ptr<TierType>& tier);
    static bool AdvertisementReady();
    void ShowButtonPicture(Button* button, const ButtonPicture& picture);

    ElementType _currentTab = ElementType::Color;
    std::map<ElementType, TabType> _currentSubTabs;
    std::map<ElementType, std::map<TabType, ScrollSnapRectElementChanging*>> _tabGrids;
    std::map<ElementType, std::map<TabType, CellMap>> _gridElements;
    std::map<ElementType, std::map<TabType, int>> _tabSelectedElement;
    std::map<ElementType, GameObject*> _notificationObjects;
    std::map<ElementType, Button*> _buttonsObjects;
    std::map<TabType, SubButton> _subtabButtons;
    std::map<ElementType, std::string> _tabName;
    Text* _getRandomElementButtonPrice = nullptr;
    ElementClickAction OnElementClickDelegate;
    AddOnClickDelegateType AddOnClick;
    RandomElementAction _onBuyRandomElement;
    RandomElementAction _onFreeAdRandomElement;
    int _refusals = 0;
};

// Turns the shop's preview about the vertical axis, `Speed` degrees a second.
class ShopPreviewSpinner : public Component {
public:
    float Speed = 50.f;

protected:
    void Update() override;
};
