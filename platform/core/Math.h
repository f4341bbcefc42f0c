#pragma once
// The vector, rotation and colour types every layer shares. Single precision, as on phones.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace Platform {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;
using Color = glm::vec4;  // r, g, b, a in 0..1

// Euler angles in degrees, applied Z, then X, then Y (roll, pitch, yaw), so a rotation about Y
// turns the object's forward (+Z) towards +X.
Quaternion QuaternionFromEuler(const Vector3& degrees);
Vector3 EulerFromQuaternion(const Quaternion& rotation);

inline Quaternion IdentityRotation() { return Quaternion(1.f, 0.f, 0.f, 0.f); }

// The rotation that looks along `forward` with `up` kept as close to up as possible.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3(0.f, 1.f, 0.f));

inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float Clamp01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }

}  // namespace Platform
