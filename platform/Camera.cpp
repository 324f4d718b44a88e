// Camera matrices, screen conversions and the per-World list of cameras.
#include "platform/Camera.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <glm/ext/matrix_clip_space.hpp>

#include "platform/GameObject.h"
#include "platform/World.h"

namespace {

// One size shared by all Worlds. SetScreenSize keeps both at 1 or more, so the divisions by them
// stay finite.
int g_screenWidth = 540;
int g_screenHeight = 960;

// Cameras that have awoken, by World; they leave at OnDestroy, so no pointer outlives its camera.
std::unordered_map<const World*, std::vector<Camera*>>& Registry() {
    // Never freed: a World torn down during static destruction still unregisters safely.
    static auto* registry = new std::unordered_map<const World*, std::vector<Camera*>>();
    return *registry;
}

}  // namespace

void Camera::Awake() {
    Registry()[&GetWorld()].push_back(this);
}

void Camera::OnDestroy() {
    auto& registry = Registry();
    // Found with find, not operator[], so a World without cameras gains no empty entry here.
    auto it = registry.find(&GetWorld());
    if (it == registry.end()) return;
    std::erase(it->second, this);
    // The key is a World's address, so an emptied list is dropped rather than kept after that
    // World is gone.
    if (it->second.empty()) registry.erase(it);
}

float Camera::Aspect() const {
    if (AspectOverride > 0.f) return AspectOverride;
    return static_cast<float>(g_screenWidth) / static_cast<float>(g_screenHeight);
}

Matrix4x4 Camera::ViewMatrix() const {
    // The inverse of the camera's pose without scale: a scaled rig must not distort the view.
    const Transform& t = transform();
    // For a rotation matrix the transpose is the inverse, so no general matrix inversion is
    // needed.
    const glm::mat3 rotationT = glm::transpose(glm::mat3_cast(t.Rotation()));
    Matrix4x4 view(rotationT);
    // The translation must be rotated too, so that the camera's own position maps to the origin.
    // Unrotated at (0, 0, -10), the column is (0, 0, 10), which puts the world's origin at depth
    // 10.
    view[3] = Vector4(-(rotationT * t.Position()), 1.f);
    return view;
}

Matrix4x4 Camera::ProjectionMatrix() const {
    const float aspect = Aspect();
    const float nearPlane = NearClipPlane;
    // Keeps the depth range from collapsing to zero, since the projection divides by far minus
    // near. Near 0.3 with far 0.3 gives a far plane of 0.3001.
    const float farPlane = std::max(FarClipPlane, NearClipPlane + 1e-4f);
    if (Orthographic) {
        // Size 5 on a 540 by 960 screen (aspect 0.5625) shows a box 5.625 units wide and 10 high.
        const float h = OrthographicSize;
        return glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, nearPlane, farPlane);
    }
    // At 0 or 180 degrees the tangent behind the projection degenerates. ViewPointAt clamps the
    // same way and must keep doing so, or rays stop matching what is drawn.
    const float fov = Mathf::Clamp(FieldOfView, 1e-3f, 179.f) * Mathf::Deg2Rad;
    // Perspective depth needs a near plane above zero; the orthographic branch takes the setting
    // as it is.
    return glm::perspectiveLH_NO(fov, aspect, std::max(nearPlane, 1e-5f), farPlane);
}

namespace {

// Camera-space point at viewport position (-1..1 on both axes) and depth z.
Vector3 ViewPointAt(const Camera& camera, Vector2 ndc, float z) {
    const float aspect = camera.Aspect();
    if (camera.Orthographic) {
        const float h = camera.OrthographicSize;
        return {ndc.x * h * aspect, ndc.y * h, z};
    }
    // Half the view's height at depth 1, which grows in proportion to z. With 60 degrees it is
    // 0.577, so at aspect 0.5625 the corner (1, 1) at z = 10 becomes about (3.25, 5.77, 10).
    const float halfHeight =
        std::tan(Mathf::Clamp(camera.FieldOfView, 1e-3f, 179.f) * Mathf::Deg2Rad * 0.5f);
    return {ndc.x * halfHeight * aspect * z, ndc.y * halfHeight * z, z};
}

// On a 540 by 960 screen, (270, 960) becomes (0, 1). Points off the screen are not clamped and
// fall outside -1..1.
Vector2 ScreenToNdc(Vector2 screen) {
    return {screen.x / static_cast<float>(g_screenWidth) * 2.f - 1.f,
            screen.y / static_cast<float>(g_screenHeight) * 2.f - 1.f};
}

}  // namespace

Ray Camera::ScreenPointToRay(Vector2 screen) const {
    const Vector2 ndc = ScreenToNdc(screen);
    const Transform& t = transform();
    const Quaternion rotation = t.Rotation();
    const Vector3 position = t.Position();
    Ray ray;
    ray.Origin = position + rotation * ViewPointAt(*this, ndc, NearClipPlane);
    if (Orthographic) {
        ray.Direction = rotation * Vector3(0.f, 0.f, 1.f);
    } else {
        // Taken at depth 1 instead of the near plane, so a near plane of 0 still gives a vector
        // that can be normalised.
        ray.Direction = glm::normalize(rotation * ViewPointAt(*this, ndc, 1.f));
    }
    return ray;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Vector4 view = ViewMatrix() * Vector4(world, 1.f);
    const Vector4 clip = ProjectionMatrix() * view;
    // A point in the camera's plane has no projection; keep it finite at the centre.
    const float w = std::abs(clip.w) < 1e-12f ? 1e-12f : clip.w;
    return {(clip.x / w + 1.f) * 0.5f, (clip.y / w + 1.f) * 0.5f, view.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Vector3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(g_screenWidth), v.y * static_cast<float>(g_screenHeight), v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Transform& t = transform();
    // Reverses WorldToScreenPoint, whose z is also camera depth. In perspective, z = 0 gives the
    // camera's position for every pixel.
    return t.Position() + t.Rotation() * ViewPointAt(*this, ScreenToNdc(Vector2(screen)), screen.z);
}

Camera* Camera::Main() {
    return World::HasCurrent() ? Main(World::Current()) : nullptr;
}

Camera* Camera::Main(const World& world) {
    auto& registry = Registry();
    auto it = registry.find(&world);
    if (it == registry.end()) return nullptr;
    Camera* found = nullptr;
    for (Camera* camera : it->second) {
        if (!camera->IsActiveAndEnabled() || !camera->gameObject().CompareTag("MainCamera"))
            continue;
        // The list is in Awake order, and an object activated late awakens late, so the lowest id
        // decides, not the place in the list.
        if (!found || camera->InstanceId() < found->InstanceId()) found = camera;
    }
    return found;
}

std::vector<Camera*> Camera::AllCameras(const World& world) {
    std::vector<Camera*> cameras;
    auto& registry = Registry();
    auto it = registry.find(&world);
    if (it == registry.end()) return cameras;
    for (Camera* camera : it->second) {
        if (camera->IsActiveAndEnabled()) cameras.push_back(camera);
    }
    std::sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
        if (a->Depth != b->Depth) return a->Depth < b->Depth;
        // std::sort is not stable; the id fixes the order of cameras with equal Depth from frame
        // to frame.
        return a->InstanceId() < b->InstanceId();
    });
    return cameras;
}

void Camera::SetScreenSize(int width, int height) {
    g_screenWidth = std::max(1, width);
    g_screenHeight = std::max(1, height);
}

int Camera::ScreenWidth() {
    return g_screenWidth;
}
int Camera::ScreenHeight() {
    return g_screenHeight;
}
