/*
 * Moves the camera's transform by tweens, completing the running one before the next begins so
 * that two never compete for the position. m_targetPos accumulates the climb: UpdatePosition adds
 * to it and ResetCamera takes it back to m_startPos. Before OnCreate has run, the moving calls
 * return without effect.
 */
#include "game/stacking/CameraController.h"

#include "platform/core/Object.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"

namespace Tavrin {

using Platform::Vector3;

Platform::Camera* CameraController::GetCamera() const { return m_camera.Get(); }

void CameraController::OnCreate() {
    Behaviour::OnCreate();
    m_transform = &GetTransform();
    m_camera = GetObject().GetComponent<Platform::Camera>();
    m_startPos = m_transform->Position();
    m_targetPos = m_startPos;
    // Starts high so the first reset brings the camera down onto the tower.
    m_transform->SetPosition(m_startPos + Vector3(0.f, 20.f, 0.f));
}

void CameraController::ResetCamera() {
    if (!m_transform) return;
    Platform::Tween::Complete(*m_transform);
    Platform::Tween::Move(*m_transform, m_startPos, 1.f).SetEase(Platform::Ease::OutQuad).OnComplete([this] {
        m_transform->SetPosition(m_startPos);
        m_targetPos = m_startPos;
    });
    SetSpeedMode(false);
}

void CameraController::UpdatePosition(int step, float duration) {
    if (!m_transform) return;
    // Counts from the target, not from where a tween has got to: three single steps at
    // m_heightDelta 0.5 add 1.5.
    m_targetPos += Vector3(0.f, static_cast<float>(step) * m_heightDelta, 0.f);
    Platform::Tween::Complete(*m_transform);
    Platform::Tween::Move(*m_transform, m_targetPos, duration > 0.f ? duration : m_duration)
        .SetEase(Platform::Ease::OutQuad);
}

void CameraController::ZoomOut(int score) {
    if (!m_transform) return;
    // With a factor of 0.4, a score of 50 pulls back 20 units. m_targetPos is untouched, so a
    // later UpdatePosition aims from the climbed height again.
    const Vector3 target = m_transform->Position() - m_transform->Forward() * (m_zoomOutFactor * static_cast<float>(score)) -
                           Vector3(0.f, 2.f, 0.f);
    Platform::Tween::Complete(*m_transform);
    Platform::Tween::Move(*m_transform, target, 3.f).SetEase(Platform::Ease::OutQuad);
}

void CameraController::SetSpeedMode(bool speedMode) {
    if (Platform::Object* effect = m_speedParticleSystem.Get()) effect->SetActive(speedMode);
}

}  // namespace Tavrin
