// Colliders and ray casts: spheres, boxes and meshes in their object's local space, and the
// nearest hit of a ray among the active colliders of a World.
//
// A collider follows its object's world transform: position, rotation and scale (a box or a
// mesh scales per axis; a sphere stays a sphere, its radius scaled by the largest axis).
// Rays that start inside a sphere or a box do not hit it. Mesh colliders are two-sided: a
// triangle is hit from either face, and the reported normal faces the ray.
#pragma once

#include <limits>
#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

class GameObject;
class Mesh;
class Transform;
class World;
class Collider;

// What a ray cast hit.
struct RaycastHit {
    Vector3 Point{0.f};             // world space
    Vector3 Normal{0.f, 1.f, 0.f};  // world space, unit length
    float Distance = 0.f;           // from the ray's origin, world units
    int TriangleIndex = -1;         // mesh colliders: the triangle hit (its first index / 3)
    ::Collider* Collider = nullptr;

    Transform* transform() const;
    GameObject* gameObject() const;
};

// The base of the colliders. Disabled colliders and those on inactive objects are not hit.
class Collider : public Component {
public:
    // This collider alone, whatever its enabled state (the engine's Collider.Raycast). Stage
    // input tests a known collider this way.
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const;
    // An axis-aligned box around the collider in world space.
    virtual Bounds WorldBounds() const = 0;

protected:
    void Awake() final;
    void OnDestroy() final;
    // The nearest hit within maxDistance of a world ray whose direction is normalised; fills
    // point, normal, distance and triangle.
    virtual bool Cast(const Ray& ray, float maxDistance, RaycastHit& hit) const = 0;
};

class SphereCollider : public Collider {
public:
    Vector3 Center{0.f};
    float Radius = 0.5f;

    Bounds WorldBounds() const override;

protected:
    bool Cast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
};

class BoxCollider : public Collider {
public:
    Vector3 Center{0.f};
    Vector3 Size{1.f};

    Bounds WorldBounds() const override;

protected:
    bool Cast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
};

// Tests the mesh's triangles, after a check against the mesh's bounds. Without a mesh of its
// own it uses the mesh of the MeshRenderer on its object.
class MeshCollider : public Collider {
public:
    const std::shared_ptr<::Mesh>& GetMesh() const { return _mesh; }
    void SetMesh(std::shared_ptr<::Mesh> mesh) { _mesh = std::move(mesh); }

    Bounds WorldBounds() const override;

protected:
    bool Cast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;

private:
    const ::Mesh* UsedMesh() const;

    std::shared_ptr<::Mesh> _mesh;
};

namespace Physics {

inline constexpr float Infinity = std::numeric_limits<float>::infinity();

// The nearest hit within `maxDistance` among the active, enabled colliders of the current
// World (or of `world`). The ray's direction need not be normalised. False, with `hit` left
// unchanged, when nothing is hit. Stage input and gestures call it with the camera's rays.
bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit);
inline bool Raycast(const Ray& ray, RaycastHit& hit) {
    return Raycast(ray, Infinity, hit);
}
bool Raycast(const World& world, const Ray& ray, float maxDistance, RaycastHit& hit);
// Every hit within `maxDistance`, nearest first (one per collider).
std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Infinity);
std::vector<RaycastHit> RaycastAll(const World& world, const Ray& ray,
                                   float maxDistance = Infinity);

}  // namespace Physics
