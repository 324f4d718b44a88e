// MaskObscure: finds its mask and the main canvas, and writes the clip rectangle once.
#include "production/MaskObscure.h"

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Material.h"
#include "platform/Renderer.h"
#include "platform/UICanvas.h"
#include "platform/UIRectTransform.h"
#include "platform/World.h"
#include "production/MaskComponent.h"

namespace {

// The canvas the interface is drawn on: the object tagged "MainCanvas", else the root canvas
// above `from`.
const Canvas* MainCanvas(const World& world, const Transform& from) {
    if (const GameObject* tagged = world.FindWithTag("MainCanvas")) {
        if (const Canvas* canvas = tagged->GetComponent<Canvas>()) return canvas;
    }
    return Canvas::CanvasOf(from);
}

}  // namespace

void MaskObscure::Start() {
    const auto renderers = gameObject().GetComponentsInChildren<Renderer>(true);
    const int clipRectId = Shader::PropertyToID("_CustomClipRect");
    const Canvas* canvas = MainCanvas(GetWorld(), transform());

    if (!MaskParent) {
        for (const Transform* t = transform().Parent(); t && !MaskParent; t = t->Parent()) {
            MaskParent = t->gameObject().GetComponent<MaskComponent>();
        }
    }
    if (!MaskParent || !MaskParent->Rect) return;  // nothing to clip to

    const float scaleFactor = canvas ? canvas->ScaleFactor() : 1.f;
    const float screenWidth = static_cast<float>(Input::ScreenWidth());
    const float screenHeight = static_cast<float>(Input::ScreenHeight());
    const float x = (screenWidth - MaskParent->Rect->GetRect().Width * scaleFactor) * 0.5f + 1.f;
    _clipRect = Vector4(x, 0.f, screenWidth - x, screenHeight);

    MaterialPropertyBlock block;
    for (Renderer* renderer : renderers) {
        renderer->GetPropertyBlock(block);
        block.SetVector(clipRectId, _clipRect);
        renderer->SetPropertyBlock(block);
    }
    _applied = true;
}
