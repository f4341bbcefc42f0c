#pragma once
// The framework's own tween components: behaviours on scene objects (mostly UI elements) that
// animate one property from a start to an end value over a duration, with an easing, a delay,
// looping and a finish notification. UI layers play their default tweeners forward on open and
// backward on close; floating labels restart theirs on activation. They keep their own timing,
// independent of the platform's tween facility.
//
// Tweener owns the timing and calls the subclass's OnUpdate(factor, isFinished) with the eased
// factor. Settings are scene configuration: set them while a template is being built (hooks
// wait until the build ends), or call Play / Begin afterwards.
//
// Hooks: OnCreate caches the transform and leaves the component enabled exactly when
// m_playAtStart; OnStart arms a run that Play has not armed already; OnUpdate runs one step
// per frame (or the fixed
// step runs it, with m_useFixedUpdate); OnDisable re-arms the delay. Overrides call the base first.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Debug.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace Orvix::Tween {

// Easing.
enum class Type : int32_t { Linear = 0, EaseIn = 1, EaseOut = 2, EaseInOut = 3, BounceIn = 4, BounceOut = 5 };
enum class LoopStyle : int32_t { Once = 0, Loop = 1, PingPong = 2 };
enum class PlayDirection : int32_t { Reverse = -1, Toggle = 0, Forward = 1 };
using finishedCallback = std::function<void()>;

// Kept with a component for the scene editor; sampling does not use it.
struct AnimationCurve {
    struct Key {
        float time;
        float value;
    };
    std::vector<Key> keys{{0.f, 0.f}, {1.f, 1.f}};
    static AnimationCurve Straight() { return {}; }
};

class Tweener : public Platform::Behaviour {
public:
    ~Tweener() override;

    // --- scene configuration ---
    bool m_playAtStart = false;
    Type m_easeType = Type::Linear;
    LoopStyle m_loopStyle = LoopStyle::Once;
    AnimationCurve m_animationCurve;
    bool m_useFixedUpdate = false;
    bool m_ignoreTimeScale = true;
    float m_delay = 0.f;
    float m_duration = 1.f;
    bool m_steeperCurves = false;
    int32_t m_tweenGroup = 0;
    bool m_ignoreDelayAtReverse = false;

    // Factor change per second, signed (positive forward). 1000 for a duration of about 0.
    float AmountPerDelta();
    float TweenFactor() const { return m_factor; }
    void SetTweenFactor(float factor);
    PlayDirection direction() { return AmountPerDelta() < 0.f ? PlayDirection::Reverse : PlayDirection::Forward; }
    Platform::Transform& CachedTransform();

    virtual void OnFinish();
    virtual bool IsFinish() { return true; }
    // Restarts from the beginning of the given direction and runs one step at once.
    virtual void Play(bool forward);
    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    void ResetToBeginning();
    // Turns round where it is (forward when it has not moved yet) and enables the component.
    void Toggle();
    // Eases the factor and hands it to OnUpdate.
    void Sample(float factor, bool isFinished);
    virtual void OnUpdate(float factor, bool isFinished) = 0;
    virtual void SetStartToCurrentValue() {}
    virtual void SetEndToCurrentValue() {}

    // Finish listeners run in the order added. The id removes one; an owner removes all of its.
    int AddOnFinished(finishedCallback callback, const void* owner = nullptr);
    void RemoveOnFinished(int id);
    void RemoveOnFinished(const void* owner);

    // The object's first T, or its first T of group 0 when the first is in another group, or a
    // new T; ready to run for `duration` after `delay`. Null (with an error line) when the object
    // cannot take one.
    template <class T>
    static T* Begin(Platform::Object& object, float duration, float delay = 0.f);

    // The standard bounce curve with its thresholds as stored.
    static float BounceLogic(float t);

    // One step by the configured clock; the fixed-step driver passes its step.
    void DoUpdate(float fixedStep = -1.f);

    // Engine hooks.
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    // What every Begin does last: a duration of 0 or less lands on the end at once and stops.
    void EndAtOnceWithoutDuration(float duration) {
        if (duration > 0.f) return;
        Sample(1.f, true);
        SetEnabled(false);
    }

    Platform::Transform* m_transform = nullptr;
    bool m_started = false;
    float m_startTime = 0.f;
    float m_curDuration = 0.f;
    float m_amountPerDelta = 1000.f;
    float m_factor = 0.f;

private:
    struct Listener {
        int id;
        const void* owner;
        finishedCallback callback;
    };
    void Prepare(float duration, float delay);
    static bool Refused(Platform::Object& object, const char* typeName);

    std::vector<Listener> m_onFinish;
    int m_nextListenerId = 1;
};

template <class T>
T* Tweener::Begin(Platform::Object& object, float duration, float delay) {
    T* tweener = object.GetComponent<T>();
    if (tweener && tweener->m_tweenGroup != 0) {
        tweener = nullptr;
        std::vector<T*> all;
        object.GetComponents(all);
        for (T* candidate : all) {
            if (candidate->m_tweenGroup == 0) {
                tweener = candidate;
                break;
            }
        }
    }
    if (!tweener) {
        if (Refused(object, T::TYPE_NAME)) return nullptr;
        tweener = object.AddComponent<T>();
    }
    tweener->Prepare(duration, delay);
    return tweener;
}

}  // namespace Orvix::Tween
