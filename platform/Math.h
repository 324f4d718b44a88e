// Vector, quaternion, colour and ray types of the engine layer, on glm.
// Conventions: left-handed, +y up, +z forward, angles in degrees, Euler order z-x-y.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

// Linear RGBA in 0..1; r, g, b, a name the channels.
using Color = glm::vec4;

namespace Colors {
inline constexpr Color White{1.f, 1.f, 1.f, 1.f};
inline constexpr Color Black{0.f, 0.f, 0.f, 1.f};
inline constexpr Color Clear{0.f, 0.f, 0.f, 0.f};
inline constexpr Color Red{1.f, 0.f, 0.f, 1.f};
inline constexpr Color Green{0.f, 1.f, 0.f, 1.f};
inline constexpr Color Blue{0.f, 0.f, 1.f, 1.f};
inline constexpr Color Yellow{1.f, 0.92f, 0.016f, 1.f};
}  // namespace Colors

// A half-line: origin and a direction (normalised by whoever builds it).
struct Ray {
    Vector3 Origin{0.f};
    Vector3 Direction{0.f, 0.f, 1.f};

    Vector3 GetPoint(float distance) const { return Origin + Direction * distance; }
};

// An axis-aligned box given by centre and half extents.
struct Bounds {
    Vector3 Center{0.f};
    Vector3 Extents{0.f};

    Vector3 Min() const { return Center - Extents; }
    Vector3 Max() const { return Center + Extents; }
    Vector3 Size() const { return Extents * 2.f; }
};

// A screen or canvas rectangle: x, y of the lower-left corner, width, height.
struct Rect {
    float X = 0.f;
    float Y = 0.f;
    float Width = 0.f;
    float Height = 0.f;

    bool Contains(Vector2 p) const {
        return p.x >= X && p.x <= X + Width && p.y >= Y && p.y <= Y + Height;
    }
    Vector2 Center() const { return {X + Width * 0.5f, Y + Height * 0.5f}; }
};

namespace Mathf {
inline constexpr float Deg2Rad = 0.017453292519943295f;
inline constexpr float Rad2Deg = 57.29577951308232f;
inline float Clamp01(float v) {
    return v < 0.f ? 0.f : (v > 1.f ? 1.f : v);
}
inline float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float InverseLerp(float a, float b, float v) {
    return a == b ? 0.f : Clamp01((v - a) / (b - a));
}
}  // namespace Mathf

// Rotation from Euler angles in degrees, applied z first, then x, then y.
inline Quaternion EulerToQuaternion(Vector3 degrees) {
    const Vector3 r = degrees * Mathf::Deg2Rad;
    const Quaternion qx = glm::angleAxis(r.x, Vector3(1.f, 0.f, 0.f));
    const Quaternion qy = glm::angleAxis(r.y, Vector3(0.f, 1.f, 0.f));
    const Quaternion qz = glm::angleAxis(r.z, Vector3(0.f, 0.f, 1.f));
    return qy * qx * qz;
}

// Euler angles in degrees (each in 0..360) of a rotation, inverse of EulerToQuaternion.
Vector3 QuaternionToEuler(Quaternion q);
