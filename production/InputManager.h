// Turns the primary pointer into the production line's gestures (tap, four drag directions,
// hold, release) and broadcasts each as Events.PlayerInput. The stages and the screen
// controller listen; nothing else reads the pointer for the production line.
#pragma once

#include "core/GEMP.h"
#include "platform/Component.h"
#include "platform/Math.h"

class InputManager : public Component, public IEventBase {
public:
    using PlayerInputType = ::PlayerInputType;

    // Name of the template the factory copies when start-up asks for the input manager.
    static constexpr const char* TemplateName = "InputManager";

    // Screen pixels the pointer must travel from the press before the press becomes a drag.
    float InputTreshold = 0.04f;
    // Seconds of pressing after which a HOLD is reported every frame.
    float HoldTime = 0.2f;

    // The gesture in progress.
    PlayerInputType currentInput = PlayerInputType::NONE;
    // Where the pointer went down (screen pixels, z = 0).
    Vector3 startClickPosition{0.f};
    // The main camera's ray through startClickPosition, taken at the press.
    Ray startClicRay;
    // Seconds the pointer has been down; stops growing once it reaches HoldTime.
    float startHoldTime = 0.f;

    // Classifies the move from startClickPosition to `inputPos` (screen pixels): horizontal
    // within 60 degrees of the x axis, vertical only within 30 degrees of the y axis, CLICK
    // when there is no direction. Called every frame of a drag.
    PlayerInputType CalcDirectionNormalized(Vector3 inputPos) const;

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void Send(PlayerInputType type, float dragLength);

    bool _registered = false;
};
