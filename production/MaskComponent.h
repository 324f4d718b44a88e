// Marks an interface area (a scrolling list's window) that clips the 3D model previews placed
// inside it (MaskObscure).
#pragma once

#include "platform/Component.h"

class RectTransform;

class MaskComponent : public Component {
public:
    // Its own rectangle in the interface layout, taken when it comes to life.
    RectTransform* Rect = nullptr;

protected:
    void Awake() override;
};
