// CameraManager: the jump, the glide, the z approach, the turn and the speed offset.
#include "production/CameraManager.h"

#include <cmath>

#include "core/GEMP.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/World.h"

namespace {

// A zero vector stays zero instead of becoming NaN: the rig standing on its look-at point has no
// look direction, and then nothing turns or pulls.
Vector3 SafeNormalize(Vector3 v) {
    const float length = glm::length(v);
    return length > 1e-5f ? v / length : Vector3(0.f);
}

// Turns `t` so its forward axis is `forward` (world up kept); a zero direction changes nothing.
void SetForward(Transform& t, Vector3 forward) {
    if (glm::length(forward) <= 1e-5f) return;
    t.LookAt(t.Position() + forward);
}

}  // namespace

void CameraManager::Awake() {
    _oldPosition = transform().Position();
    GEMP::AddAllInterfaceListeners(this);
}

void CameraManager::Start() {
    TheCamera();
}

void CameraManager::OnDestroy() {
    GEMP::RemoveAllInterfaceListeners(this);
}

Camera* CameraManager::TheCamera() {
    if (!_cameraComponent) _cameraComponent = Camera::Main(GetWorld());
    return _cameraComponent;
}

void CameraManager::I_CameraMoveTo(const std::shared_ptr<CameraMoveTo_Message>& data) {
    if (!data) return;
    _overridePos = transform().Position();
    if (data->OverrideXOffset) _overridePos.x = data->OverrideOffsetValue.x;
    if (data->OverrideYOffset) _overridePos.y = data->OverrideOffsetValue.y;
    if (data->OverrideZOffset) _overridePos.z = data->OverrideOffsetValue.z;

    if (data->ForceMove) {
        LookAtPos = data->EndPosition;
        transform().SetPosition(OffsetPosition + data->EndPosition);
        if (Camera* camera = TheCamera()) {
            Transform& view = camera->transform();
            SetForward(view, LookAtPos - view.Position());
        }
        return;
    }
    if (data->OverrideXOffsetView) OffsetViewPosition.x = data->OverrideOffsetViewValue.x;
    if (data->OverrideYOffsetView) OffsetViewPosition.y = data->OverrideOffsetViewValue.y;
    if (data->OverrideZOffsetView) OffsetViewPosition.z = data->OverrideOffsetViewValue.z;
    LookAtPos = data->EndPosition + OffsetViewPosition;
}

void CameraManager::Update() {
    const float dt = GetWorld().DeltaTime();
    if (!(dt > 0.f)) return;  // the speed below divides by the frame time
    Transform& rig = transform();

    Vector3 position = rig.Position();
    if (glm::distance(position, _overridePos) > 0.1f) {
        position += (_overridePos - position) * dt * 3.f;
        rig.SetPosition(position);
    }

    const float dz = LookAtPos.z - position.z;
    if (std::fabs(dz) - ClosetZoom > 0.1f) {
        position.z += (dz > 0.f ? 1.f : -1.f) * MoveSpeed * dt * (std::fabs(dz) - ClosetZoom);
        rig.SetPosition(position);
    }

    const Vector3 look = SafeNormalize(LookAtPos - position);
    if (Camera* camera = TheCamera()) {
        Transform& view = camera->transform();
        const Vector3 forward = view.Forward();
        if (glm::distance(forward, look) > 0.01f)
            SetForward(view, forward + look * dt * RotationSpeed);

        const float speed = glm::length(position - _oldPosition) / dt;
        Vector3 offset = look * (MaxSpeed - speed);
        const float length = glm::length(offset);
        if (length > FarestLength && length > 0.f) offset *= FarestLength / length;
        if (glm::length(offset) < 1.f) offset = look;
        const Vector3 local = view.LocalPosition();
        if (glm::distance(local, offset) > 0.1f) {
            view.SetLocalPosition(local + (offset - local) * ZoomSpeed * dt);
        }
    }
    _oldPosition = position;
}
