// RendererPropertySetter: collects the renderers once and writes the overrides.
#include "production/RendererPropertySetter.h"

#include "platform/GameObject.h"
#include "platform/Renderer.h"
#include "platform/World.h"

namespace {

// The renderer when its object and the component are still alive.
Renderer* Resolve(const World& world, int objectId, Renderer* renderer) {
    const GameObject* object = world.FindByInstanceId(objectId);
    if (!object || object->IsDestroyed()) return nullptr;
    for (const auto& component : object->Components()) {
        // The stored pointer may dangle, so it is only compared by address here and is
        // dereferenced once a component still held by the object matches it.
        if (component.get() == renderer) return renderer->IsDestroyed() ? nullptr : renderer;
    }
    return nullptr;
}

}  // namespace

void RendererPropertySetter::SetRunOnce(bool once) {
    setOncePerStart = once;
    // Clearing the flag rearms the setter: calling this with true again after a pass makes Update
    // write the values once more.
    oneStarted = !once;
}

void RendererPropertySetter::Clone(const RendererPropertySetter& rps) {
    Colors = rps.Colors;
    Textures = rps.Textures;
    Floats = rps.Floats;
    setOncePerStart = rps.setOncePerStart;
    // Not copied from the source, whose own pass may already be over; the cloned values still need
    // one pass here.
    oneStarted = !setOncePerStart;
}

std::vector<Renderer*> RendererPropertySetter::CollectedRenderers() const {
    std::vector<Renderer*> live;
    for (const auto& [id, renderer] : _renderers) {
        if (Renderer* r = Resolve(GetWorld(), id, renderer)) live.push_back(r);
    }
    return live;
}

void RendererPropertySetter::Start() {
    _renderers.clear();
    // Renderers added below this object later are not picked up, as the list is built only here.
    for (Renderer* renderer : gameObject().GetComponentsInChildren<Renderer>(true)) {
        _renderers.emplace_back(renderer->gameObject().InstanceId(), renderer);
    }
}

void RendererPropertySetter::Update() {
    if (setOncePerStart && oneStarted) return;
    for (const auto& [id, stored] : _renderers) {
        Renderer* renderer = Resolve(GetWorld(), id, stored);
        if (!renderer) continue;
        // Starting from the renderer's current block keeps overrides under property ids that this
        // setter does not name.
        renderer->GetPropertyBlock(_block);
        for (const auto& [property, color] : Colors) _block.SetColor(property, color);
        for (const auto& [property, texture] : Textures) _block.SetTexture(property, texture);
        for (const auto& [property, value] : Floats) _block.SetFloat(property, value);
        renderer->SetPropertyBlock(_block);
    }
    // Set even when no renderer was found, so a run-once setter does not retry.
    oneStarted = true;
}
