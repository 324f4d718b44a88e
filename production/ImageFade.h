// Fades its object's image in while shown and out while hidden (the screens' colour backdrop).
#pragma once

#include "platform/Component.h"

class Image;

class ImageFade : public Component {
public:
    // Alpha change per second.
    float FadeSpeed = 1.f;
    bool isShowNow = false;

    void Show() { isShowNow = true; }
    void Hide() { isShowNow = false; }

protected:
    void Awake() override;
    void Update() override;

private:
    Image* _image = nullptr;
};
