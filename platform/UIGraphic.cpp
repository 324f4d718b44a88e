// Graphic: the transition tint and its cross-fade.
#include "platform/UIGraphic.h"

#include "platform/UICanvasGroup.h"
#include "platform/World.h"

void Graphic::CrossFadeColor(Color target, float duration, bool /*ignoreTimeScale*/,
                             bool useAlpha) {
    if (!useAlpha) target.a = _tint.a;
    // Past this check the duration is above zero, which Update relies on when it divides by it.
    if (duration <= 0.f || !IsActive()) {
        _tint = target;
        _fading = false;
        return;
    }
    // Starts from the tint shown now, so a fade that interrupts another continues without a jump.
    _tintFrom = _tint;
    _tintTo = target;
    _fadeElapsed = 0.f;
    _fadeDuration = duration;
    _fading = true;
}

Color Graphic::FinalColor() const {
    Color c = _color * _tint;
    c.a *= CanvasGroup::CombinedAlpha(transform());
    return c;
}

void Graphic::Update() {
    if (!_fading) return;
    _fadeElapsed += GetWorld().DeltaTime();
    const float t = Mathf::Clamp01(_fadeElapsed / _fadeDuration);
    // Halfway through, t is 0.5 and the tint is the midpoint of both colours.
    _tint = _tintFrom + (_tintTo - _tintFrom) * t;
    if (t >= 1.f) _fading = false;
}
