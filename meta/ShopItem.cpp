// ShopItem: the lock and the selection frame of a shop cell.
#include "meta/ShopItem.h"

#include "platform/GameObject.h"
#include "platform/UIButton.h"
#include "platform/UIImage.h"

void ShopItem::Awake() {
    if (!ElementButton) ElementButton = gameObject().GetComponent<Button>();
}

void ShopItem::SetLocked(bool isLocked) {
    _locked = isLocked;
    if (Model) Model->SetActive(!isLocked);
    if (NotUnlockedImage) NotUnlockedImage->gameObject().SetActive(isLocked);
}

void ShopItem::SetSelected(bool selected) {
    IsSelected = selected;
    if (Stroke) Stroke->gameObject().SetActive(selected);
}
