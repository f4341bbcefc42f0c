/*
 * Converts between Euler angles in degrees, quaternions and look directions with glm. Both Euler
 * functions rest on the same product, qy * qx * qz, so a change of order in one means deriving the
 * matrix terms of the other again.
 */
#include "platform/core/Math.h"

#include <cmath>

namespace Platform {

Quaternion QuaternionFromEuler(const Vector3& degrees) {
    const Vector3 r = glm::radians(degrees);
    const Quaternion qx = glm::angleAxis(r.x, Vector3(1.f, 0.f, 0.f));
    const Quaternion qy = glm::angleAxis(r.y, Vector3(0.f, 1.f, 0.f));
    const Quaternion qz = glm::angleAxis(r.z, Vector3(0.f, 0.f, 1.f));
    return glm::normalize(qy * qx * qz);
}

Vector3 EulerFromQuaternion(const Quaternion& q) {
    // Inverse of qy * qx * qz: the rotation matrix's Y-row gives pitch directly.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]
    const float sinX = -m[2][1];
    float x, y, z;
    // The atan2 pairs below share a factor cos(x) that fades out near 90 degrees; 0.9999 switches
    // over at about 89.2.
    if (std::fabs(sinX) < 0.9999f) {
        x = std::asin(sinX);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: yaw and roll share one axis; put it all in yaw.
        x = sinX > 0.f ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.f;
    }
    Vector3 degrees = glm::degrees(Vector3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        // Maps into 0 up to 360: -90 becomes 270, and a tiny negative whose sum rounds to 360 is
        // brought to 0 by the next test.
        if (degrees[i] < 0.f) degrees[i] += 360.f;
        if (degrees[i] >= 360.f) degrees[i] -= 360.f;
    }
    return degrees;
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    if (glm::length(forward) < 1e-6f) return IdentityRotation();
    const Vector3 f = glm::normalize(forward);
    Vector3 r = glm::cross(up, f);
    // With the default up, looking straight up or down leaves no cross product, so X serves as
    // right.
    if (glm::length(r) < 1e-6f) r = Vector3(1.f, 0.f, 0.f);
    r = glm::normalize(r);
    const Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

}  // namespace Platform
