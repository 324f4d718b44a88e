// ShelfTapInput: taps on the workshop's shelves, from the main camera.
#include "meta/ShelfTapInput.h"

#include "meta/ShelfElement.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/UIEventSystem.h"
#include "platform/World.h"

// Update remembers where a press began and, on a release that counts as a tap, asks ShelfAt for
// the shelf to pass it to. Hits that belong to no shelf are skipped, so other objects along the
// ray do not block the tap.
ShelfElement* ShelfTapInput::ShelfAt(Vector2 screen) {
    Camera* camera = Camera::Main();
    if (!camera) return nullptr;
    for (const RaycastHit& hit : Physics::RaycastAll(camera->ScreenPointToRay(screen))) {
        GameObject* object = hit.gameObject();
        if (!object) continue;
        if (ShelfElement* shelf = object->GetComponentInParent<ShelfElement>()) return shelf;
    }
    return nullptr;
}

void ShelfTapInput::Update() {
    if (Input::GetPointerDown()) {
        _pressed = true;
        _downAt = Input::PointerPosition();
        EventSystem* events = EventSystem::Current();
        _pressOnInterface = events && events->IsPointerOverGameObject();
    }
    // The press is handled first, so a press and release within one frame still count.
    if (!Input::GetPointerUp() || !_pressed) return;
    _pressed = false;
    if (_pressOnInterface) return;
    const Vector2 at = Input::PointerPosition();
    if (glm::length(at - _downAt) > MaxTapTravel) return;
    if (ShelfElement* shelf = ShelfAt(at)) shelf->OnTap();
}
