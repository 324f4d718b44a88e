// The main menu: the regular order of the moment (its model, number and price), the three
// navigation buttons (content shop, collection, start production) and the bottom upgrade
// panel with one tab per upgrade (sales revenue, offline income, blowing speed), where the
// player buys the next level. After AD_UpgradeCount purchases in one opening of the panel,
// and when the remote switch UpgradeAdShow allows it, the next upgrade asks for a rewarded
// advertisement first. Badges tell the player what is affordable. The screen controller
// drives it through UserInterface::IStartView (Init, UpdateOrder, UpdateTabContent,
// UpdateNotificationState, OpenBottomPanel, CloseBottomPanel, SelectTab) and gates its buttons
// during the tutorial.
//
// The panel's animator (bool "IsBottomPanelOpened", on this object or on BottomPanel) slides
// the panel and reports StartPanelUpgrade: 1 while the order buttons may not be used, 0 when
// they may again (the screen controller handles that report).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/events/HandlerInterfaces.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "ui/UserInterface.h"

class Animator;
class AuctionView;
class Button;
class Canvas;
class GameObject;
class Image;
class OrderView;
class SpecialOfferView;
class Text;
class Transform;

class StartView : public Component,
                  public UserInterface::IStartView,
                  public IUpgradeLevelUpAD,
                  public IADRewardedAvailabilityEvent {
public:
    using Upgrade = ::Upgrade;
    using AddOnClickDelegateType = UserInterface::AddOnClickDelegateType;

    // One tab of the bottom panel: its button, the stub shown on the selected tab's button,
    // and its content.
    struct Tab {
        Button* btn = nullptr;
        GameObject* stub = nullptr;
        GameObject* content = nullptr;

        // Shows or hides the stub and the content together.
        void SetSelected(bool isSelected) const;
    };

    // How an upgrade button looks: affordable (CanBuyButton) or not (NotEnoughMoney).
    struct ButtonImage {
        std::string Sprite;  // a sprite name; empty: a plain rectangle of the tint
        Color Tint{1.f};
    };

    // Object names in the panel's layout (the bot and tests find the buttons by them).
    static constexpr const char* ShopButtonName = "ShopButton";
    static constexpr const char* CollectionButtonName = "CollectionButton";
    static constexpr const char* StartButtonName = "StartButton";
    static constexpr const char* FullScreenButtonName = "FullScreenButton";
    static constexpr const char* BottomPanelName = "BottomPanel";
    static constexpr const char* FirstTabButtonName = "FirstTabButton";
    static constexpr const char* SecondTabButtonName = "SecondTabButton";
    static constexpr const char* ThirdTabButtonName = "ThirdTabButton";
    // "TabsLevelUpButton_0" .. "_2" and "TabsLevelUpButtonAD_0" .. "_2", by upgrade index.
    static std::string LevelUpButtonName(int upgrade);
    static std::string LevelUpButtonADName(int upgrade);

    // --- the view's objects (placed by the layout; the code never creates them) ---
    Button* ShopButton = nullptr;
    Button* CollectionButton = nullptr;
    GameObject* StartButtonBackGround = nullptr;  // decoration; not touched here
    Button* StartButton = nullptr;
    Button* FullScreenButton = nullptr;  // behind the open panel; closes it
    GameObject* BottomPanel = nullptr;
    Button* FirstTabButton = nullptr;
    Image* FirstTabButtonStub = nullptr;
    GameObject* FirstTabContent = nullptr;
    Button* SecondTabButton = nullptr;
    Image* SecondTabButtonStub = nullptr;
    GameObject* SecondTabContent = nullptr;
    Button* ThirdTabButton = nullptr;
    Image* ThirdTabButtonStub = nullptr;
    GameObject* ThirdTabContent = nullptr;
    Transform* OrderModelPivot = nullptr;
    Text* OrderPrice = nullptr;
    Text* OrderNumber = nullptr;
    // One per upgrade, index = Upgrade value.
    std::vector<Text*> TabsLevelText;
    std::vector<Text*> TabsNameText;
    std::vector<Text*> TabsPriceText;
    // The same price on the advertisement buttons (the upgrade is still paid with money).
    std::vector<Text*> TabsPriceTextAD;
    std::vector<Button*> TabsLevelUpButton;
    std::vector<Button*> TabsLevelUpButtonAD;
    GameObject* UpgradeParticle = nullptr;  // played where the player touched on a purchase
    GameObject* ShopNotification = nullptr;
    GameObject* CollectionNotification = nullptr;  // not touched here
    std::vector<GameObject*> TabsNotification;
    // The order presentations, whose buttons closing the panel makes usable again.
    ::OrderView* OrderView = nullptr;
    ::AuctionView* AuctionView = nullptr;
    ::SpecialOfferView* SpecialOfferView = nullptr;
    bool IsOpened = false;
    ButtonImage CanBuyButton{"", Color(0.30f, 0.74f, 0.36f, 1.f)};
    ButtonImage NotEnoughMoney{"", Color(0.62f, 0.62f, 0.64f, 1.f)};

    // Wires the buttons: the tabs call `selectBottomTab` with 0, 1, 2; the shop, collection
    // and start buttons close the panel and then call their action (start with the player's
    // CurrentProductionObject). Called once by the screen controller before the first frame.
    void Init(const AddOnClickDelegateType& addOnClick, UserInterface::IdAction selectBottomTab,
              UserInterface::Action selectContentShop, UserInterface::Action selectCollection,
              UserInterface::IdAction selectStart) override;

    // The regular order of the moment: price, number and model. Called by the screen
    // controller when a regular order is prepared.
    void UpdateOrder() override;
    // Level, name and price of upgrade `id`, then the button images.
    void UpdateTabContent(int id) override;
    void UpdateButtonsColor();
    // The shop badge and the tab badges (all hidden during the tutorial).
    void UpdateNotificationState() override;
    // Normal buy buttons, or advertisement buttons when `needToWatchAD`, the remote switch
    // allows it and a rewarded advertisement is loaded. The advertisement is offered only for
    // an upgrade the player can pay for (it is still bought with money); the others keep
    // their buy button, which answers a tap with the refusal shake.
    void SetUpgradeButtonState(bool needToWatchAD);
    // Selects tab `tabId` (none: no tab).
    void SelectTab(std::optional<int> tabId) override;
    // Opens the panel (the cover behind it comes with it).
    void OpenBottomPanel() override;
    // Closes it, except during the upgrade lesson (tutorial level 4).
    void CloseBottomPanel() override;
    bool IsBottomPanelOpen() const override { return IsOpened; }
    void PlayUpgradeParticle();

    // The buttons' actions (wired by Init; public for tests).
    void LevelUpClicked(int upgrade);
    void LevelUpADClicked(int upgrade);

    // --- bus handlers ---
    // An advertisement-backed upgrade was watched: the upgrade is bought (still with money).
    void I_UpgradeLevelUpAD(const std::shared_ptr<UpgradeLevelUp_Message>& data) override;
    // Availability changed: the buy buttons come back when no advertisement can be shown.
    void I_ADRewardedAvailabilityEvent(const EventPayload& data) override;

    // --- read-outs (the controller, the bot, tests) ---
    std::optional<int> CurrentTab() const { return _currentTab; }
    int UpgradeCount() const { return _upgradeCount; }
    const std::map<int, Tab>& Tabs() const { return _tabs; }
    // The model under OrderModelPivot, or null.
    GameObject* OrderModel() const { return _orderModel; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    bool NeedsAdvertisement() const;
    int UpgradeCountForAdvertisement() const;
    bool CanPay(int upgrade) const;
    // The refusal shake authored on the button's content.
    static void Shake(Button* button);

    std::optional<int> _currentTab;
    Canvas* _canvas = nullptr;
    std::map<int, Tab> _tabs;
    Animator* _animator = nullptr;
    int _upgradeCount = 0;
    bool _needToWatchAD = false;  // the last SetUpgradeButtonState's argument
    GameObject* _orderModel = nullptr;
    bool _registered = false;
    bool _initialised = false;
};
