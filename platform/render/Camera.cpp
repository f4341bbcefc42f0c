#include "platform/render/Camera.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/render/RenderSystem.h"

namespace Platform {

namespace {

// The camera's placement without scale: a camera's picture does not stretch with its object.
Matrix4 RigidWorld(const Transform& t) {
    Matrix4 m = glm::mat4_cast(t.Rotation());
    m[3] = Vector4(t.Position(), 1.f);
    return m;
}

}  // namespace

// "UI" is layer 5 from the start (Layers), so the default mask can leave it out without a lookup.
Camera::Camera() : Component(NONE), m_cullingMask(ALL_LAYERS & ~(1u << 5)) {}

Camera::~Camera() {
    if (m_registered && Engine::HasCurrent()) {
        if (auto* system = Engine::Current().FindSystem<RenderSystem>()) system->Unregister(*this);
    }
}

Camera* Camera::Main() {
    if (!Engine::HasCurrent()) return nullptr;
    auto* system = Engine::Current().FindSystem<RenderSystem>();
    return system ? system->MainCamera() : nullptr;
}

void Camera::SetAsMain() { Engine::Current().System<RenderSystem>().SetMainCamera(this); }

void Camera::OnEnable() {
    Component::OnEnable();
    Engine::Current().System<RenderSystem>().Register(*this);
    m_registered = true;
}

void Camera::OnDisable() {
    Component::OnDisable();
    if (auto* system = Engine::Current().FindSystem<RenderSystem>()) system->Unregister(*this);
    m_registered = false;
}

int Camera::PixelWidth() const {
    return std::max(1, static_cast<int>(m_rect.z * static_cast<float>(Engine::Current().ScreenWidth()) + 0.5f));
}

int Camera::PixelHeight() const {
    return std::max(1, static_cast<int>(m_rect.w * static_cast<float>(Engine::Current().ScreenHeight()) + 0.5f));
}

float Camera::Aspect() const { return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight()); }

Matrix4 Camera::ViewMatrix() const {
    // GL looks down -z; our cameras look along their +z with +x on the right, so the view
    // mirrors z. Faces wound counter-clockwise seen from outside therefore reach the screen
    // clockwise, which the GL side accounts for.
    const Matrix4 flip = glm::scale(Matrix4(1.f), Vector3(1.f, 1.f, -1.f));
    return flip * glm::inverse(RigidWorld(GetTransform()));
}

Matrix4 Camera::ProjectionMatrix() const {
    if (m_orthographic) {
        const float h = m_orthoSize, w = m_orthoSize * Aspect();
        return glm::ortho(-w, w, -h, h, m_near, m_far);
    }
    return glm::perspective(glm::radians(m_fieldOfView), Aspect(), m_near, m_far);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector4 clip = ViewProjectionMatrix() * Vector4(world, 1.f);
    const float distance = glm::dot(world - GetTransform().Position(), GetTransform().Forward());
    if (clip.w == 0.f) return Vector3(0.5f, 0.5f, distance);
    const Vector3 ndc = Vector3(clip) / clip.w;
    return Vector3(ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, distance);
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    const Ray ray = ViewportPointToRay(Vector2(viewport));
    if (m_orthographic) return ray.origin + ray.direction * viewport.z;
    // z is a distance along the camera's forward, not along the ray.
    const float along = glm::dot(ray.direction, GetTransform().Forward());
    return ray.origin + ray.direction * (along != 0.f ? viewport.z / along : viewport.z);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector3 v = WorldToViewportPoint(world);
    const float sw = static_cast<float>(Engine::Current().ScreenWidth());
    const float sh = static_cast<float>(Engine::Current().ScreenHeight());
    return Vector3((m_rect.x + v.x * m_rect.z) * sw, (m_rect.y + v.y * m_rect.w) * sh, v.z);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    const float sw = static_cast<float>(Engine::Current().ScreenWidth());
    const float sh = static_cast<float>(Engine::Current().ScreenHeight());
    const Vector3 viewport((screen.x / sw - m_rect.x) / m_rect.z, (screen.y / sh - m_rect.y) / m_rect.w, screen.z);
    return ViewportToWorldPoint(viewport);
}

Ray Camera::ViewportPointToRay(const Vector2& viewport) const {
    const Matrix4 inverse = glm::inverse(ViewProjectionMatrix());
    const Vector2 ndc = viewport * 2.f - 1.f;
    Vector4 nearPoint = inverse * Vector4(ndc, -1.f, 1.f);
    Vector4 farPoint = inverse * Vector4(ndc, 1.f, 1.f);
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    Ray ray;
    ray.direction = glm::normalize(Vector3(farPoint - nearPoint));
    // Start on the camera's plane so distances along the ray match distances in front of it.
    if (m_orthographic) {
        ray.origin = Vector3(nearPoint) - ray.direction * m_near;
    } else {
        ray.origin = GetTransform().Position();
    }
    return ray;
}

Ray Camera::ScreenPointToRay(const Vector2& screen) const {
    const float sw = static_cast<float>(Engine::Current().ScreenWidth());
    const float sh = static_cast<float>(Engine::Current().ScreenHeight());
    return ViewportPointToRay(Vector2((screen.x / sw - m_rect.x) / m_rect.z, (screen.y / sh - m_rect.y) / m_rect.w));
}

}  // namespace Platform
