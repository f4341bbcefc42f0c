#pragma once
// The tween facility: moves, scales, rotations, jumps, punches, shakes, fades and plain values,
// sequences, loops, delays, eases by their standard names, callbacks, and kill / complete per
// target. Every call returns a TweenHandle (platform/tween/TweenHandle.h) to chain settings on.
//
//   Tween::LocalMoveY(t, 2.f, 0.5f).SetEase(Ease::OutBack);
//   Tween::Sequence().Append(Tween::Scale(t, 1.5f, 0.2f)).Append(Tween::Scale(t, 1.f, 0.3f))
//        .AppendCallback([this] { Ready(); });
//   Tween::Complete(transform);   // every tween on it jumps to its end, callbacks run once
//
// Start values are read when a tween starts (after its delay, or at its place in a sequence),
// so a tween appended after another continues from where that one ends.
//
// Targets. A transform tween's target is the transform; it stops silently once the object is
// destroyed. Other modules add their own one-line helpers over `To`, naming the component as
// the target so Kill / Complete find it and its destruction stops the tween, e.g. in platform/ui:
//
//   TweenHandle Fade(AlphaGroup& g, float alpha, float duration) {
//       return Tween::To<float>(TweenTarget::Of(g), [&g] { return g.Alpha(); },
//                               [&g](float a) { g.SetAlpha(a); }, alpha, duration);
//   }
//   // A material's named colour, alive as long as its renderer:
//   Tween::To<Color>(TweenTarget::Of(&material, renderer), [&m] { return m.GetColor("_Color"); },
//                    [&m](const Color& c) { m.SetColor("_Color", c); }, to, duration);
//
// Keep captures small (a pointer or two) so the callables fit std::function's inline buffer
// and making the tween does not allocate.
#include <functional>
#include <utility>

#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"
#include "platform/tween/TweenHandle.h"
#include "platform/tween/TweenManager.h"

namespace Platform::Tween {

TweenManager& Manager();

// Positions: world (Move) and local (LocalMove), all three axes or one.
TweenHandle Move(Transform& t, const Vector3& to, float duration);
TweenHandle MoveX(Transform& t, float to, float duration);
TweenHandle MoveY(Transform& t, float to, float duration);
TweenHandle MoveZ(Transform& t, float to, float duration);
TweenHandle LocalMove(Transform& t, const Vector3& to, float duration);
TweenHandle LocalMoveX(Transform& t, float to, float duration);
TweenHandle LocalMoveY(Transform& t, float to, float duration);
TweenHandle LocalMoveZ(Transform& t, float to, float duration);

// Local scale.
TweenHandle Scale(Transform& t, const Vector3& to, float duration);
TweenHandle Scale(Transform& t, float uniform, float duration);
TweenHandle ScaleX(Transform& t, float to, float duration);
TweenHandle ScaleY(Transform& t, float to, float duration);
TweenHandle ScaleZ(Transform& t, float to, float duration);

// Rotations to Euler angles in degrees; FastBeyond360 turns each angle the whole way.
TweenHandle LocalRotate(Transform& t, const Vector3& euler, float duration, RotateMode mode = RotateMode::Fast);
TweenHandle Rotate(Transform& t, const Vector3& euler, float duration, RotateMode mode = RotateMode::Fast);

// Moves to `to` in `jumps` hops of `power` height; it lands exactly on `to`.
TweenHandle Jump(Transform& t, const Vector3& to, float power, int jumps, float duration);
TweenHandle LocalJump(Transform& t, const Vector3& to, float power, int jumps, float duration);

// Punches swing towards `punch` and back `vibrato` times, returning exactly to the start value
// (local position, local scale, local rotation in degrees). Linear unless eased otherwise.
TweenHandle PunchPosition(Transform& t, const Vector3& punch, float duration, int vibrato = 10, float elasticity = 1.f);
TweenHandle PunchScale(Transform& t, const Vector3& punch, float duration, int vibrato = 10, float elasticity = 1.f);
TweenHandle PunchRotation(Transform& t, const Vector3& punch, float duration, int vibrato = 10, float elasticity = 1.f);

// Shakes move between `vibrato` random offsets of up to `strength` and return to the start
// value; `randomness` (degrees) is how far each move strays from straight back. Linear.
TweenHandle ShakePosition(Transform& t, float duration, const Vector3& strength, int vibrato = 10,
                          float randomness = 90.f, bool fadeOut = true);
TweenHandle ShakePosition(Transform& t, float duration, float strength = 1.f, int vibrato = 10,
                          float randomness = 90.f, bool fadeOut = true);
TweenHandle ShakeScale(Transform& t, float duration, const Vector3& strength, int vibrato = 10,
                       float randomness = 90.f, bool fadeOut = true);
TweenHandle ShakeScale(Transform& t, float duration, float strength = 1.f, int vibrato = 10,
                       float randomness = 90.f, bool fadeOut = true);
TweenHandle ShakeRotation(Transform& t, float duration, const Vector3& strength, int vibrato = 10,
                          float randomness = 90.f, bool fadeOut = true);

SequenceHandle Sequence();
// Runs `callback` after `delay` seconds.
TweenHandle DelayedCall(float delay, std::function<void()> callback, TweenClock clock = TweenClock::Game);

// Kill or complete every tween of a target (nested ones end their whole sequence); returns how many.
int Kill(const Transform& t, bool complete = false);
int Kill(const Component& c, bool complete = false);
int Kill(const void* targetId, bool complete = false);
inline int Complete(const Transform& t) { return Kill(t, true); }
inline int Complete(const Component& c) { return Kill(c, true); }
inline int Complete(const void* targetId) { return Kill(targetId, true); }
bool IsTweening(const void* targetId);

// In a routine: `co_await Tween::WaitFor(handle);` resumes on the first frame after the tween
// has ended or been killed (routines resume before tweens advance within a frame).
inline auto WaitFor(TweenHandle tween) {
    return WaitUntil([tween] { return !tween.IsActive(); });
}

// --- values through a getter and a setter: float, Vector2, Vector3, Vector4 / Color ---

namespace Detail {
inline Vector4 Pack(float v) { return Vector4(v, 0.f, 0.f, 0.f); }
inline Vector4 Pack(const Vector2& v) { return Vector4(v, 0.f, 0.f); }
inline Vector4 Pack(const Vector3& v) { return Vector4(v, 0.f); }
inline Vector4 Pack(const Vector4& v) { return v; }
template <class T> T Unpack(const Vector4& v);
template <> inline float Unpack<float>(const Vector4& v) { return v.x; }
template <> inline Vector2 Unpack<Vector2>(const Vector4& v) { return Vector2(v.x, v.y); }
template <> inline Vector3 Unpack<Vector3>(const Vector4& v) { return Vector3(v.x, v.y, v.z); }
template <> inline Vector4 Unpack<Vector4>(const Vector4& v) { return v; }
TweenHandle MakeValue(const TweenTarget& target, std::function<Vector4()> get,
                      std::function<void(const Vector4&)> set, const Vector4& to, float duration);
}  // namespace Detail

// From the getter's value (read when the tween starts) to `to`.
template <class T, class Get, class Set>
TweenHandle To(const TweenTarget& target, Get get, Set set, const T& to, float duration) {
    return Detail::MakeValue(
        target, [get = std::move(get)]() { return Detail::Pack(static_cast<T>(get())); },
        [set = std::move(set)](const Vector4& v) { set(Detail::Unpack<T>(v)); }, Detail::Pack(to), duration);
}

// From `from` to `to`, handing each value to `onValue`; no target unless SetTarget names one.
template <class T, class F>
TweenHandle Value(const T& from, const T& to, float duration, F onValue) {
    const Vector4 start = Detail::Pack(from);
    return Detail::MakeValue(
        TweenTarget::None(), [start]() { return start; },
        [onValue = std::move(onValue)](const Vector4& v) { onValue(Detail::Unpack<T>(v)); }, Detail::Pack(to), duration);
}

}  // namespace Platform::Tween
