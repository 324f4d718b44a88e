// OnHoldButton: the hold steps and the end of a hold.
#include "production/OnHoldButton.h"

#include "platform/UIButton.h"
#include "services/VibrationComponent.h"

void OnHoldButton::SetInteractable(bool interactable) {
    Interactable = interactable;
    if (Button) Button->SetInteractable(interactable);
}

void OnHoldButton::OnEnter() {
    if (!Interactable) return;
    isHoldNow = true;
    currentFrame = 1;
}

void OnHoldButton::OnExit() {
    if (!Interactable) return;
    isHoldNow = false;
    if (endHoldAction) endHoldAction();
}

void OnHoldButton::OnPointerDown(PointerEventData&) {
    OnEnter();
}

void OnHoldButton::OnPointerUp(PointerEventData&) {
    // Only a press this button took ends a hold; a stray release (the press began before the
    // button became interactable) must not complete a blow that never started.
    if (isHoldNow) OnExit();
}

void OnHoldButton::Update() {
    if (!Interactable || !isHoldNow) return;
    if (VibrationComponent) VibrationComponent->VibrateMultiple();
    // A Speed below 1 would never come round; it steps every frame instead.
    if (currentFrame >= (Speed < 1 ? 1 : Speed)) {
        if (holdAction) holdAction();
        currentFrame = 1;
    } else {
        ++currentFrame;
    }
}
