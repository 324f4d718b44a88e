// Euler decomposition in the z-x-y order of EulerToQuaternion.
#include "platform/Math.h"

#include <cmath>

namespace {
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.f);
    if (d < 0.f) d += 360.f;
    if (d >= 360.f - 1e-4f) d = 0.f;
    return d;
}
}  // namespace

Vector3 QuaternionToEuler(Quaternion q) {
    // Rotation matrix R = Ry * Rx * Rz; read the angles back from its entries.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // glm is column-major: m[col][row].
    const float sx = -m[2][1];  // R(1,2) = -sin(x)
    float x, y, z;
    if (std::fabs(sx) < 0.9999f) {
        x = std::asin(glm::clamp(sx, -1.f, 1.f));
        y = std::atan2(m[2][0], m[2][2]);  // R(0,2), R(2,2)
        z = std::atan2(m[0][1], m[1][1]);  // R(1,0), R(1,1)
    } else {
        // Gimbal lock: fold z into y.
        x = sx > 0.f ? 1.5707963f : -1.5707963f;
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.f;
    }
    return {Wrap360(x * Mathf::Rad2Deg), Wrap360(y * Mathf::Rad2Deg), Wrap360(z * Mathf::Rad2Deg)};
}
