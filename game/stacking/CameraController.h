#pragma once
// Moves the play camera: one step up per floor, many steps at once for continue and fever, a
// pull-back at the end of a round to show the whole tower, and back to its start for a new round.
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace Platform {
class Camera;
class Object;
}  // namespace Platform

namespace Tavrin {

class CameraController : public Platform::Behaviour {
public:
    CameraController() : Platform::Behaviour(NONE) {}

    float m_duration = 1.5f;
    float m_heightDelta = 0.5f;
    Platform::Ref<Platform::Object> m_speedParticleSystem;
    float m_minZoomPosition = -5.f;   // not read by any operation
    float m_maxZoomPosition = -20.f;  // not read by any operation
    float m_zoomOutFactor = 0.4f;

    void OnCreate() override;

    void ResetCamera();
    void UpdatePosition(int step, float duration = 0.f);
    void UpdatePosition() { UpdatePosition(1, 0.f); }
    void ZoomOut(int score);
    void SetSpeedMode(bool speedMode);

    const Platform::Vector3& StartPosition() const { return m_startPos; }
    const Platform::Vector3& TargetPosition() const { return m_targetPos; }
    Platform::Camera* GetCamera() const;

private:
    Platform::Transform* m_transform = nullptr;
    Platform::Ref<Platform::Camera> m_camera;
    Platform::Vector3 m_startPos{0.f};
    Platform::Vector3 m_targetPos{0.f};
};

}  // namespace Tavrin
