/*
 * Slides a block between two ends and plays the tweens for its appearance and landing. Activate
 * sets the path and enables updates; each OnUpdate then moves the local position by one Step until
 * Inactivate disables them. PredictPosition runs the same Step on a copy of the target, so its
 * forecast matches the real move for an equal delta time and turns nothing.
 */
#include "game/stacking/Block.h"

#include <glm/geometric.hpp>

#include "platform/tween/Tween.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace Tavrin {

using Platform::Vector3;

Vector3 Block::Activate(const Vector3& point1, const Vector3& point2, float speed,
                        std::function<void(float)> turningCallback) {
    m_pointA = m_target = point1;
    m_pointB = point2;
    m_turningCallback = std::move(turningCallback);
    m_speed = speed;
    // A zero speed must not reach the division; the duration is then 0.
    m_duration = speed != 0.f ? glm::distance(point1, point2) / speed : 0.f;
    SetEnabled(true);
    return point1;
}

void Block::Inactivate() {
    SetEnabled(false);
    Platform::Transform& t = GetTransform();
    Platform::Tween::Complete(t);
    Platform::Tween::PunchScale(t, Vector3(0.f, 0.1f, 0.f), 0.3f, 10, 1.f);
}

void Block::PlayScaleUp() {
    Platform::Transform& t = GetTransform();
    t.SetLocalScale(Vector3(0.f));
    Platform::Tween::Scale(t, m_scale, 0.3f).SetEase(Platform::Ease::OutBack);
}

void Block::PlayGenerate(int step) {
    Platform::Transform& t = GetTransform();
    t.SetLocalScale(m_scale);
    const Vector3 side = (step % 2 != 0) ? Vector3(0.f, 0.f, 5.f) : Vector3(5.f, 0.f, 0.f);
    t.SetPosition(t.Position() + side);
    // The block anchor sits at the world origin, so the deploy position is also a world one.
    Platform::Tween::Move(t, m_position, 0.5f).SetEase(Platform::Ease::OutQuad);
}

// Turns within 0.1 of the target and moves toward the other end in the same call, writing the new
// end back through `target`. From 0.35 away with maxDelta 0.3 the block stops 0.05 short, and the
// next call turns it there.
Vector3 Block::Step(const Vector3& position, Vector3& target, const Vector3& pointA, const Vector3& pointB,
                    float maxDelta, bool& turned) {
    turned = false;
    if (glm::distance(position, target) < 0.1f) {
        target = target == pointB ? pointA : pointB;
        turned = true;
    }
    const Vector3 toTarget = target - position;
    const float distance = glm::length(toTarget);
    if (distance <= maxDelta || distance == 0.f) return target;
    return position + toTarget / distance * maxDelta;
}

Vector3 Block::PredictPosition(float deltaTime) const {
    Vector3 target = m_target;
    bool turned = false;
    return Step(GetTransform().LocalPosition(), target, m_pointA, m_pointB, m_speed * deltaTime, turned);
}

void Block::OnUpdate() {
    Platform::Transform& t = GetTransform();
    bool turned = false;
    const Vector3 next = Step(t.LocalPosition(), m_target, m_pointA, m_pointB, m_speed * Platform::Time::DeltaTime(), turned);
    // The callback runs with the target already switched but the transform still at its old
    // position.
    if (turned && m_turningCallback) m_turningCallback(m_duration);
    t.SetLocalPosition(next);
}

}  // namespace Tavrin
