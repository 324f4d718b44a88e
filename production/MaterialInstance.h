// Gives its object's renderer its own main texture, tint and ambient-occlusion texture through
// a property block, so objects sharing one material can look different.
#pragma once

#include <memory>

#include "platform/Component.h"
#include "platform/Material.h"
#include "platform/Math.h"
#include "platform/Renderer.h"

class Texture;

class MaterialInstance : public Component {
public:
    std::shared_ptr<Texture> ManinTexture;  // may be absent
    Color TintColor{1.f};
    std::shared_ptr<Texture> AmbientOcclusionTexture;  // may be absent
    // Writes the values again every frame (for values changed at run time).
    bool UpdateInRuntime = false;

protected:
    void Awake() override;
    void Update() override;

private:
    void Apply();

    int _mainTexId = 0;
    int _colorId = 0;
    int _aoTexId = 0;
    MaterialPropertyBlock _block;
};
