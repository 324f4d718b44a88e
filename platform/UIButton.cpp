// Button: a click reaches the listeners only while the button is usable.
#include "platform/UIButton.h"

void Button::OnPointerClick(PointerEventData&) {
    if (!IsActive() || !IsInteractable()) return;
    _onClick.Invoke();
}
