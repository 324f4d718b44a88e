// ElementTween: the linear glide routine.
#include "production/ElementTween.h"

#include "platform/Transform.h"
#include "platform/World.h"

void ElementTween::MoveTo(Vector3 pos, float duration, bool local) {
    if (_move) StopCoroutine(_move);
    _move = {};
    // A stopped routine never reaches its own final reset, so the flag is cleared here.
    _moving = false;
    _progress = 0.f;
    const Vector3 from = local ? transform().LocalPosition() : transform().Position();
    // Written as a negation so that NaN also jumps; it keeps zero out of the division in Move.
    if (!(duration > 0.f)) {
        _progress = 1.f;
        Place(pos, local);
        return;
    }
    _move = StartCoroutine(Move(from, pos, duration, local));
}

Routine ElementTween::Move(Vector3 from, Vector3 to, float duration, bool local) {
    _moving = true;
    while (_progress < 1.f) {
        co_await NextFrame{};
        // With a duration of 2, a frame of 0.5 adds 0.25. The clamp below makes an overshooting
        // last frame land exactly on `to`.
        _progress += GetWorld().DeltaTime() / duration;
        Place(glm::mix(from, to, Mathf::Clamp01(_progress)), local);
    }
    _moving = false;
}

void ElementTween::Place(Vector3 position, bool local) {
    if (local)
        transform().SetLocalPosition(position);
    else
        transform().SetPosition(position);
}
