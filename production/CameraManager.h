// Moves a camera rig by code: jumps or glides to the positions Events.CameraMoveTo gives, eases
// the rig's distance along z toward the look-at point, turns the camera toward that point and
// pulls the camera forward or back along the look direction with the rig's speed. Start-up and
// every level restart send one jump to the origin.
#pragma once

#include "core/events/HandlerInterfaces.h"
#include "platform/Component.h"
#include "platform/Math.h"

class Camera;

class CameraManager : public Component, public ICameraMoveTo {
public:
    // --- settings (on the scene object) ---
    Vector3 OffsetPosition{0.f};      // added to the end position of a jump
    Vector3 OffsetViewPosition{0.f};  // added to the end position to form a glide's look-at point
    float ClosetZoom = 20.f;          // closest z distance kept from the look-at point
    float MaxSpeed = 10.f;            // camera offset length while the rig stands still
    float FarestLength = 10.f;        // longest camera offset
    float MoveSpeed = 1.f;            // z approach speed factor
    float RotationSpeed = 1.f;        // turning speed factor
    float ZoomSpeed = 2.f;            // camera offset easing factor

    // The point the camera turns to.
    Vector3 LookAtPos{0.f};

    void I_CameraMoveTo(const std::shared_ptr<CameraMoveTo_Message>& data) override;

    // The camera turned and offset; the main camera unless the scene sets another.
    Camera* CameraComponent() const { return _cameraComponent; }
    void SetCameraComponent(Camera* camera) { _cameraComponent = camera; }
    // Where the rig glides to.
    Vector3 OverridePosition() const { return _overridePos; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;

private:
    Camera* TheCamera();

    Camera* _cameraComponent = nullptr;
    Vector3 _oldPosition{0.f};
    Vector3 _overridePos{0.f};
};
