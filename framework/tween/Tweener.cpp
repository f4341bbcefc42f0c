/*
 * Advances a factor between 0 and 1, eases it and hands it to the subclass. The frame hook, the
 * fixed-step driver, OnStart and Play all meet in DoUpdate, which picks a clock, waits out the
 * delay, moves the factor and applies the loop style. Clearing m_started makes the next step work
 * out the start time anew, which is how restarting or disabling brings the delay back. The sign of
 * m_amountPerDelta is the only record of direction, so it has to be set before ResetToBeginning
 * chooses an end.
 */
#include "framework/tween/Tweener.h"

#include <cmath>

#include "framework/tween/TweenerFixedStep.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace Orvix::Tween {
namespace {

constexpr float HALF_PI = 1.57079632679f;
constexpr float TWO_PI = 6.28318530718f;

bool AboutZero(float v) { return std::fabs(v) < 1e-6f; }
float Clamp01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }

}  // namespace

Tweener::~Tweener() = default;

float Tweener::AmountPerDelta() {
    if (AboutZero(m_duration)) return 1000.f;
    // A duration edited from outside is noticed here, and the rate is rebuilt with its direction
    // kept: 0.5 seconds in reverse gives -2 per second.
    if (m_duration != m_curDuration) {
        const float magnitude = std::fabs(1.f / m_duration);
        m_amountPerDelta = m_amountPerDelta < 0.f ? -magnitude : magnitude;
        m_curDuration = m_duration;
    }
    return m_amountPerDelta;
}

void Tweener::SetTweenFactor(float factor) { m_factor = Clamp01(factor); }

Platform::Transform& Tweener::CachedTransform() {
    if (!m_transform) m_transform = &GetTransform();
    return *m_transform;
}

void Tweener::OnFinish() {
    // A listener may add or remove listeners; those changes count from the next finish.
    const std::vector<Listener> snapshot = m_onFinish;
    for (const Listener& l : snapshot) {
        if (l.callback) l.callback();
    }
}

void Tweener::Play(bool forward) {
    const float magnitude = std::fabs(AmountPerDelta());
    // The sign goes first because ResetToBeginning reads it to start at 0 or at 1.
    m_amountPerDelta = forward ? magnitude : -magnitude;
    ResetToBeginning();
    if (!Enabled()) {
        SetEnabled(true);
        m_started = false;
    }
    DoUpdate();
}

void Tweener::ResetToBeginning() {
    m_started = false;
    m_factor = AmountPerDelta() < 0.f ? 1.f : 0.f;
    // Shows the starting value at once, so the object does not keep its old look while the delay
    // runs.
    Sample(m_factor, false);
}

void Tweener::Toggle() {
    // At 0.4 on the way forward this heads back to 0 from 0.4. A component that is still enabled
    // keeps its start time, so no new delay applies.
    if (m_factor > 0.f) {
        m_amountPerDelta = -AmountPerDelta();
    } else {
        m_amountPerDelta = std::fabs(AmountPerDelta());
    }
    SetEnabled(true);
}

void Tweener::Sample(float factor, bool isFinished) {
    const float v = Clamp01(factor);
    float eased = v;
    switch (m_easeType) {
        case Type::Linear: break;
        case Type::EaseIn:
            // Half way, this gives about 0.293, and squaring it for the steeper form gives about
            // 0.086.
            eased = 1.f - std::sin((1.f - v) * HALF_PI);
            if (m_steeperCurves) eased *= eased;
            break;
        case Type::EaseOut:
            eased = std::sin(v * HALF_PI);
            if (m_steeperCurves) eased = 1.f - (1.f - eased) * (1.f - eased);
            break;
        case Type::EaseInOut:
            eased = v - std::sin(v * TWO_PI) / TWO_PI;
            if (m_steeperCurves) {
                // Maps the value to -1..1, squares the distance to the nearer end and maps back,
                // which flattens both ends. For v = 0.25 the plain curve gives about 0.091 and
                // this form about 0.017.
                const float w = eased * 2.f - 1.f;
                const float sign = w < 0.f ? -1.f : 1.f;
                const float rest = 1.f - std::fabs(w);
                eased = (1.f - rest * rest) * sign * 0.5f + 0.5f;
            }
            break;
        // BounceIn uses the curve directly, with its bounces towards the end; BounceOut mirrors
        // it, so they come at the beginning.
        case Type::BounceIn: eased = BounceLogic(v); break;
        case Type::BounceOut: eased = 1.f - BounceLogic(1.f - v); break;
    }
    OnUpdate(eased, isFinished);
}

// Four parabolas of equal width factor, each shifted to its own low point. For t = 0.5 the second
// applies: 7.5625 * 0.045454 squared + 0.75 is about 0.766.
float Tweener::BounceLogic(float t) {
    if (t < 0.363636f) return 7.5625f * t * t;
    if (t < 0.727272f) {
        t -= 0.545454f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 0.90909f) {
        t -= 0.818181f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 0.9545454f;
    return 7.5625f * t * t + 0.984375f;
}

int Tweener::AddOnFinished(finishedCallback callback, const void* owner) {
    // Ids count upwards and are not handed out again, so removing an id twice cannot hit a newer
    // listener.
    const int id = m_nextListenerId++;
    m_onFinish.push_back({id, owner, std::move(callback)});
    return id;
}

void Tweener::RemoveOnFinished(int id) {
    for (auto it = m_onFinish.begin(); it != m_onFinish.end(); ++it) {
        if (it->id == id) {
            m_onFinish.erase(it);
            return;
        }
    }
}

void Tweener::RemoveOnFinished(const void* owner) {
    // Null marks listeners without an owner, and those can be removed only by id.
    if (!owner) return;
    size_t out = 0;
    for (size_t i = 0; i < m_onFinish.size(); ++i) {
        if (m_onFinish[i].owner != owner) m_onFinish[out++] = std::move(m_onFinish[i]);
    }
    m_onFinish.resize(out);
}

void Tweener::DoUpdate(float fixedStep) {
    // Physics-step tweeners keep the fixed step's clock even when Play runs them between steps;
    // real time serves only those that do not step with physics.
    float step;
    float now;
    if (m_useFixedUpdate) {
        step = fixedStep >= 0.f ? fixedStep : Platform::Time::DeltaTime();
        now = static_cast<float>(Platform::Engine::Current().System<TweenerFixedStep>().Now());
    } else if (m_ignoreTimeScale) {
        step = Platform::Time::UnscaledDeltaTime();
        now = Platform::Time::UnscaledElapsed();
    } else {
        step = Platform::Time::DeltaTime();
        now = Platform::Time::Elapsed();
    }
    if (!m_started) {
        m_started = true;
        const bool skipDelay = m_ignoreDelayAtReverse && AmountPerDelta() < 0.f;
        m_startTime = now + (skipDelay ? 0.f : m_delay);
        // The first step only arms the run: time that passed before it does not count towards the
        // factor.
        step = 0.f;
    }
    if (now < m_startTime) return;
    m_factor += AboutZero(m_duration) ? 1.f : step * AmountPerDelta();
    switch (m_loopStyle) {
        case LoopStyle::Loop:
            // Keeps the overshoot so the loop does not lose time: 1.25 goes on from 0.25.
            if (m_factor > 1.f) m_factor -= std::floor(m_factor);
            break;
        case LoopStyle::PingPong:
            if (m_factor > 1.f) {
                // Reflects the overshoot and turns round: 1.25 becomes 0.75 moving backwards, and
                // below, -0.25 becomes 0.25 moving forwards.
                m_factor = 1.f - (m_factor - std::floor(m_factor));
                m_amountPerDelta = -m_amountPerDelta;
            } else if (m_factor < 0.f) {
                m_factor = -m_factor;
                m_factor -= std::floor(m_factor);
                m_amountPerDelta = -m_amountPerDelta;
            }
            break;
        case LoopStyle::Once:
            // The comparisons are strict, so a factor of exactly 1 ends on the following step. A
            // duration of about 0 ends on the first step after the delay.
            if (AboutZero(m_duration) || m_factor > 1.f || m_factor < 0.f) {
                m_factor = Clamp01(m_factor);
                Sample(m_factor, true);
                // Disabled before the listeners run, so a listener that plays this tweener again
                // is not switched off afterwards.
                SetEnabled(false);
                OnFinish();
                return;
            }
            break;
    }
    Sample(m_factor, false);
}

void Tweener::Prepare(float duration, float delay) {
    m_started = false;
    m_factor = 0.f;
    m_duration = duration;
    // Matching the two durations stops AmountPerDelta from rebuilding the rate set below, which is
    // always forward. Easing and finish listeners are left alone, so a reused component keeps
    // them.
    m_curDuration = duration;
    m_delay = delay;
    m_amountPerDelta = duration > 0.f ? std::fabs(1.f / duration) : 1000.f;
    m_loopStyle = LoopStyle::Once;
    m_animationCurve = AnimationCurve::Straight();
    SetEnabled(true);
}

bool Tweener::Refused(Platform::Object& object, const char* typeName) {
    if (!object.IsDestroyed()) return false;
    Platform::Debug::LogError(std::string("Unable to add ") + typeName + " to " + object.Name());
    return true;
}

void Tweener::OnCreate() {
    Behaviour::OnCreate();
    m_transform = &GetTransform();
    SetEnabled(m_playAtStart);
}

void Tweener::OnStart() {
    Behaviour::OnStart();
    // Only a run nobody has armed yet (play at start) takes its step here. A run that Play has
    // armed already gets its per-frame step in this same frame; stepping it here as well
    // advanced it twice in its first frame, so every played tween ended a frame early.
    if (!m_started) DoUpdate();
}

void Tweener::OnUpdate() {
    Behaviour::OnUpdate();
    if (!m_useFixedUpdate) DoUpdate();
}

void Tweener::OnEnable() {
    Behaviour::OnEnable();
    if (m_useFixedUpdate) Platform::Engine::Current().System<TweenerFixedStep>().Join(*this);
}

void Tweener::OnDisable() {
    Behaviour::OnDisable();
    m_started = false;
}

}  // namespace Orvix::Tween
