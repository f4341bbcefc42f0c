#pragma once
// One pooled tween. Internal to the facility: the game holds TweenHandle, never a slot.
// Every kind shares this one record so the pool recycles slots without allocating.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenCurves.h"
#include "platform/tween/TweenTypes.h"

namespace Platform {

enum class TweenKind : uint8_t {
    Sequence,
    Callback,       // a point in time: fires its completion when reached
    Position,       // world position (masked axes)
    LocalPosition,
    LocalScale,
    Rotation,       // world rotation
    LocalRotation,
    Jump,           // world position with hops
    LocalJump,
    PunchPosition,  // local position
    PunchScale,
    PunchRotation,  // local rotation
    ShakePosition,  // local position
    ShakeScale,
    ShakeRotation,  // local rotation
    Value,          // through a getter and a setter
};

constexpr uint32_t NO_TWEEN = 0xFFFFFFFFu;
constexpr uint8_t AXIS_X = 1, AXIS_Y = 2, AXIS_Z = 4, AXIS_ALL = 7;

// Kept in the sequence itself, so a step touches only the children that are playing.
struct SequenceEntry {
    float at;   // start within one loop of the sequence, in seconds
    float end;  // at + the child's delay and loops, fixed when it was added
    uint32_t index;
    uint32_t generation;
    bool done;  // resting at its end in this loop of the sequence
};

struct TweenSlot {
    enum class State : uint8_t { Free, Alive, Dead };

    uint32_t generation = 0;
    State state = State::Free;
    TweenKind kind = TweenKind::Value;
    Ease ease = DEFAULT_EASE;
    LoopType loopType = LoopType::Restart;
    RotateMode rotateMode = RotateMode::Fast;
    TweenClock clock = TweenClock::Game;
    uint8_t axes = AXIS_ALL;
    bool relative = false;
    bool paused = false;
    bool started = false;   // the start value has been read
    bool complete = false;  // reached its end (a nested tween stays alive for its sequence)
    bool fadeOut = true;
    bool hasOnUpdate = false;  // read instead of onUpdate itself, which sits in a later cache line
    int loops = 1;          // -1: endless
    int lastLoop = 0;       // loop index the tween was last sampled in
    int count = 1;          // hops of a jump, vibrato of a punch or shake
    float duration = 0.f;   // one loop; set through SetDuration
    float delay = 0.f;
    float overshoot = BACK_OVERSHOOT;
    float param = 0.f;      // jump power, punch elasticity or shake randomness
    uint32_t seed = 0;
    uint32_t parent = NO_TWEEN;
    uint64_t bornFrame = 0;
    double elapsed = 0.0;   // since it was started, delay included (top-level tweens only)
    double inverseDuration = 0.0;

    // What every step reads comes first, so a step touches as few cache lines as it can.
    TweenTarget target;
    Vector4 start{0.f};
    Vector4 end{0.f};
    Vector4 amount{0.f};    // strength of a punch or shake
    Quaternion startRotation{1.f, 0.f, 0.f, 0.f};
    Quaternion endRotation{1.f, 0.f, 0.f, 0.f};
    std::function<void()> onUpdate;
    std::function<void(const Vector4&)> set;
    TweenCurves::ShakeCache shake;

    std::function<Vector4()> get;
    std::function<void()> onComplete;
    std::function<void()> onStepComplete;

    // Sequences: children by start time; `duration` is one loop, `lastStart` is where Join goes.
    std::vector<SequenceEntry> children;
    float lastStart = 0.f;

    void SetDuration(float seconds) {
        duration = seconds > 0.f ? seconds : 0.f;
        inverseDuration = duration > 0.f ? 1.0 / duration : 0.0;
    }
    // Delay plus every loop; endless tweens have no end.
    double FullDuration() const;
    bool IsTransformKind() const { return kind != TweenKind::Sequence && kind != TweenKind::Callback && kind != TweenKind::Value; }
};

}  // namespace Platform
