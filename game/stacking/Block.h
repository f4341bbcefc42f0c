#pragma once
// The block that slides back and forth above the tower until the player drops it.
#include <functional>

#include "game/stacking/Entity.h"

namespace Tavrin {

class Block : public Entity {
public:
    Block() : Entity(UPDATE) {}

    // Starts sliding from wherever the block is toward point1, then back and forth between the
    // two ends; `turningCallback` gets Duration at every turn. Returns point1.
    Platform::Vector3 Activate(const Platform::Vector3& point1, const Platform::Vector3& point2, float speed,
                               std::function<void(float)> turningCallback);
    // Stops the sliding and plays the landing punch.
    void Inactivate();
    // Grows from nothing to the deploy scale.
    void PlayScaleUp();
    // Flies in from the side (z when `step` is odd, x when even) to the deploy position.
    void PlayGenerate(int step);

    float Duration() const { return m_duration; }
    float Speed() const { return m_speed; }
    const Platform::Vector3& Target() const { return m_target; }

    // Where one sliding step of `deltaTime` would put the block, without moving it.
    Platform::Vector3 PredictPosition(float deltaTime) const;

    void OnUpdate() override;

private:
    // One sliding step: the turn test comes before the move, so the block reaches an end in one
    // frame and turns on the next.
    static Platform::Vector3 Step(const Platform::Vector3& position, Platform::Vector3& target,
                                  const Platform::Vector3& pointA, const Platform::Vector3& pointB, float maxDelta,
                                  bool& turned);

    Platform::Vector3 m_pointA{0.f};
    Platform::Vector3 m_pointB{0.f};
    Platform::Vector3 m_target{0.f};
    std::function<void(float)> m_turningCallback;
    float m_duration = 0.f;
    float m_speed = 0.f;
};

}  // namespace Tavrin
