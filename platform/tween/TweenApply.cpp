// What each kind of tween reads when it starts and writes at every step.
#include <cmath>
#include <cstdint>

#include "platform/core/Object.h"
#include "platform/tween/TweenCurves.h"
#include "platform/tween/TweenManager.h"

namespace Platform {
namespace {

// Transform tweens are watched through their object (TweenTarget::Of(Transform&)).
Transform* TransformOf(Handled* alive) { return alive ? &static_cast<Object*>(alive)->GetTransform() : nullptr; }

Vector3 Xyz(const Vector4& v) { return Vector3(v.x, v.y, v.z); }

// Writes only the animated axes, so a MoveX and a MoveY on one transform do not fight.
Vector3 Masked(const Vector3& value, const Vector3& current, uint8_t axes) {
    if (axes == AXIS_ALL) return value;
    return Vector3((axes & AXIS_X) ? value.x : current.x, (axes & AXIS_Y) ? value.y : current.y,
                   (axes & AXIS_Z) ? value.z : current.z);
}

// QuaternionFromEuler's rotation (Z, then X, then Y), skipping the axes at 0: a spin about one
// axis, the common case, then costs one sine and cosine instead of three.
Quaternion FromEuler(const Vector3& degrees) {
    Quaternion q = IdentityRotation();
    if (degrees.y != 0.f) q = glm::angleAxis(glm::radians(degrees.y), Vector3(0.f, 1.f, 0.f));
    if (degrees.x != 0.f) q = q * glm::angleAxis(glm::radians(degrees.x), Vector3(1.f, 0.f, 0.f));
    if (degrees.z != 0.f) q = q * glm::angleAxis(glm::radians(degrees.z), Vector3(0.f, 0.f, 1.f));
    return q;  // SetLocalRotation normalises
}

Quaternion Turns(const Quaternion& from, const Quaternion& to, float loops) {
    if (loops == 0.f) return IdentityRotation();
    const Quaternion delta = glm::normalize(to * glm::inverse(from));
    return glm::angleAxis(glm::angle(delta) * loops, glm::axis(delta));
}

}  // namespace

bool TweenManager::Capture(TweenSlot& s) {
    if (s.kind == TweenKind::Sequence || s.kind == TweenKind::Callback) return true;
    if (s.kind == TweenKind::Value) {
        if (s.target.watched && !s.target.alive) return false;
        if (s.get) s.start = s.get();
        if (s.relative) s.end += s.start;
        return true;
    }
    Transform* t = TransformOf(s.target.alive.Get());
    if (!t) return false;
    switch (s.kind) {
        case TweenKind::Position:
        case TweenKind::Jump: s.start = Vector4(t->Position(), 0.f); break;
        case TweenKind::LocalPosition:
        case TweenKind::LocalJump:
        case TweenKind::PunchPosition:
        case TweenKind::ShakePosition: s.start = Vector4(t->LocalPosition(), 0.f); break;
        case TweenKind::LocalScale:
        case TweenKind::PunchScale:
        case TweenKind::ShakeScale: s.start = Vector4(t->LocalScale(), 0.f); break;
        case TweenKind::LocalRotation:
        case TweenKind::PunchRotation:
        case TweenKind::ShakeRotation:
            s.startRotation = t->LocalRotation();
            s.start = Vector4(t->LocalEulerAngles(), 0.f);
            break;
        case TweenKind::Rotation:
            s.startRotation = t->Rotation();
            s.start = Vector4(t->EulerAngles(), 0.f);
            break;
        default: break;
    }
    switch (s.kind) {
        case TweenKind::PunchPosition:
        case TweenKind::PunchScale:
        case TweenKind::PunchRotation:
        case TweenKind::ShakePosition:
        case TweenKind::ShakeScale:
        case TweenKind::ShakeRotation: s.end = s.start; break;  // they come back to rest
        case TweenKind::LocalRotation:
        case TweenKind::Rotation:
            if (s.rotateMode == RotateMode::Fast) {
                const Quaternion end = QuaternionFromEuler(Xyz(s.end));
                s.endRotation = s.relative ? s.startRotation * end : end;
            } else if (s.relative) {
                s.end += s.start;
            }
            break;
        default:
            if (s.relative) s.end += s.start;
            // Axes a tween leaves alone keep their start, so incremental loops do not move them.
            for (int i = 0; i < 3; ++i) {
                if (!(s.axes & (1 << i))) s.end[i] = s.start[i];
            }
            break;
    }
    return true;
}

void TweenManager::Apply(TweenSlot& s, float t, int loop, Handled* alive) {
    const float e = EaseValue(s.ease, t, s.overshoot);
    const float increments = s.loopType == LoopType::Incremental ? static_cast<float>(loop) : 0.f;
    // start * (1 - e) + end * e is exactly `end` at e = 1, where start + (end - start) * e may not be.
    const Vector4 between = s.start * (1.f - e) + s.end * e;
    const Vector4 value = increments != 0.f ? between + (s.end - s.start) * increments : between;
    if (s.kind == TweenKind::Value) {
        if (s.set) s.set(value);
        return;
    }
    Transform* tr = TransformOf(alive);
    if (!tr) return;
    switch (s.kind) {
        case TweenKind::Position: tr->SetPosition(Masked(Xyz(value), tr->Position(), s.axes)); break;
        case TweenKind::LocalPosition: tr->SetLocalPosition(Masked(Xyz(value), tr->LocalPosition(), s.axes)); break;
        case TweenKind::LocalScale: tr->SetLocalScale(Masked(Xyz(value), tr->LocalScale(), s.axes)); break;
        case TweenKind::Jump:
        case TweenKind::LocalJump: {
            // The hops follow raw time: easing them would squash one hop and stretch another.
            Vector3 p = Xyz(value);
            p.y += s.param * TweenCurves::JumpHop(t, s.count);
            if (s.kind == TweenKind::Jump) {
                tr->SetPosition(p);
            } else {
                tr->SetLocalPosition(p);
            }
            break;
        }
        case TweenKind::LocalRotation:
        case TweenKind::Rotation: {
            Quaternion q;
            if (s.rotateMode == RotateMode::Fast) {
                q = glm::slerp(s.startRotation, s.endRotation, e);
                if (increments != 0.f) q = Turns(s.startRotation, s.endRotation, increments) * q;
            } else {
                // Whole turns added by incremental loops are dropped before building the
                // rotation: after an hour of spinning the angle would be far past where floats
                // keep a fraction of a degree, and sines of huge angles are slow as well.
                Vector3 euler = Xyz(between);
                if (increments != 0.f) {
                    for (int i = 0; i < 3; ++i) {
                        const float delta = s.end[i] - s.start[i];
                        if (delta == 0.f) continue;
                        const double turned = static_cast<double>(delta) * increments;
                        const double turns = static_cast<double>(static_cast<int64_t>(turned * (1.0 / 360.0)));
                        euler[i] += static_cast<float>(turned - 360.0 * turns);
                    }
                }
                q = FromEuler(euler);
            }
            if (s.kind == TweenKind::Rotation) {
                tr->SetRotation(q);
            } else {
                tr->SetLocalRotation(q);
            }
            break;
        }
        case TweenKind::PunchPosition:
        case TweenKind::PunchScale:
        case TweenKind::PunchRotation:
        case TweenKind::ShakePosition:
        case TweenKind::ShakeScale:
        case TweenKind::ShakeRotation: {
            const bool punch = s.kind == TweenKind::PunchPosition || s.kind == TweenKind::PunchScale ||
                               s.kind == TweenKind::PunchRotation;
            const Vector3 offset = punch ? Xyz(s.amount) * TweenCurves::Punch(e, s.count, s.param)
                                         : TweenCurves::Shake(e, Xyz(s.amount), s.count, s.param, s.fadeOut, s.seed, &s.shake);
            if (s.kind == TweenKind::PunchPosition || s.kind == TweenKind::ShakePosition) {
                tr->SetLocalPosition(Xyz(s.start) + offset);
            } else if (s.kind == TweenKind::PunchScale || s.kind == TweenKind::ShakeScale) {
                tr->SetLocalScale(Xyz(s.start) + offset);
            } else {
                tr->SetLocalRotation(s.startRotation * FromEuler(offset));
            }
            break;
        }
        default: break;
    }
}

}  // namespace Platform
