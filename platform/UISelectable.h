// Base of the elements the player operates (Button, Slider): the interactable switch, the
// pointer states (normal, highlighted, pressed, disabled) and the colour-tint transition.
#pragma once

#include "platform/Math.h"
#include "platform/UIBehaviour.h"
#include "platform/UIPointerEventData.h"

class Graphic;

// The tint of each state, multiplied by ColorMultiplier.
struct ColorBlock {
    Color NormalColor{1.f, 1.f, 1.f, 1.f};
    Color HighlightedColor{0.96f, 0.96f, 0.96f, 1.f};
    Color PressedColor{0.78f, 0.78f, 0.78f, 1.f};
    Color DisabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float ColorMultiplier = 1.f;
    // Seconds a change of state takes to cross-fade.
    float FadeDuration = 0.1f;
};

class Selectable : public UIBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class Transition { None, ColorTint };
    enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

    Transition TransitionType = Transition::ColorTint;
    ColorBlock Colors;
    // The graphic the transition tints; the graphic on the same object when left null.
    Graphic* TargetGraphic = nullptr;

    bool Interactable() const { return _interactable; }
    // Switches the element on or off for the player; shows the disabled tint while off.
    void SetInteractable(bool interactable);
    // Its own switch and every input-blocking group above allow it.
    bool IsInteractable() const;
    SelectionState CurrentState() const { return _state; }
    bool IsPressed() const { return _pointerDown && _pointerInside; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // Shows `state`: at once when `instant`, otherwise over the fade duration. Overridden by
    // buttons that tint more than one graphic.
    virtual void DoStateTransition(SelectionState state, bool instant);
    // The tint of `state` (already multiplied).
    Color StateColor(SelectionState state) const;
    // TargetGraphic, or null once it has been destroyed.
    Graphic* LiveTargetGraphic() const;
    // Lets the guards learn the references set from outside (called from Awake, OnEnable and
    // Update); subclasses with references of their own add theirs.
    virtual void NoteReferences() const {}

private:
    SelectionState ComputeState() const;
    void RefreshState(bool instant);

    bool _interactable = true;
    bool _pointerDown = false;
    bool _pointerInside = false;
    SelectionState _state = SelectionState::Normal;
    SceneRef _target;
};
