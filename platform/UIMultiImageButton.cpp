// MultiImageButton: one transition, many images.
#include "platform/UIMultiImageButton.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/UIImage.h"
#include "platform/World.h"

// Fades the images gathered beneath the target graphic's object to the colour of the button's new
// state. A state change asks TintedImages for its list, which is collected once and then filtered
// on each call, so later steps only touch images that still exist.
std::vector<Image*> MultiImageButton::TintedImages() {
    Graphic* target = LiveTargetGraphic();
    // Without a live target the flag stays false, so a later call can still gather.
    if (!_gathered && target) {
        _gathered = true;
        for (Image* image : target->gameObject().GetComponentsInChildren<Image>(true)) {
            _images.emplace_back(image->gameObject().InstanceId(), image);
        }
    }
    std::vector<Image*> alive;
    for (const auto& [objectId, image] : _images) {
        // The image counts only while its object exists and still carries it.
        const GameObject* object = GetWorld().FindByInstanceId(objectId);
        if (!object) continue;
        const auto images = object->GetComponents<Image>();
        // Only pointer values are compared here, so a stale image is never dereferenced.
        if (std::find(images.begin(), images.end(), image) != images.end()) alive.push_back(image);
    }
    return alive;
}

void MultiImageButton::DoStateTransition(SelectionState state, bool instant) {
    if (TransitionType != Transition::ColorTint) return;
    if (!gameObject().ActiveInHierarchy() || !LiveTargetGraphic()) return;
    const Color target = StateColor(state);
    for (Image* image : TintedImages()) {
        image->CrossFadeColor(target, instant ? 0.f : Colors.FadeDuration, true, true);
    }
}
