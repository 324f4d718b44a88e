// Renderers and the draw list: what is drawn, with which material and overrides, in which
// order. Backends draw the list DrawList::Collect builds; tests inspect the same list.
//
// Sections: [MaterialPropertyBlock] · [Renderer] the base · [MeshRenderer] · [SpriteRenderer]
// · [SortingGroup] · [RenderLayer] · [DrawList]
//
// Draw order: by effective render queue (the renderer's own queue, else its material's), then
// by sorting order (a renderer under a SortingGroup sorts with the group's order, and by its
// own order among the group's members), then — when the list is collected for a camera —
// front to back for opaque queues and back to front for transparent ones, then by creation.
#pragma once

#include <memory>
#include <vector>

#include "platform/Camera.h"
#include "platform/Component.h"
#include "platform/Material.h"
#include "platform/Math.h"

class Mesh;
class Texture;
class World;

// [MaterialPropertyBlock] -----------------------------------------------------------------

// Per-renderer overrides of material properties, by shader property name or id. A value set
// here wins over the material's default. Game code reads a renderer's block, changes it and
// writes it back (Renderer::GetPropertyBlock / SetPropertyBlock).
class MaterialPropertyBlock : public ShaderProperties {};

// [Renderer] ------------------------------------------------------------------------------

// The base of everything drawn. Disabled renderers, and renderers on inactive objects or
// objects being destroyed, are left out of the draw list.
class Renderer : public Component {
public:
    enum class Kind { Mesh, Sprite, Particles };

    explicit Renderer(Kind kind) : _kind(kind) {}
    Kind GetKind() const { return _kind; }

    // The material shared with other renderers (null: the kind's default material).
    const std::shared_ptr<Material>& SharedMaterial() const { return _material; }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    void SetMaterial(std::shared_ptr<Material> material) { SetSharedMaterial(std::move(material)); }
    // A copy of the shared material that belongs to this renderer alone, made on the first call
    // and drawn from then on; changing it changes no other renderer.
    Material& UniqueMaterial();
    // The material drawn: the renderer's, or the default of its kind ("Standard" for meshes,
    // "Sprite" for sprites, "Particle" for particles).
    const Material& EffectiveMaterial() const;

    // Copies this renderer's overrides into `block` (an empty block when it has none).
    void GetPropertyBlock(MaterialPropertyBlock& block) const;
    // Replaces every override with the contents of `block`; an empty block removes them.
    void SetPropertyBlock(const MaterialPropertyBlock& block);
    bool HasPropertyBlock() const { return !_block.IsEmpty(); }
    // The overrides, or null when there are none. Backends read them.
    const MaterialPropertyBlock* PropertyBlock() const {
        return _block.IsEmpty() ? nullptr : &_block;
    }

    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    // The queue this renderer draws in: its own, else its material's.
    int RenderQueue() const;
    // -1 returns to the material's queue.
    void SetRenderQueue(int queue) { _renderQueue = queue < 0 ? -1 : queue; }

protected:
    void Awake() final;
    void OnDestroy() final;

private:
    Kind _kind;
    std::shared_ptr<Material> _material;
    bool _materialIsUnique = false;
    MaterialPropertyBlock _block;
    int _sortingOrder = 0;
    int _renderQueue = -1;
};

// [MeshRenderer] --------------------------------------------------------------------------

// Draws a mesh with the object's world matrix. The mesh lives on the renderer (there is no
// separate mesh-holding component).
class MeshRenderer : public Renderer {
public:
    MeshRenderer() : Renderer(Kind::Mesh) {}
    explicit MeshRenderer(std::shared_ptr<::Mesh> mesh,
                          std::shared_ptr<Material> material = nullptr);

    const std::shared_ptr<::Mesh>& GetMesh() const { return _mesh; }
    void SetMesh(std::shared_ptr<::Mesh> mesh) { _mesh = std::move(mesh); }
    // The mesh's bounds carried into world space (an axis-aligned box around the turned box).
    Bounds WorldBounds() const;

private:
    std::shared_ptr<::Mesh> _mesh;
};

// [SpriteRenderer] ------------------------------------------------------------------------

// Draws a textured quad in the object's xy plane, centred on the object, facing -z.
class SpriteRenderer : public Renderer {
public:
    SpriteRenderer() : Renderer(Kind::Sprite) {}

    const std::shared_ptr<Texture>& Sprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Texture> sprite) { _sprite = std::move(sprite); }
    // Multiplies the texture.
    Color Tint = Colors::White;
    // The quad's size in local units; (0, 0) takes the texture's pixels / PixelsPerUnit.
    Vector2 Size{0.f};
    float PixelsPerUnit = 100.f;
    bool FlipX = false;
    bool FlipY = false;
    // The size drawn (Size, or the one the texture implies; 1 × 1 without a texture).
    Vector2 DrawSize() const;

private:
    std::shared_ptr<Texture> _sprite;
};

// [SortingGroup] --------------------------------------------------------------------------

// Sorts every renderer under its object (its own included) as one unit: they take the
// group's sorting order against the rest of the scene and keep their own orders among
// themselves. Of nested groups the outermost decides the place in the scene and the
// innermost the order within it.
class SortingGroup : public Component {
public:
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }

protected:
    void Awake() final;
    void OnDestroy() final;

private:
    int _sortingOrder = 0;
};

// [RenderLayer] ---------------------------------------------------------------------------

// Puts every renderer under its object (its own included) on a camera layer; renderers under
// no RenderLayer are on Camera::Layer::World. The scene builder adds one marked Interface to
// the interface canvas, so 3D models placed in screens are drawn by the interface camera.
// The nearest RenderLayer above a renderer decides.
class RenderLayer : public Component {
public:
    RenderLayer() = default;
    explicit RenderLayer(Camera::Layer layer) : Layer(layer) {}
    Camera::Layer Layer = Camera::Layer::Interface;

protected:
    void Awake() final;
    void OnDestroy() final;
};

// [DrawList] ------------------------------------------------------------------------------

// One thing to draw this frame. Pointers stay valid until the World next changes (the next
// frame's work or a destruction); the list is rebuilt every frame.
struct DrawItem {
    const ::Renderer* Renderer = nullptr;  // a MeshRenderer, SpriteRenderer or ParticleSystem
    ::Renderer::Kind Kind = ::Renderer::Kind::Mesh;
    // Local to world; identity for particles simulated in world space.
    Matrix4x4 LocalToWorld{1.f};
    const ::Material* Material = nullptr;  // never null: the renderer's or its kind's default
    const MaterialPropertyBlock* Properties = nullptr;  // null when the renderer has none
    const ::Mesh* Mesh = nullptr;                       // meshes only; never null for a mesh item
    int Queue = Material::Geometry;
    int SortingOrder = 0;    // the outermost group's order, else the renderer's
    int SortingGroupId = 0;  // instance id of that group; 0 outside groups
    int OrderInGroup = 0;    // the renderer's own order, or its inner group's (in a group)
    Camera::Layer Layer = Camera::Layer::World;
    float Depth = 0.f;  // distance along the camera's forward (collected for a camera)

    bool IsTransparent() const { return Queue > Material::TransparentThreshold; }
};

namespace DrawList {

// Every active, enabled renderer of `world` that has something to draw, in draw order. With a
// camera: only the renderers on the camera's layer, depth-sorted within equal sorting keys.
// Called by the backend once per camera per frame, after the frame's work; reuses `out`.
void Collect(const World& world, const Camera* camera, std::vector<DrawItem>& out);
std::vector<DrawItem> Collect(const World& world, const Camera* camera = nullptr);

// The value a draw uses for a property: the renderer's override, else the material's default;
// null when neither sets it.
const MaterialProperty* FindProperty(const DrawItem& item, int propertyId);

}  // namespace DrawList
