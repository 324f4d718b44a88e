// Puts its image in the interface queue above the 3D models shown in screens (4002).
//
// Interface images here have no material of their own: the interface is drawn in hierarchy
// order with the models placed in it, so an image later in the hierarchy already covers an
// earlier model. The component keeps the queue it asks for, for a renderer that sorts
// interface images by queue.
#pragma once

#include "platform/Component.h"

class Image;

class UpdateRenderQueue : public Component {
public:
    static constexpr int OverModelsQueue = 4002;

    // The queue asked for its image once it has come to life (0 before).
    int RenderQueue() const { return _renderQueue; }
    Image* TargetImage() const { return _image; }

protected:
    void Awake() override;

private:
    Image* _image = nullptr;
    int _renderQueue = 0;
};
