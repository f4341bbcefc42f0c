#include "framework/ui/Floating.h"

#include "framework/ui/FloatingManager.h"
#include "platform/core/Time.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace Orvix::UI {

void Floating::OnCreate() {
    Behaviour::OnCreate();
    m_transform = &GetTransform();
    m_tweenerArray.clear();
    GetObject().GetComponentsInChildren(m_tweenerArray, true);
    m_graphics.clear();
    GetObject().GetComponentsInChildren(m_graphics, true);
}

void Floating::OnDestroy() {
    Behaviour::OnDestroy();
    m_tweenerArray.clear();
    m_graphics.clear();
}

void Floating::Activate(const Platform::Vector3& position) {
    m_isValid = true;
    m_following = false;
    m_followed.Reset();
    m_position = position;
    if (!m_transform) m_transform = &GetTransform();
    // A new label's rectangle is laid out before it is placed, or its first layout would put it
    // at its anchors for a frame.
    if (auto* rect = GetObject().GetComponent<Platform::RectTransform>()) rect->LayoutNow();
    Place();
    if (m_autoPlayTweener) {
        for (Tween::Tweener* tweener : m_tweenerArray) {
            tweener->ResetToBeginning();
            tweener->PlayForward();
        }
        m_tweenDuration = m_duration;
    }
}

void Floating::Follow(Platform::Object& target, const Platform::Vector3& offset) {
    m_followed = &target;
    m_followOffset = offset;
    m_following = true;
    m_position = target.GetTransform().Position() + offset;
    Place();
}

void Floating::Nudge(const Platform::Vector3& delta) {
    if (m_following) m_followOffset += delta;
    m_position += delta;
}

Platform::Vector3 Floating::CalcPosition(const Platform::Vector3& position) const {
    return m_worldAnchored ? FloatingManager::WorldToScreenPosition(position) : position;
}

void Floating::OnLateUpdate() {
    Behaviour::OnLateUpdate();
    if (!m_isValid) return;
    Place();
    if (m_autoDisappear && m_tweenDuration > 0.f) {
        m_tweenDuration -= Platform::Time::DeltaTime();
        if (m_tweenDuration <= 0.f) {
            m_tweenDuration = 0.f;
            Release();
        }
    }
}

void Floating::Place() {
    if (m_following) {
        // A followed object that is gone leaves the label where it last was, to end as usual.
        if (const Platform::Object* target = m_followed.Get()) m_position = target->GetTransform().Position() + m_followOffset;
    }
    const Platform::Vector3 placed = CalcPosition(m_position);
    m_transform->SetPosition(placed);
    if (m_hideOffScreen) {
        SetShown(m_worldAnchored ? FloatingManager::IsVisible(m_position) : FloatingManager::IsInUICamera(placed));
    }
}

void Floating::SetShown(bool shown) {
    if (shown == m_shown) return;
    m_shown = shown;
    // The graphics rather than the object: a hidden label keeps running its own late step, so
    // it notices when its point comes back on screen and still ends on time.
    for (Platform::Graphic* graphic : m_graphics) graphic->SetEnabled(shown);
}

}  // namespace Orvix::UI
