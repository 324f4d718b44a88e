// A button that repeats an action while it is held (the blow button): one step every `Speed`
// frames from the press, a rate-limited vibration meanwhile, and an end action on release.
#pragma once

#include <functional>

#include "platform/Component.h"
#include "platform/UIPointerEventData.h"

class Button;
class VibrationComponent;

class OnHoldButton : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    using Action = std::function<void()>;

    bool Interactable = true;
    // The on-screen button it drives (its interactable switch follows SetInteractable).
    ::Button* Button = nullptr;
    // Asked for a short vibration every frame of holding (it grants one per interval).
    ::VibrationComponent* VibrationComponent = nullptr;
    // The hold action runs once every Speed frames of holding (1: every frame).
    int Speed = 1;
    bool isHoldNow = false;
    int currentFrame = 0;
    Action holdAction;
    Action endHoldAction;

    // Sets Interactable and the button's interactable state (the screen controller, when the
    // blow screen opens and when the blow is released).
    void SetInteractable(bool interactable);
    // Each replaces the stored action (BlowingView::Init).
    void AddOnHold(Action action) { holdAction = std::move(action); }
    void AddOnEndHold(Action action) { endHoldAction = std::move(action); }

    // The pointer was pressed on / released from the button.
    void OnEnter();
    void OnExit();

    // Wiring to the button's pointer events: a press on the button enters, the release of
    // that press (wherever the pointer is then) exits.
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;

protected:
    void Awake() override { isHoldNow = false; }
    void OnEnable() override { isHoldNow = false; }
    void OnDisable() override { isHoldNow = false; }
    void Update() override;
};
