// Ray tests of the colliders and the World-wide ray cast.
#include "platform/Physics.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <glm/gtc/matrix_inverse.hpp>

#include "platform/GameObject.h"
#include "platform/Mesh.h"
#include "platform/Renderer.h"
#include "platform/World.h"

namespace {

// Colliders that have awoken, by World, in the order they awoke; each leaves at OnDestroy.
std::unordered_map<const World*, std::vector<Collider*>>& Registry() {
    // Never freed: a World torn down during static destruction still unregisters safely.
    static auto* registry = new std::unordered_map<const World*, std::vector<Collider*>>();
    return *registry;
}

// A world ray carried into an object's local space. The direction keeps the world ray's
// parameter, so a local parameter t is a world distance.
struct LocalRay {
    Ray Local;
    glm::mat3 NormalToWorld;  // inverse transpose of the object's linear part
};

bool ToLocal(const Transform& transform, const Ray& ray, LocalRay& out) {
    const Matrix4x4 m = transform.LocalToWorldMatrix();
    const glm::mat3 linear(m);
    // A zero scale flattens the collider to nothing that a ray could hit.
    if (std::abs(glm::determinant(linear)) < 1e-18f) return false;
    const Matrix4x4 inverse = glm::affineInverse(m);
    out.Local.Origin = Vector3(inverse * Vector4(ray.Origin, 1.f));
    // The w of 0 keeps translation out of the direction. It is deliberately left unnormalised:
    // under a scale of 2 it has length 0.5, so a plane 5 local units away is met at t = 10, the
    // world distance.
    out.Local.Direction = Vector3(inverse * Vector4(ray.Direction, 0.f));
    // Normals need the inverse transpose to stay perpendicular to the surface under uneven scale.
    // The result is not unit length, so the Cast methods normalise it.
    out.NormalToWorld = glm::transpose(glm::mat3(inverse));
    return true;
}

// Slab test against an axis-aligned box: the entry and exit parameters and the entry axis.
bool Slabs(const Ray& ray, Vector3 lo, Vector3 hi, float& enter, float& exit, int& axis) {
    enter = -Physics::Infinity;
    exit = Physics::Infinity;
    axis = -1;
    for (int i = 0; i < 3; ++i) {
        const float o = ray.Origin[i];
        const float d = ray.Direction[i];
        // A ray parallel to this pair of faces would divide by zero. It either lies between them,
        // faces included, and puts no limit on t, or misses the box.
        if (d == 0.f) {
            if (o < lo[i] || o > hi[i]) return false;
            continue;
        }
        float t1 = (lo[i] - o) / d;
        float t2 = (hi[i] - o) / d;
        if (t1 > t2) std::swap(t1, t2);
        // The ray is inside once it has entered the last slab and until it leaves the first. For a
        // box from -1 to 1 and a ray from (-3, 0.5, 0) along +x, enter is 2, exit 4 and axis 0.
        if (t1 > enter) {
            enter = t1;
            axis = i;
        }
        exit = std::min(exit, t2);
        if (enter > exit) return false;
    }
    // A negative exit means the whole box lies behind the origin. enter may still be negative when
    // the ray starts inside, which callers must handle.
    return exit >= 0.f;
}

Bounds TurnedBounds(const Matrix4x4& m, const Bounds& local) {
    const glm::mat3 axes(m);
    // Taking absolute values adds up the reach of the turned axes. A cube with half extents of 1
    // turned 45 degrees about z reaches 1.414 in x and y and still 1 in z.
    const glm::mat3 absAxes(glm::abs(axes[0]), glm::abs(axes[1]), glm::abs(axes[2]));
    return Bounds{Vector3(m * Vector4(local.Center, 1.f)), absAxes * local.Extents};
}

// The matrix columns are the object's axes in world space, and rotation does not change their
// lengths: a scale of (1, 3, 2) gives 3.
float LargestAxisScale(const Matrix4x4& m) {
    return std::max(
        {glm::length(Vector3(m[0])), glm::length(Vector3(m[1])), glm::length(Vector3(m[2]))});
}

}  // namespace

// --- RaycastHit / Collider --------------------------------------------------------------------

Transform* RaycastHit::transform() const {
    return Collider ? &Collider->transform() : nullptr;
}
GameObject* RaycastHit::gameObject() const {
    return Collider ? &Collider->gameObject() : nullptr;
}

void Collider::Awake() {
    // Disabling a collider does not remove it from this list, so the World-wide queries test
    // IsActiveAndEnabled themselves.
    Registry()[&GetWorld()].push_back(this);
}

void Collider::OnDestroy() {
    auto& registry = Registry();
    auto it = registry.find(&GetWorld());
    if (it == registry.end()) return;
    std::erase(it->second, this);
    // The key is a World's address, so an empty list is dropped and no entry outlives the World's
    // last collider.
    if (it->second.empty()) registry.erase(it);
}

bool Collider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    const float length = glm::length(ray.Direction);
    // The negated comparisons also refuse NaN. An infinite maxDistance is allowed, an infinite
    // direction is not.
    if (!(length > 0.f) || !(maxDistance >= 0.f) || !std::isfinite(length)) return false;
    // Cast relies on unit length: only then is its ray parameter a distance in world units.
    const Ray unit{ray.Origin, ray.Direction / length};
    // Filled apart from `hit`, so a miss leaves the caller's value unchanged.
    RaycastHit found;
    if (!Cast(unit, maxDistance, found)) return false;
    found.Collider = const_cast<Collider*>(this);
    hit = found;
    return true;
}

// --- SphereCollider -----------------------------------------------------------------------------

Bounds SphereCollider::WorldBounds() const {
    const Matrix4x4 m = transform().LocalToWorldMatrix();
    return Bounds{Vector3(m * Vector4(Center, 1.f)),
                  Vector3(std::abs(Radius) * LargestAxisScale(m))};
}

bool SphereCollider::Cast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    const Matrix4x4 m = transform().LocalToWorldMatrix();
    const Vector3 center(m * Vector4(Center, 1.f));
    const float radius = std::abs(Radius) * LargestAxisScale(m);
    if (!(radius > 0.f)) return false;
    const Vector3 oc = ray.Origin - center;
    // With a unit direction the hit solves t² + 2bt + c = 0. From 5 units before the centre of a
    // sphere of radius 1, aimed at it, b is -5, c is 24, the discriminant 1 and t 4.
    const float b = glm::dot(oc, ray.Direction);
    const float c = glm::dot(oc, oc) - radius * radius;
    if (c <= 0.f) return false;  // starts inside
    const float discriminant = b * b - c;
    if (discriminant < 0.f) return false;
    // The smaller root is the near side. The origin is outside here, so if this root is negative
    // the sphere lies behind the ray.
    const float t = -b - std::sqrt(discriminant);
    if (t < 0.f || t > maxDistance) return false;
    hit.Distance = t;
    hit.Point = ray.GetPoint(t);
    hit.Normal = (hit.Point - center) / radius;
    hit.TriangleIndex = -1;
    return true;
}

// --- BoxCollider --------------------------------------------------------------------------------

Bounds BoxCollider::WorldBounds() const {
    return TurnedBounds(transform().LocalToWorldMatrix(), Bounds{Center, glm::abs(Size) * 0.5f});
}

bool BoxCollider::Cast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    LocalRay local;
    if (!ToLocal(transform(), ray, local)) return false;
    const Vector3 half = glm::abs(Size) * 0.5f;
    float enter = 0.f;
    float exit = 0.f;
    int axis = -1;
    if (!Slabs(local.Local, Center - half, Center + half, enter, exit, axis)) return false;
    if (enter < 0.f || axis < 0 || enter > maxDistance) return false;  // starts inside, or too far
    Vector3 normal(0.f);
    // The ray enters through the face that looks against it: moving along +x it meets the -x face,
    // so the normal is -1 on that axis.
    normal[axis] = local.Local.Direction[axis] > 0.f ? -1.f : 1.f;
    hit.Distance = enter;
    hit.Point = ray.GetPoint(enter);
    hit.Normal = glm::normalize(local.NormalToWorld * normal);
    hit.TriangleIndex = -1;
    return true;
}

// --- MeshCollider -------------------------------------------------------------------------------

const Mesh* MeshCollider::UsedMesh() const {
    // Looked up again for each test, so a mesh swapped on the renderer counts at once. The raw
    // pointer is not meant to be stored.
    if (_mesh) return _mesh.get();
    const MeshRenderer* renderer = gameObject().GetComponent<MeshRenderer>();
    return renderer ? renderer->GetMesh().get() : nullptr;
}

Bounds MeshCollider::WorldBounds() const {
    const Mesh* mesh = UsedMesh();
    return TurnedBounds(transform().LocalToWorldMatrix(), mesh ? mesh->GetBounds() : Bounds{});
}

bool MeshCollider::Cast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    const Mesh* mesh = UsedMesh();
    // The triangle loop indexes the vertices without checks of its own, so TrianglesValid has to
    // come first.
    if (!mesh || mesh->TriangleCount() == 0 || !mesh->TrianglesValid()) return false;
    LocalRay local;
    if (!ToLocal(transform(), ray, local)) return false;
    const Ray& r = local.Local;

    // Bounds first, a little enlarged so that faces lying on the box still count.
    const Bounds& bounds = mesh->GetBounds();
    // The margin grows with the mesh, 0.005 for an extent of 50, and its floor of 1e-6 gives a
    // flat mesh's box some thickness.
    const Vector3 margin = glm::max(bounds.Extents * 1e-4f, Vector3(1e-6f));
    float enter = 0.f;
    float exit = 0.f;
    int axis = -1;
    if (!Slabs(r, bounds.Min() - margin, bounds.Max() + margin, enter, exit, axis)) return false;
    // A negative enter is accepted, unlike for a box: a ray starting within the bounds can still
    // hit triangles ahead of it.
    if (enter > maxDistance) return false;

    // Möller–Trumbore, both faces.
    const std::vector<Vector3>& v = mesh->Vertices();
    const std::vector<int>& tris = mesh->Triangles();
    float best = maxDistance;
    int bestTriangle = -1;
    Vector3 bestNormal(0.f);
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const Vector3& a = v[static_cast<size_t>(tris[i])];
        const Vector3 e1 = v[static_cast<size_t>(tris[i + 1])] - a;
        const Vector3 e2 = v[static_cast<size_t>(tris[i + 2])] - a;
        const Vector3 p = glm::cross(r.Direction, e2);
        const float det = glm::dot(e1, p);
        // Only the size of det is tested. Its sign tells which face the ray meets, and skipping
        // one sign would make the mesh one-sided.
        if (std::abs(det) < 1e-30f) continue;  // parallel, or a degenerate face
        const float invDet = 1.f / det;
        const Vector3 s = r.Origin - a;
        // u and w are the weights of the second and third corners, the first having 1 - u - w.
        // Weights 0.25 and 0.5 lie inside; 0.7 and 0.5 sum to 1.2 and miss.
        const float u = glm::dot(s, p) * invDet;
        if (u < 0.f || u > 1.f) continue;
        const Vector3 q = glm::cross(s, e1);
        const float w = glm::dot(r.Direction, q) * invDet;
        if (w < 0.f || u + w > 1.f) continue;
        const float t = glm::dot(e2, q) * invDet;
        // A hit at exactly maxDistance counts, but among equally near triangles the first in the
        // list stays. A ray starting on a face does not hit that face.
        if (t <= 0.f || t > best || (t == best && bestTriangle >= 0)) continue;
        best = t;
        bestTriangle = static_cast<int>(i / 3);
        bestNormal = glm::cross(e1, e2);
    }
    if (bestTriangle < 0) return false;
    Vector3 normal = glm::normalize(local.NormalToWorld * bestNormal);
    // The cross product follows the triangle's winding, so a hit from behind needs its normal
    // turned towards the ray.
    if (glm::dot(normal, ray.Direction) > 0.f) normal = -normal;
    hit.Distance = best;
    hit.Point = ray.GetPoint(best);
    hit.Normal = normal;
    hit.TriangleIndex = bestTriangle;
    return true;
}

// --- Physics ------------------------------------------------------------------------------------

namespace Physics {

bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) {
    return World::HasCurrent() && Raycast(World::Current(), ray, maxDistance, hit);
}

bool Raycast(const World& world, const Ray& ray, float maxDistance, RaycastHit& hit) {
    auto& registry = Registry();
    auto it = registry.find(&world);
    if (it == registry.end()) return false;
    bool found = false;
    RaycastHit best;
    for (const Collider* collider : it->second) {
        if (!collider->IsActiveAndEnabled()) continue;
        RaycastHit candidate;
        // The nearest hit so far becomes the limit, which cuts work on farther colliders. Cast
        // still accepts a hit at exactly that limit, and the tie rule below depends on this.
        if (!collider->Raycast(ray, found ? best.Distance : maxDistance, candidate)) continue;
        // Equal distances: the collider created first wins, whatever the list's order.
        if (found && candidate.Distance == best.Distance &&
            candidate.Collider->InstanceId() > best.Collider->InstanceId()) {
            continue;
        }
        best = candidate;
        found = true;
    }
    if (found) hit = best;
    return found;
}

std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance) {
    if (!World::HasCurrent()) return {};
    return RaycastAll(World::Current(), ray, maxDistance);
}

std::vector<RaycastHit> RaycastAll(const World& world, const Ray& ray, float maxDistance) {
    std::vector<RaycastHit> hits;
    auto& registry = Registry();
    auto it = registry.find(&world);
    if (it == registry.end()) return hits;
    for (const Collider* collider : it->second) {
        if (!collider->IsActiveAndEnabled()) continue;
        RaycastHit hit;
        if (collider->Raycast(ray, maxDistance, hit)) hits.push_back(hit);
    }
    // The same tie rule as in Raycast, so the first entry is the hit Raycast would report.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.Distance != b.Distance) return a.Distance < b.Distance;
        return a.Collider->InstanceId() < b.Collider->InstanceId();
    });
    return hits;
}

}  // namespace Physics
