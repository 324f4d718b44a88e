// Applies a set of shader property overrides (colours, textures, floats) to every renderer of
// its object and its children, every frame or once. The pattern list paints its previews with
// it, and drag and drop copies an element's look through Clone.
#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Material.h"
#include "platform/Math.h"
#include "platform/Renderer.h"

class Renderer;
class Texture;

class RendererPropertySetter : public Component {
public:
    // By shader property id (Shader::PropertyToID).
    std::map<int, Color> Colors;
    std::map<int, std::shared_ptr<Texture>> Textures;
    std::map<int, float> Floats;
    bool setOncePerStart = false;
    bool oneStarted = false;

    bool RunOnce() const { return setOncePerStart; }
    // A run-once setter applies its values on its next frame and then stops; otherwise it
    // applies them every frame.
    void SetRunOnce(bool once);
    // Takes the values and the run-once switch of `rps`.
    void Clone(const RendererPropertySetter& rps);

    // The renderers collected before the first frame (tests).
    std::vector<Renderer*> CollectedRenderers() const;

protected:
    void Start() override;
    void Update() override;

private:
    // Each renderer with the instance id of its object, so one destroyed since is skipped.
    std::vector<std::pair<int, Renderer*>> _renderers;
    MaterialPropertyBlock _block;
};
