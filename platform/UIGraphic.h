// Base of the drawable interface elements (Image, Text): a colour, whether the pointer can hit
// it, and the colour tint that button transitions cross-fade.
#pragma once

#include "platform/Math.h"
#include "platform/UIBehaviour.h"

class Graphic : public UIBehaviour {
public:
    Color GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }
    // The pointer hits this element (and so what is under it is not hit).
    bool RaycastTarget = true;

    // Fades the transition tint to `target` over `duration` seconds of frame time (at once when
    // 0 or when the element is inactive). With useAlpha false the tint's alpha is kept. Called
    // by selectables on state changes. The game has no time scale, so ignoreTimeScale only
    // documents the caller's intent.
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha);
    // The transition tint now (white when no selectable drives this element).
    Color Tint() const { return _tint; }
    bool IsFading() const { return _fading; }
    // Colour x tint x the alpha of the input-blocking groups above: what the renderer draws.
    Color FinalColor() const;

protected:
    void Update() override;

private:
    Color _color{1.f};
    Color _tint{1.f};
    Color _tintFrom{1.f};
    Color _tintTo{1.f};
    float _fadeElapsed = 0.f;
    float _fadeDuration = 0.f;
    bool _fading = false;
};
