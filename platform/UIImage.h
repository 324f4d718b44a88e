// A picture in the interface: a sprite (by name) or a plain colour, optionally filled
// partially (progress bars). The renderer resolves the sprite name to a texture.
#pragma once

#include <string>

#include "platform/UIGraphic.h"

class Image final : public Graphic {
public:
    enum class Type {
        Simple,  // the sprite stretched over the rect
        Sliced,  // nine-sliced (borders kept)
        Filled   // only FillAmount of the sprite, by FillMethod
    };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    // The sprite's name; empty draws a plain rectangle of the colour.
    std::string SpriteName;
    Type ImageType = Type::Simple;
    FillMethod Method = FillMethod::Horizontal;
    // For Horizontal: 0 fills from the left, 1 from the right; Vertical: 0 bottom, 1 top;
    // Radial360: 0 bottom, 1 right, 2 top, 3 left.
    int FillOrigin = 0;
    bool FillClockwise = true;
    // Keep the sprite's aspect ratio inside the rect.
    bool PreserveAspect = false;

    float FillAmount() const { return _fillAmount; }
    // Clamped to 0..1.
    void SetFillAmount(float amount) { _fillAmount = Mathf::Clamp01(amount); }

private:
    float _fillAmount = 1.f;
};
