#pragma once
// The few tween shapes the stacking play uses, named once so every caller eases the same way.
#include <functional>

#include "platform/core/Math.h"

namespace Platform {
class Transform;
}

namespace Tavrin::Tweens {

enum class Ease { Linear, OutQuad, InQuad, OutBack, InBack, OutBounce };
using Done = std::function<void()>;

// Every tween running on the transform jumps to its end (callbacks run) and stops.
void Complete(Platform::Transform& target);
// Every tween running on the transform stops where it is.
void Kill(Platform::Transform& target);

// Each ends by setting the exact end value.
void LocalMove(Platform::Transform& target, const Platform::Vector3& to, float duration, Ease ease = Ease::OutQuad,
               Done done = {});
void Move(Platform::Transform& target, const Platform::Vector3& toWorld, float duration, Ease ease = Ease::OutQuad,
          Done done = {});
void MoveY(Platform::Transform& target, float toWorldY, float duration, Ease ease = Ease::OutQuad, Done done = {});
void LocalScale(Platform::Transform& target, const Platform::Vector3& to, float duration, Ease ease = Ease::OutQuad,
                Done done = {});
void PunchScale(Platform::Transform& target, const Platform::Vector3& punch, float duration, int vibrato, float elasticity);

// A jump kept by its owner so it can be stopped on its own.
class JumpHandle {
public:
    JumpHandle() = default;
    bool IsRunning() const;
    void Kill();

private:
    friend JumpHandle Jump(Platform::Transform&, const Platform::Vector3&, float, int, float);
    uint32_t m_id = 0;
};
JumpHandle Jump(Platform::Transform& target, const Platform::Vector3& toWorld, float jumpPower, int jumps, float duration);

}  // namespace Tavrin::Tweens
