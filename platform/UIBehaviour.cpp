// UIBehaviour: finds or adds the object's rect transform.
#include "platform/UIBehaviour.h"

#include "platform/GameObject.h"

RectTransform& UIBehaviour::rectTransform() {
    // Looked up each time rather than kept: a rect transform may be destroyed on its own.
    if (RectTransform* rect = RectTransform::Of(gameObject())) return *rect;
    return gameObject().AddComponent<RectTransform>();
}
