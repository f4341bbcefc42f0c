/*
 * Blends position, scale and rotation towards a goal transform that is resolved again at each
 * step, so a goal that moves during the run is followed. The start is either another live
 * transform or the placement saved by RecordStart. Setting the start reference to null is what
 * selects the saved placement.
 */
#include "framework/tween/TransformTweener.h"

namespace Orvix::Tween {
namespace {

Platform::Transform* TransformOf(const Platform::Ref<Platform::Object>& object) {
    Platform::Object* o = object.Get();
    return o ? &o->GetTransform() : nullptr;
}

Platform::Ref<Platform::Object> RefTo(Platform::Transform* t) { return t ? Platform::Ref<Platform::Object>(&t->GetObject()) : nullptr; }

}  // namespace

Platform::Transform* TransformTweener::FromTransform() const { return TransformOf(m_fromTransform); }
Platform::Transform* TransformTweener::ToTransform() const { return TransformOf(m_toTransform); }
void TransformTweener::SetFromTransform(Platform::Transform* from) { m_fromTransform = RefTo(from); }
void TransformTweener::SetToTransform(Platform::Transform* to) { m_toTransform = RefTo(to); }

void TransformTweener::OnCreate() {
    Tweener::OnCreate();
    // Gives the fallback start a real placement before a run without a start transform can use it.
    RecordStart();
}

void TransformTweener::RecordStart() {
    Platform::Transform& t = CachedTransform();
    m_position = t.Position();
    m_rotation = t.Rotation();
    m_scale = t.LocalScale();
}

void TransformTweener::TransformTo(Platform::Transform* to, float duration) {
    if (duration > 0.f) m_duration = duration;
    // Has to come before ResetToBeginning, which samples at once and may already write to the
    // transform.
    RecordStart();
    m_fromTransform = nullptr;
    SetToTransform(to);
    ResetToBeginning();
    Play(true);
}

void TransformTweener::TransformTo(Platform::Transform* from, Platform::Transform* to, float duration) {
    if (duration > 0.f) m_duration = duration;
    SetFromTransform(from);
    SetToTransform(to);
    ResetToBeginning();
    Play(true);
}

TransformTweener* TransformTweener::Begin(Platform::Object& object, float duration, Platform::Transform* to) {
    return Begin(object, duration, nullptr, to);
}

TransformTweener* TransformTweener::Begin(Platform::Object& object, float duration, Platform::Transform* from,
                                          Platform::Transform* to) {
    TransformTweener* tweener = Tweener::Begin<TransformTweener>(object, duration);
    if (!tweener) return nullptr;
    tweener->SetFromTransform(from);
    tweener->SetToTransform(to);
    tweener->EndAtOnceWithoutDuration(duration);
    return tweener;
}

void TransformTweener::OnUpdate(float factor, bool isFinished) {
    Platform::Transform* to = ToTransform();
    // Without a living goal the object stays where it is, though the base class goes on counting
    // time.
    if (!to) return;
    Platform::Transform& t = CachedTransform();
    const Platform::Transform* from = FromTransform();
    // A start transform destroyed during the run also leads here, and the blend then continues
    // from the saved placement.
    const Platform::Vector3 fromPosition = from ? from->Position() : m_position;
    const Platform::Vector3 fromScale = from ? from->LocalScale() : m_scale;
    const Platform::Quaternion fromRotation = from ? from->Rotation() : m_rotation;
    t.SetPosition(fromPosition * (1.f - factor) + to->Position() * factor);
    t.SetLocalScale(fromScale * (1.f - factor) + to->LocalScale() * factor);
    t.SetRotation(glm::slerp(fromRotation, to->Rotation(), factor));
    // Looping steps never pass isFinished as true, so parenting waits for the last sample of a run
    // that ends, after the placement has been written.
    if (isFinished && m_parentWhenFinished) t.SetParent(to);
}

}  // namespace Orvix::Tween
