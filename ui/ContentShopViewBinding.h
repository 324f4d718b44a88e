// Plugs the content shop (meta/ContentShopView) into the screen controller: the shop's side
// of UserInterface::IContentShopView, and the controller's random purchase run on that shop.
// Sits on the shop's object; the layout sets the controller's two pointers to it.
#pragma once

#include "platform/Component.h"
#include "ui/UserInterface.h"

class ContentShopView;

class ContentShopViewBinding : public Component,
                               public UserInterface::IContentShopView,
                               public UserInterface::IRandomPurchase {
public:
    ContentShopView* View = nullptr;

    void Init(const UserInterface::AddOnClickDelegateType& addOnClick,
              ElementClickAction onElementClick, UserInterface::Action onClose,
              RandomElementAction onBuyRandomElement,
              RandomElementAction onFreeAdRandomElement) override;
    void UpdateInterface() override;
    void UpdateNotificationsElements() override;
    void UpdateCurrentTab(bool forceSubTab) override;
    void UpdateCurrentSubTab(bool force) override;
    void SelectTab(ElementType tab) override;
    void SelectElementInGrid(int elementId) override;
    void SelectElementInGrid(ShopItem& item) override;
    void InstantiateTopElement(ShopItem& item) override;
    void InstantiateTopElement(int elementId) override;
    Button* TabButton(ElementType tab) const override;
    Button* CloseButton() const override;
    Button* RandomElementButton() const override;
    Button* AdSubTabButton() const override;
    Transform* FreeRandomElementButtonAD() const override;
    bool CanBuyNow(ElementType tab) const override;

    bool BuyRandomElement(ElementType tab, int page) override;
    bool AdFreeRandomElement(ElementType tab, int page) override;
};
