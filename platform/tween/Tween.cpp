/*
 * Turns each tween call into a slot in the engine's TweenManager. The makers create a slot for a
 * kind, target and duration, fill in what that kind needs, and return a handle made of the slot's
 * index and generation. No start value is read here, as that waits until the tween starts.
 * Creating needs a current engine, whereas Kill and IsTweening get the manager through a pointer
 * that may be null.
 */
#include "platform/tween/Tween.h"

#include "platform/core/Engine.h"
#include "platform/core/Object.h"

namespace Platform::Tween {
namespace {

// Every transform tween is made here. `axes` tells which components of `to` are meant; the
// single-axis helpers fill the others with zeros.
TweenHandle Make(TweenKind kind, Transform& t, const Vector3& to, float duration, uint8_t axes = AXIS_ALL) {
    TweenManager& manager = Manager();
    const uint32_t index = manager.Create(kind, TweenTarget::Of(t), duration);
    TweenSlot& s = manager.Slot(index);
    s.end = Vector4(to, 0.f);
    s.axes = axes;
    return TweenHandle(index, s.generation);
}

// The angles are stored as given, in degrees, with the mode beside them; nothing is converted to a
// rotation at this point.
TweenHandle MakeRotate(TweenKind kind, Transform& t, const Vector3& euler, float duration, RotateMode mode) {
    TweenHandle h = Make(kind, t, euler, duration);
    Manager().Slot(h.Index()).rotateMode = mode;
    return h;
}

// Jumps use the slot's general fields: `param` holds the hop height and `count` the number of
// hops.
TweenHandle MakeJump(TweenKind kind, Transform& t, const Vector3& to, float power, int jumps, float duration) {
    TweenHandle h = Make(kind, t, to, duration);
    TweenSlot& s = Manager().Slot(h.Index());
    s.param = power;
    // At least one hop: 0 or -2 becomes 1.
    s.count = jumps < 1 ? 1 : jumps;
    return h;
}

// Shared by punches and shakes. `param` means elasticity for a punch and randomness in degrees for
// a shake, so it can only be read together with the kind. The end value stays zero because these
// motions return to their start; their size is in `amount`.
TweenHandle MakeWobble(TweenKind kind, Transform& t, const Vector3& amount, float duration, int vibrato, float param,
                       bool fadeOut) {
    TweenHandle h = Make(kind, t, Vector3(0.f), duration);
    TweenSlot& s = Manager().Slot(h.Index());
    s.amount = Vector4(amount, 0.f);
    s.count = vibrato < 1 ? 1 : vibrato;
    s.param = param;
    s.fadeOut = fadeOut;
    // Has to follow Make to replace the ease a new tween starts with; SetEase on the returned
    // handle can still change it.
    s.ease = Ease::Linear;  // the curve itself is the motion
    // Depends on the generation alone, not on a random source, so a tween with the same generation
    // gets the same seed again.
    s.seed = s.generation * 2654435761u;
    return h;
}

}  // namespace

// For callers that need a manager to exist. Inside this namespace it is a different function from
// TweenInternal::Manager, whose result is tested for null below.
TweenManager& Manager() { return Engine::Current().System<TweenManager>(); }

TweenHandle Move(Transform& t, const Vector3& to, float d) { return Make(TweenKind::Position, t, to, d); }
// The zeros are fillers, not goals: the axis mask limits the move to x, so y and z stay free for
// other tweens.
TweenHandle MoveX(Transform& t, float to, float d) { return Make(TweenKind::Position, t, Vector3(to, 0.f, 0.f), d, AXIS_X); }
TweenHandle MoveY(Transform& t, float to, float d) { return Make(TweenKind::Position, t, Vector3(0.f, to, 0.f), d, AXIS_Y); }
TweenHandle MoveZ(Transform& t, float to, float d) { return Make(TweenKind::Position, t, Vector3(0.f, 0.f, to), d, AXIS_Z); }
TweenHandle LocalMove(Transform& t, const Vector3& to, float d) { return Make(TweenKind::LocalPosition, t, to, d); }
TweenHandle LocalMoveX(Transform& t, float to, float d) {
    return Make(TweenKind::LocalPosition, t, Vector3(to, 0.f, 0.f), d, AXIS_X);
}
TweenHandle LocalMoveY(Transform& t, float to, float d) {
    return Make(TweenKind::LocalPosition, t, Vector3(0.f, to, 0.f), d, AXIS_Y);
}
TweenHandle LocalMoveZ(Transform& t, float to, float d) {
    return Make(TweenKind::LocalPosition, t, Vector3(0.f, 0.f, to), d, AXIS_Z);
}

TweenHandle Scale(Transform& t, const Vector3& to, float d) { return Make(TweenKind::LocalScale, t, to, d); }
// One number for all three axes: 1.5 becomes (1.5, 1.5, 1.5).
TweenHandle Scale(Transform& t, float uniform, float d) { return Make(TweenKind::LocalScale, t, Vector3(uniform), d); }
TweenHandle ScaleX(Transform& t, float to, float d) { return Make(TweenKind::LocalScale, t, Vector3(to, 0.f, 0.f), d, AXIS_X); }
TweenHandle ScaleY(Transform& t, float to, float d) { return Make(TweenKind::LocalScale, t, Vector3(0.f, to, 0.f), d, AXIS_Y); }
TweenHandle ScaleZ(Transform& t, float to, float d) { return Make(TweenKind::LocalScale, t, Vector3(0.f, 0.f, to), d, AXIS_Z); }

TweenHandle LocalRotate(Transform& t, const Vector3& euler, float d, RotateMode mode) {
    return MakeRotate(TweenKind::LocalRotation, t, euler, d, mode);
}
TweenHandle Rotate(Transform& t, const Vector3& euler, float d, RotateMode mode) {
    return MakeRotate(TweenKind::Rotation, t, euler, d, mode);
}

TweenHandle Jump(Transform& t, const Vector3& to, float power, int jumps, float d) {
    return MakeJump(TweenKind::Jump, t, to, power, jumps, d);
}
TweenHandle LocalJump(Transform& t, const Vector3& to, float power, int jumps, float d) {
    return MakeJump(TweenKind::LocalJump, t, to, power, jumps, d);
}

// Punches always pass true for fading out; only shakes leave that choice to the caller.
TweenHandle PunchPosition(Transform& t, const Vector3& punch, float d, int vibrato, float elasticity) {
    return MakeWobble(TweenKind::PunchPosition, t, punch, d, vibrato, elasticity, true);
}
TweenHandle PunchScale(Transform& t, const Vector3& punch, float d, int vibrato, float elasticity) {
    return MakeWobble(TweenKind::PunchScale, t, punch, d, vibrato, elasticity, true);
}
TweenHandle PunchRotation(Transform& t, const Vector3& punch, float d, int vibrato, float elasticity) {
    return MakeWobble(TweenKind::PunchRotation, t, punch, d, vibrato, elasticity, true);
}

TweenHandle ShakePosition(Transform& t, float d, const Vector3& strength, int vibrato, float randomness, bool fadeOut) {
    return MakeWobble(TweenKind::ShakePosition, t, strength, d, vibrato, randomness, fadeOut);
}
// Duration comes before strength here, while punches take the amount first. Both are floats in
// this overload, so swapped arguments still compile.
TweenHandle ShakePosition(Transform& t, float d, float strength, int vibrato, float randomness, bool fadeOut) {
    return ShakePosition(t, d, Vector3(strength), vibrato, randomness, fadeOut);
}
TweenHandle ShakeScale(Transform& t, float d, const Vector3& strength, int vibrato, float randomness, bool fadeOut) {
    return MakeWobble(TweenKind::ShakeScale, t, strength, d, vibrato, randomness, fadeOut);
}
TweenHandle ShakeScale(Transform& t, float d, float strength, int vibrato, float randomness, bool fadeOut) {
    return ShakeScale(t, d, Vector3(strength), vibrato, randomness, fadeOut);
}
TweenHandle ShakeRotation(Transform& t, float d, const Vector3& strength, int vibrato, float randomness, bool fadeOut) {
    return MakeWobble(TweenKind::ShakeRotation, t, strength, d, vibrato, randomness, fadeOut);
}

// Created without a target and with zero duration. A Kill by target can still end it through a
// tween nested in it.
SequenceHandle Sequence() {
    TweenManager& manager = Manager();
    const uint32_t index = manager.Create(TweenKind::Sequence, TweenTarget::None(), 0.f);
    return SequenceHandle(index, manager.Slot(index).generation);
}

// A tween of zero duration whose delay does all the waiting and whose completion is the callback.
// It has no target, so keep the handle if the call may have to be stopped.
TweenHandle DelayedCall(float delay, std::function<void()> callback, TweenClock clock) {
    TweenManager& manager = Manager();
    const uint32_t index = manager.Create(TweenKind::Callback, TweenTarget::None(), 0.f);
    TweenSlot& s = manager.Slot(index);
    // Negative delays become 0, and so does NaN, because its comparison is false.
    s.delay = delay > 0.f ? delay : 0.f;
    s.clock = clock;
    s.onComplete = std::move(callback);
    return TweenHandle(index, s.generation);
}

// Targets are identified by address, so both reference overloads only hand theirs on.
int Kill(const Transform& t, bool complete) { return Kill(static_cast<const void*>(&t), complete); }
int Kill(const Component& c, bool complete) { return Kill(static_cast<const void*>(&c), complete); }
int Kill(const void* targetId, bool complete) {
    TweenManager* manager = TweenInternal::Manager();
    // Without a manager there is nothing to end, so the count is 0 rather than an error.
    return manager ? manager->Kill(targetId, complete) : 0;
}

bool IsTweening(const void* targetId) {
    TweenManager* manager = TweenInternal::Manager();
    return manager && manager->IsTweening(targetId);
}

namespace Detail {
// Every value type travels as a Vector4, so one tween kind serves them all. The templates in the
// header pack and unpack around it: a float 3 arrives as (3, 0, 0, 0), and its setter is given x
// alone. `get` is stored, not called, so the start is whatever it returns when the tween begins.
TweenHandle MakeValue(const TweenTarget& target, std::function<Vector4()> get, std::function<void(const Vector4&)> set,
                      const Vector4& to, float duration) {
    TweenManager& manager = Manager();
    const uint32_t index = manager.Create(TweenKind::Value, target, duration);
    TweenSlot& s = manager.Slot(index);
    s.get = std::move(get);
    s.set = std::move(set);
    s.end = to;
    return TweenHandle(index, s.generation);
}
}  // namespace Detail

}  // namespace Platform::Tween
