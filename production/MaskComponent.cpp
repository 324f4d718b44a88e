// MaskComponent: takes its rectangle.
#include "production/MaskComponent.h"

#include "platform/GameObject.h"
#include "platform/UIRectTransform.h"

// Rect stays null without a RectTransform; MaskObscure then writes no clip rectangle.
void MaskComponent::Awake() {
    Rect = gameObject().GetComponent<RectTransform>();
}
