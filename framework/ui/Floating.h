#pragma once
// A label that appears at a point of the game world, follows it, plays its tweens and ends by
// itself after a lifetime; its driver (FloatingDriver) collects and reuses it. The followed point
// is a world point projected onto the UI each frame after the frame's updates, or a UI point
// as it stands when the label is not world-anchored. A label whose point leaves the screen (or
// goes behind the camera) is hidden until it comes back.
#include <cstdint>
#include <vector>

#include "framework/tween/Tweener.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace Platform {
class Graphic;
}

namespace Orvix::UI {

class Floating : public Platform::Behaviour {
public:
    bool m_autoDisappear = true;
    float m_duration = 0.f;  // lifetime from activation; 0: until released
    bool m_autoPlayTweener = true;
    bool m_worldAnchored = true;
    bool m_hideOffScreen = true;

    bool IsValid() const { return m_isValid; }
    bool IsShown() const { return m_shown; }
    const Platform::Vector3& Position() const { return m_position; }

    void Activate(const Platform::Vector3& position);
    void Activate() { Activate(Platform::Vector3(0.f)); }
    // Follows a moving object: the point is its position plus `offset`, read every frame.
    void Follow(Platform::Object& target, const Platform::Vector3& offset);
    // Marks it ended; its driver takes it back at the end of the frame.
    void Release() { m_isValid = false; }

    // Called when the driver takes every label back at once.
    virtual void ResetStatus() {}
    // Where to put the label for a followed point.
    virtual Platform::Vector3 CalcPosition(const Platform::Vector3& position) const;
    // The followed point's height, for ordering labels.
    virtual int32_t GetOrderValue() const { return static_cast<int32_t>(m_position.y); }
    virtual int32_t UpdateDepth(int32_t depth) { return depth + 10; }

    void OnCreate() override;
    void OnLateUpdate() override;
    void OnDestroy() override;

protected:
    // Moves the followed point (the offset from a followed object).
    void Nudge(const Platform::Vector3& delta);
    // Puts the label where its point is now on the UI, hidden when that is off screen.
    void Place();
    Platform::Transform& CachedTransform() { return *m_transform; }

private:
    void SetShown(bool shown);

    Platform::Vector3 m_position{0.f};
    Platform::Ref<Platform::Object> m_followed;
    Platform::Vector3 m_followOffset{0.f};
    bool m_following = false;
    float m_tweenDuration = 0.f;
    bool m_isValid = false;
    bool m_shown = true;
    Platform::Transform* m_transform = nullptr;
    std::vector<Tween::Tweener*> m_tweenerArray;
    std::vector<Platform::Graphic*> m_graphics;
};

}  // namespace Orvix::UI
