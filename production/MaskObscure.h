// Clips a 3D model preview inside an interface list to the list's horizontal extent: writes
// the screen rectangle "_CustomClipRect" to every renderer of the model, which the shader
// honours by discarding the pixels outside it. Added by code to the previews of the shop grid
// and the in-game lists.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

class MaskComponent;

class MaskObscure : public Component {
public:
    // The mask to clip to; found up the parents before the first frame when left null.
    MaskComponent* MaskParent = nullptr;

    // The rectangle written (x min, y min, x max, y max in screen pixels); valid once Applied().
    Vector4 ClipRect() const { return _clipRect; }
    bool Applied() const { return _applied; }

protected:
    void Start() override;

private:
    Vector4 _clipRect{0.f};
    bool _applied = false;
};
