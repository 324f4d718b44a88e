// Renderers, sorting groups, render layers and the collection of the draw list.
#include "platform/Renderer.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/GameObject.h"
#include "platform/Mesh.h"
#include "platform/ParticleSystem.h"
#include "platform/Texture.h"
#include "platform/World.h"

namespace {

// Components of one kind that have awoken, by World. Each leaves at its OnDestroy, so the
// lists never hold a freed component. The registries are never freed, so that a World torn
// down during static destruction still unregisters safely.
template <class T>
class Registry {
public:
    void Add(const World& world, T* item) { _byWorld[&world].push_back(item); }
    // A World's entry goes with its last item. Otherwise the address of a dead World would stay as
    // a key, and a later World at the same address would find it. Removing an item that is not
    // listed does nothing.
    void Remove(const World& world, T* item) {
        auto it = _byWorld.find(&world);
        if (it == _byWorld.end()) return;
        std::erase(it->second, item);
        if (it->second.empty()) _byWorld.erase(it);
    }
    // Null means that no component of this kind is registered for the World. The list is the live
    // one, so adding or removing a component while walking it would break the walk.
    const std::vector<T*>* Of(const World& world) const {
        auto it = _byWorld.find(&world);
        return it == _byWorld.end() ? nullptr : &it->second;
    }

private:
    std::unordered_map<const World*, std::vector<T*>> _byWorld;
};

Registry<Renderer>& Renderers() {
    static auto* registry = new Registry<Renderer>();
    return *registry;
}
Registry<SortingGroup>& Groups() {
    static auto* registry = new Registry<SortingGroup>();
    return *registry;
}
Registry<RenderLayer>& Layers() {
    static auto* registry = new Registry<RenderLayer>();
    return *registry;
}

// One constant instance per kind is shared by every renderer without a material. UniqueMaterial
// copies it instead of handing it out for changes.
const Material& DefaultMaterial(Renderer::Kind kind) {
    static const Material mesh("Standard", "Default-Material");
    static const Material sprite("Sprite", "Sprites-Default");
    static const Material particle("Particle", "Default-Particle");
    switch (kind) {
        case Renderer::Kind::Sprite:
            return sprite;
        case Renderer::Kind::Particles:
            return particle;
        case Renderer::Kind::Mesh:
            break;
    }
    return mesh;
}

}  // namespace

// --- Renderer ---------------------------------------------------------------------------------

void Renderer::Awake() {
    Renderers().Add(GetWorld(), this);
}
void Renderer::OnDestroy() {
    Renderers().Remove(GetWorld(), this);
}

// Clearing the flag makes the next UniqueMaterial call clone again, so the newly shared material
// is not changed through this renderer.
void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    _material = std::move(material);
    _materialIsUnique = false;
}

// The copy replaces _material, so SharedMaterial() returns it too from then on. The reference
// stays good only while _material holds that copy; setting another material can free it.
Material& Renderer::UniqueMaterial() {
    if (!_materialIsUnique) {
        _material =
            _material ? _material->Clone() : std::make_shared<Material>(DefaultMaterial(_kind));
        _materialIsUnique = true;
    }
    return *_material;
}

const Material& Renderer::EffectiveMaterial() const {
    return _material ? *_material : DefaultMaterial(_kind);
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& block) const {
    block = _block;
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) {
    _block = block;
}

// Any value from 0 up is the renderer's own queue; only a negative one falls through to the
// material.
int Renderer::RenderQueue() const {
    return _renderQueue >= 0 ? _renderQueue : EffectiveMaterial().RenderQueue();
}

// --- MeshRenderer / SpriteRenderer ------------------------------------------------------------

MeshRenderer::MeshRenderer(std::shared_ptr<::Mesh> mesh, std::shared_ptr<Material> material)
    : Renderer(Kind::Mesh), _mesh(std::move(mesh)) {
    SetSharedMaterial(std::move(material));
}

// The centre is moved as a point (w = 1), so it takes the translation, while the extents use only
// the 3x3 part. Absolute values keep opposite signs from cancelling: a quarter turn about z
// carries extents (2, 1, 1) to (1, 2, 1). Without a mesh, a default Bounds is carried instead.
Bounds MeshRenderer::WorldBounds() const {
    const Bounds local = _mesh ? _mesh->GetBounds() : Bounds{};
    const Matrix4x4 m = transform().LocalToWorldMatrix();
    const glm::mat3 axes(m);
    // Extents of the turned box along each world axis: |M| times the local extents.
    const glm::mat3 absAxes(glm::abs(axes[0]), glm::abs(axes[1]), glm::abs(axes[2]));
    return Bounds{Vector3(m * Vector4(local.Center, 1.f)), absAxes * local.Extents};
}

// Size counts only when both sides are positive, so (2, 0) still takes the texture's size. A 200 x
// 100 texture at 100 pixels per unit gives 2 x 1.
Vector2 SpriteRenderer::DrawSize() const {
    if (Size.x > 0.f && Size.y > 0.f) return Size;
    if (!_sprite || PixelsPerUnit <= 0.f) return Vector2(1.f);
    return Vector2(static_cast<float>(_sprite->Width()), static_cast<float>(_sprite->Height())) /
           PixelsPerUnit;
}

// --- SortingGroup / RenderLayer ---------------------------------------------------------------

void SortingGroup::Awake() {
    Groups().Add(GetWorld(), this);
}
void SortingGroup::OnDestroy() {
    Groups().Remove(GetWorld(), this);
}
void RenderLayer::Awake() {
    Layers().Add(GetWorld(), this);
}
void RenderLayer::OnDestroy() {
    Layers().Remove(GetWorld(), this);
}

// --- DrawList ---------------------------------------------------------------------------------

namespace {

// Replaces the contents of `out` and keeps registration order, which OnObject relies on when it
// returns the first match.
template <class T>
void ActiveOf(const Registry<T>& registry, const World& world, std::vector<const T*>& out) {
    out.clear();
    if (const auto* all = registry.Of(world)) {
        for (const T* item : *all) {
            if (item->IsActiveAndEnabled()) out.push_back(item);
        }
    }
}

template <class T>
const T* OnObject(const std::vector<const T*>& items, const GameObject& object) {
    for (const T* item : items) {
        if (&item->gameObject() == &object) return item;
    }
    return nullptr;
}

}  // namespace

namespace DrawList {

// Each renderer is filtered, given its layer, group and sorting keys, and appended; one sort at
// the end sets the order. `out` is cleared first, so a World without renderers yields an empty
// list.
void Collect(const World& world, const Camera* camera, std::vector<DrawItem>& out) {
    out.clear();
    const std::vector<Renderer*>* renderers = Renderers().Of(world);
    if (!renderers) return;

    // Groups and layers are few; they are matched against each renderer's ancestors.
    thread_local std::vector<const SortingGroup*> groups;
    thread_local std::vector<const RenderLayer*> layers;
    // The thread_local lists keep their capacity from call to call, and ActiveOf clears them, so
    // no pointer from an earlier call is read.
    ActiveOf(Groups(), world, groups);
    ActiveOf(Layers(), world, layers);

    Vector3 cameraPosition(0.f);
    Vector3 cameraForward(0.f, 0.f, 1.f);
    if (camera) {
        cameraPosition = camera->transform().Position();
        cameraForward = camera->transform().Forward();
    }

    for (const Renderer* renderer : *renderers) {
        if (!renderer->IsActiveAndEnabled()) continue;
        DrawItem item;
        item.Renderer = renderer;
        item.Kind = renderer->GetKind();
        const ParticleSystem* particles = nullptr;
        switch (item.Kind) {
            // The casts in this switch rely on Kind matching the concrete class. Each `continue`
            // leaves the switch and skips the renderer altogether.
            case Renderer::Kind::Mesh:
                item.Mesh = static_cast<const MeshRenderer*>(renderer)->GetMesh().get();
                if (!item.Mesh) continue;
                break;
            case Renderer::Kind::Particles:
                particles = static_cast<const ParticleSystem*>(renderer);
                if (particles->ParticleCount() == 0) continue;
                break;
            // A sprite without a texture is still listed, since DrawSize gives it a 1 x 1 quad.
            case Renderer::Kind::Sprite:
                break;
        }

        // The nearest layer; the outermost and innermost groups.
        const SortingGroup* outer = nullptr;
        const SortingGroup* inner = nullptr;
        const RenderLayer* layer = nullptr;
        if (!groups.empty() || !layers.empty()) {
            // The walk starts at the renderer's own object and goes up to the root. The first
            // layer and the first group met are the nearest ones, while `outer` is overwritten at
            // each further group. It cannot stop early, because a higher ancestor may hold another
            // group.
            for (const Transform* t = &renderer->transform(); t; t = t->Parent()) {
                const GameObject& object = t->gameObject();
                if (!layer && !layers.empty()) layer = OnObject(layers, object);
                if (!groups.empty()) {
                    if (const SortingGroup* group = OnObject(groups, object)) {
                        if (!inner) inner = group;
                        outer = group;
                    }
                }
            }
        }
        item.Layer = layer ? layer->Layer : Camera::Layer::World;
        // Without a camera, renderers of all layers stay in the list.
        if (camera && item.Layer != camera->CullingLayer) continue;

        item.Material = &renderer->EffectiveMaterial();
        item.Properties = renderer->PropertyBlock();
        item.Queue = renderer->RenderQueue();
        // With an outer group of order 5, an inner one of order 2 and a renderer of order 7,
        // SortingOrder is 5 and OrderInGroup is 2. With the outer group alone, OrderInGroup is 7.
        if (outer) {
            item.SortingOrder = outer->SortingOrder();
            item.SortingGroupId = outer->InstanceId();
            item.OrderInGroup = inner != outer ? inner->SortingOrder() : renderer->SortingOrder();
        } else {
            item.SortingOrder = renderer->SortingOrder();
        }

        // Particles simulated in world space already have world positions; the object's matrix
        // would move them a second time.
        const bool worldSpace =
            particles && particles->Main.Space == ParticleSystem::SimulationSpace::World;
        item.LocalToWorld =
            worldSpace ? Matrix4x4(1.f) : renderer->transform().LocalToWorldMatrix();
        // Depth is measured along the camera's forward, not as a straight distance, and is
        // negative behind the camera. For a camera at z = -10 looking along +z, a centre at z = 5
        // has depth 15, however far it lies to the side.
        if (camera) {
            Vector3 center(item.LocalToWorld[3]);
            if (item.Mesh)
                center = Vector3(item.LocalToWorld * Vector4(item.Mesh->GetBounds().Center, 1.f));
            // The identity matrix would put the centre at the world origin, so the emitting
            // object's position stands in for it.
            if (worldSpace) center = renderer->transform().Position();
            item.Depth = glm::dot(center - cameraPosition, cameraForward);
        }
        out.push_back(item);
    }

    const bool byDepth = camera != nullptr;
    // The group id is compared before OrderInGroup, so two groups with the same order do not
    // interleave their members. The instance id comes last because std::sort does not keep the
    // order of equal items, which could then swap places between frames.
    std::sort(out.begin(), out.end(), [byDepth](const DrawItem& a, const DrawItem& b) {
        if (a.Queue != b.Queue) return a.Queue < b.Queue;
        if (a.SortingOrder != b.SortingOrder) return a.SortingOrder < b.SortingOrder;
        if (a.SortingGroupId != b.SortingGroupId) return a.SortingGroupId < b.SortingGroupId;
        if (a.OrderInGroup != b.OrderInGroup) return a.OrderInGroup < b.OrderInGroup;
        if (byDepth && a.Depth != b.Depth) {
            // Both items have the same queue here, so testing `a` alone answers for both. Of
            // depths 3 and 8, opaque items draw 3 first and transparent ones 8 first.
            return a.IsTransparent() ? a.Depth > b.Depth : a.Depth < b.Depth;
        }
        return a.Renderer->InstanceId() < b.Renderer->InstanceId();
    });
}

std::vector<DrawItem> Collect(const World& world, const Camera* camera) {
    std::vector<DrawItem> out;
    Collect(world, camera, out);
    return out;
}

// An override hides the material's value for that id only; other properties still come from the
// material.
const MaterialProperty* FindProperty(const DrawItem& item, int propertyId) {
    if (item.Properties) {
        if (const MaterialProperty* p = item.Properties->FindProperty(propertyId)) return p;
    }
    return item.Material ? item.Material->FindProperty(propertyId) : nullptr;
}

}  // namespace DrawList
