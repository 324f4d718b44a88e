// Selectable: pointer states and the colour-tint transition.
#include "platform/UISelectable.h"

#include "platform/GameObject.h"
#include "platform/UICanvasGroup.h"
#include "platform/UIGraphic.h"

// Turns pointer events and the interactable switch into one visual state and tints the target
// graphic to match. The setter and the pointer handlers change a flag and then call RefreshState,
// which recomputes the state and starts a transition only when it differs from the stored one.
// Update repeats that check every frame, because a canvas group above can block interaction
// without calling anything here. OnEnable and OnDisable skip the comparison and apply their tint
// instantly.
void Selectable::SetInteractable(bool interactable) {
    if (_interactable == interactable) return;
    _interactable = interactable;
    // Drops a press in progress, so switching the element back on under a held pointer shows
    // Highlighted, not Pressed.
    if (!interactable) _pointerDown = false;
    RefreshState(false);
}

bool Selectable::IsInteractable() const {
    return _interactable && CanvasGroup::AllowsInteraction(transform());
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsActive() || !IsInteractable()) return;
    _pointerDown = true;
    RefreshState(false);
}

void Selectable::OnPointerUp(PointerEventData&) {
    _pointerDown = false;
    RefreshState(false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
    _pointerInside = true;
    RefreshState(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
    // _pointerDown stays set, so sliding back in with the pointer still held returns to Pressed.
    _pointerInside = false;
    RefreshState(false);
}

void Selectable::Awake() {
    UIBehaviour::Awake();
    if (!TargetGraphic) TargetGraphic = gameObject().GetComponent<Graphic>();
    _target.Note(TargetGraphic);
    NoteReferences();
}

void Selectable::OnEnable() {
    _target.Note(TargetGraphic);
    NoteReferences();
    _state = ComputeState();
    DoStateTransition(_state, true);
}

void Selectable::OnDisable() {
    _pointerDown = false;
    _pointerInside = false;
    _state = SelectionState::Normal;
    DoStateTransition(_state, true);
}

void Selectable::Update() {
    _target.Note(TargetGraphic);
    NoteReferences();
    RefreshState(false);
}

Selectable::SelectionState Selectable::ComputeState() const {
    // The order of the tests is the priority: a blocked element shows Disabled even while pressed
    // or hovered.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (_pointerDown && _pointerInside) return SelectionState::Pressed;
    if (_pointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::RefreshState(bool instant) {
    const SelectionState state = ComputeState();
    if (state == _state) return;
    _state = state;
    // The new state is stored even while inactive; the tint is not lost, since OnEnable recomputes
    // and applies it.
    if (IsActive()) DoStateTransition(state, instant);
}

Graphic* Selectable::LiveTargetGraphic() const {
    return _target.Resolve(GetWorld(), TargetGraphic);
}

Color Selectable::StateColor(SelectionState state) const {
    Color c = Colors.NormalColor;
    switch (state) {
        case SelectionState::Normal:
            c = Colors.NormalColor;
            break;
        case SelectionState::Highlighted:
            c = Colors.HighlightedColor;
            break;
        case SelectionState::Pressed:
            c = Colors.PressedColor;
            break;
        case SelectionState::Disabled:
            c = Colors.DisabledColor;
            break;
    }
    return c * Colors.ColorMultiplier;
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    Graphic* target = LiveTargetGraphic();
    if (TransitionType != Transition::ColorTint || !target) return;
    target->CrossFadeColor(StateColor(state), instant ? 0.f : Colors.FadeDuration, true, true);
}
