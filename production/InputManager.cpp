// InputManager: the per-frame gesture classification of the primary pointer.
#include "production/InputManager.h"

#include <cmath>
#include <memory>

#include "core/GameManager.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/World.h"

namespace {

bool IsDrag(PlayerInputType type) {
    return type == PlayerInputType::DRAG_LEFT || type == PlayerInputType::DRAG_RIGHT ||
           type == PlayerInputType::DRAG_UP || type == PlayerInputType::DRAG_DOWN;
}

Vector3 PointerPosition3() {
    const Vector2 p = Input::PointerPosition();
    return {p.x, p.y, 0.f};
}

}  // namespace

void InputManager::Awake() {
    GEMP::AddAllInterfaceListeners(this);
    _registered = true;
}

void InputManager::OnDestroy() {
    // The flag keeps removal paired with the registration made in Awake, and clearing it makes a
    // second call do nothing.
    if (_registered) GEMP::RemoveAllInterfaceListeners(this);
    _registered = false;
}

void InputManager::Update() {
    if (GameManager::GamePause) return;

    if (Input::GetPointerDown()) {
        startHoldTime = 0.f;
        currentInput = PlayerInputType::CLICK;
        startClickPosition = PointerPosition3();
        // Without a main camera (a screen-only scene) the ray stays the default one.
        if (Camera* camera = Camera::Main())
            startClicRay = camera->ScreenPointToRay(startClickPosition);
        else
            startClicRay = Ray{};
    }

    if (Input::GetPointerUp()) {
        // Only a press that is still a CLICK ends as a tap; after a drag or a hold the release
        // goes out as NONE, which tells listeners the gesture is over.
        Send(
            currentInput == PlayerInputType::CLICK ? PlayerInputType::CLICK : PlayerInputType::NONE,
            0.f);
        currentInput = PlayerInputType::NONE;
    }

    if (Input::GetPointer()) {
        const Vector3 pointer = PointerPosition3();
        const float distance = glm::length(pointer - startClickPosition);
        // Once a drag has begun it is classified again each frame, even if the pointer comes back
        // within the threshold.
        if (IsDrag(currentInput) || distance > InputTreshold) {
            currentInput = CalcDirectionNormalized(pointer);
            Send(currentInput, distance);
        }
        // The time is tested before it grows: with HoldTime 0.2 and frames of 0.1 s, the passes
        // see 0, 0.1 and 0.2, so the third one reports HOLD. A moved pointer can send a drag and
        // then HOLD in the same frame.
        if (startHoldTime >= HoldTime) {
            currentInput = PlayerInputType::HOLD;
            Send(PlayerInputType::HOLD, 0.f);
        } else {
            startHoldTime += GetWorld().DeltaTime();
        }
    }

    // A listener paused the game during this frame's deliveries: end the gesture for everyone.
    if (GameManager::GamePause) Send(PlayerInputType::NONE, 0.f);
}

InputManager::PlayerInputType InputManager::CalcDirectionNormalized(Vector3 inputPos) const {
    const Vector3 delta = inputPos - startClickPosition;
    const float length = glm::length(delta);
    // No movement has no direction (normalising it would give NaN).
    if (!(length > 0.f)) return PlayerInputType::CLICK;
    const Vector3 v = delta / length;
    // Rounding can leave v.x just outside -1 to 1, where acos gives NaN, hence the clamp. acos
    // covers only 0 to 180 degrees, so the sign of v.y later tells up from down.
    const float degrees = std::acos(Mathf::Clamp(v.x, -1.f, 1.f)) * Mathf::Rad2Deg;
    const float theta = degrees * 0.017453292f;
    float s = std::sin(theta);
    if (v.y < 0.f) s = -s;
    const float c = std::cos(theta);
    // The horizontal tests come first and win on diagonals: a move of (6, 8) gives c = 0.6 and s =
    // 0.8, which is DRAG_RIGHT although it rises more than it runs.
    if (c < -0.5f) return PlayerInputType::DRAG_LEFT;
    if (c > 0.5f) return PlayerInputType::DRAG_RIGHT;
    if (s < -0.5f) return PlayerInputType::DRAG_DOWN;
    if (s > 0.5f) return PlayerInputType::DRAG_UP;
    return PlayerInputType::CLICK;
}

void InputManager::Send(PlayerInputType type, float dragLength) {
    // The ray is the one taken at the press, so a drag or hold still refers to where it started.
    GEMP::Emit(Events::PlayerInput,
               std::make_shared<PlayerInput_Message>(type, startClicRay, dragLength));
}
