// ContentShopViewBinding: each call goes to the shop when it is there.
#include "ui/ContentShopViewBinding.h"

#include <utility>

#include "meta/ContentShopView.h"
#include "meta/RandomElementPurchase.h"
#include "platform/GameObject.h"
#include "platform/UIButton.h"

// Passes the screen controller's calls on to the content shop that `View` points to, and runs the
// random purchases against that same shop. The binding keeps no state beyond that pointer, which
// has to be set before Init: with it null, Init wires nothing and is not repeated later by the
// other calls. Without a shop, commands do nothing, button queries return null and purchases
// return false, so callers must accept those answers. CanBuyNow alone does not depend on the
// pointer.
void ContentShopViewBinding::Init(const UserInterface::AddOnClickDelegateType& addOnClick,
                                  ElementClickAction onElementClick, UserInterface::Action onClose,
                                  RandomElementAction onBuyRandomElement,
                                  RandomElementAction onFreeAdRandomElement) {
    if (!View) return;
    View->Init(addOnClick, std::move(onElementClick), std::move(onClose),
               std::move(onBuyRandomElement), std::move(onFreeAdRandomElement));
}

void ContentShopViewBinding::UpdateInterface() {
    if (View) View->UpdateInterface();
}

void ContentShopViewBinding::UpdateNotificationsElements() {
    if (View) View->UpdateNotificationsElements();
}

void ContentShopViewBinding::UpdateCurrentTab(bool forceSubTab) {
    if (View) View->UpdateCurrentTab(forceSubTab);
}

void ContentShopViewBinding::UpdateCurrentSubTab(bool force) {
    if (View) View->UpdateCurrentSubTab(force);
}

void ContentShopViewBinding::SelectTab(ElementType tab) {
    if (View) View->SelectTab(tab);
}

void ContentShopViewBinding::SelectElementInGrid(int elementId) {
    if (View) View->SelectElementInGrid(elementId);
}

// The interface hands over a reference while the shop takes a pointer, so the address is passed on
// and is never null here.
void ContentShopViewBinding::SelectElementInGrid(ShopItem& item) {
    if (View) View->SelectElementInGrid(&item);
}

void ContentShopViewBinding::InstantiateTopElement(ShopItem& item) {
    if (View) View->InstantiateTopElement(&item);
}

void ContentShopViewBinding::InstantiateTopElement(int elementId) {
    if (View) View->InstantiateTopElement(elementId);
}

Button* ContentShopViewBinding::TabButton(ElementType tab) const {
    return View ? View->TabButton(tab) : nullptr;
}

Button* ContentShopViewBinding::CloseButton() const {
    return View ? View->CloseContentShopButton : nullptr;
}

Button* ContentShopViewBinding::RandomElementButton() const {
    return View ? View->GetRandomElementButton : nullptr;
}

Button* ContentShopViewBinding::AdSubTabButton() const {
    return View ? View->AdSubTabButton.Button : nullptr;
}

// Null has two causes here, no shop or a shop without this button, so both are tested before the
// transform is taken.
Transform* ContentShopViewBinding::FreeRandomElementButtonAD() const {
    return View && View->GetFreeRandomElementButtonAD
               ? &View->GetFreeRandomElementButtonAD->transform()
               : nullptr;
}

// Asks a static function of the shop class, so the answer is the same whether or not `View` is
// set.
bool ContentShopViewBinding::CanBuyNow(ElementType tab) const {
    return ContentShopView::CanBuyNow(tab);
}

// False covers both a missing shop and a purchase that RandomElementPurchase turned down; the
// caller can't tell them apart.
bool ContentShopViewBinding::BuyRandomElement(ElementType tab, int page) {
    return View && RandomElementPurchase::BuyRandomElement(*View, tab, page, true);
}

bool ContentShopViewBinding::AdFreeRandomElement(ElementType tab, int page) {
    return View && RandomElementPurchase::AdFreeRandomElement(*View, tab, page);
}
