#pragma once
// A small value that names one tween and stays safe after the tween has ended: once it is
// finished or killed (or its engine has gone) every call does nothing and every query reads as
// "not active". Settings chain, and may be changed at any time, though a sequence's contents
// are fixed once it first plays:
//
//   Tween::MoveY(transform, 1.f, 0.5f).SetEase(Ease::OutBack).OnComplete([this] { Land(); });
#include <cstdint>
#include <functional>
#include <utility>

#include "platform/tween/Ease.h"
#include "platform/tween/TweenSlot.h"
#include "platform/tween/TweenTypes.h"

namespace Platform {

class TweenManager;

namespace TweenInternal {
TweenManager* Manager();  // the current engine's, or null
TweenSlot* Resolve(uint32_t index, uint32_t generation);
void Kill(uint32_t index, uint32_t generation, bool complete);
}  // namespace TweenInternal

template <class Self>
class TweenHandleBase {
public:
    TweenHandleBase() = default;
    TweenHandleBase(uint32_t index, uint32_t generation) : m_index(index), m_generation(generation) {}

    // Not yet finished and not killed.
    bool IsActive() const { return Slot() != nullptr; }
    bool IsPlaying() const {
        const TweenSlot* s = Slot();
        return s && !s->paused;
    }
    explicit operator bool() const { return IsActive(); }

    // Default OutQuad (Linear for sequences, punches and shakes). `overshoot` shapes Back eases.
    Self& SetEase(Ease ease, float overshoot = BACK_OVERSHOOT) {
        if (TweenSlot* s = Slot()) {
            s->ease = ease;
            s->overshoot = overshoot;
        }
        return Me();
    }
    // Seconds before it starts moving (and before it reads its start value).
    Self& SetDelay(float seconds) {
        if (TweenSlot* s = Slot()) s->delay = seconds > 0.f ? seconds : 0.f;
        return Me();
    }
    // `loops` -1 is endless; 0 counts as 1. The delay is not repeated.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
        if (TweenSlot* s = Slot()) {
            s->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
            s->loopType = type;
        }
        return Me();
    }
    Self& SetClock(TweenClock clock) {
        if (TweenSlot* s = Slot()) s->clock = clock;
        return Me();
    }
    // Real time keeps running while the game's time scale is 0 (pause screens, dialogs).
    Self& SetRealTime(bool real = true) { return SetClock(real ? TweenClock::Real : TweenClock::Game); }
    // The end value is an offset from the start value read when the tween starts.
    Self& SetRelative(bool relative = true) {
        if (TweenSlot* s = Slot()) s->relative = relative;
        return Me();
    }
    // What Kill and Complete by target match (and whose death stops the tween).
    Self& SetTarget(const TweenTarget& target) {
        if (TweenSlot* s = Slot()) s->target = target;
        return Me();
    }
    // Runs once, at the end (or when completed); not when killed. Replaces an earlier one.
    Self& OnComplete(std::function<void()> callback) {
        if (TweenSlot* s = Slot()) s->onComplete = std::move(callback);
        return Me();
    }
    // Runs at the end of every loop, the last one included.
    Self& OnStepComplete(std::function<void()> callback) {
        if (TweenSlot* s = Slot()) s->onStepComplete = std::move(callback);
        return Me();
    }
    // Runs after every step that changed the value.
    Self& OnUpdate(std::function<void()> callback) {
        if (TweenSlot* s = Slot()) {
            s->hasOnUpdate = static_cast<bool>(callback);
            s->onUpdate = std::move(callback);
        }
        return Me();
    }
    Self& Pause() {
        if (TweenSlot* s = Slot()) s->paused = true;
        return Me();
    }
    Self& Play() {
        if (TweenSlot* s = Slot()) s->paused = false;
        return Me();
    }

    // Stops it where it is; with `complete`, first jumps to the end and runs OnComplete.
    void Kill(bool complete = false) { TweenInternal::Kill(m_index, m_generation, complete); }
    void Complete() { Kill(true); }

    // Seconds since it started, delay included (top-level tweens).
    double Elapsed() const {
        const TweenSlot* s = Slot();
        return s ? s->elapsed : 0.0;
    }
    // One loop, or delay plus every loop (infinite when endless).
    double Duration(bool includeLoops = false) const {
        const TweenSlot* s = Slot();
        if (!s) return 0.0;
        return includeLoops ? s->FullDuration() : static_cast<double>(s->duration);
    }

    uint32_t Index() const { return m_index; }
    uint32_t Generation() const { return m_generation; }
    bool operator==(const TweenHandleBase& other) const { return m_index == other.m_index && m_generation == other.m_generation; }

protected:
    TweenSlot* Slot() const { return m_generation ? TweenInternal::Resolve(m_index, m_generation) : nullptr; }
    Self& Me() { return static_cast<Self&>(*this); }

    uint32_t m_index = NO_TWEEN;
    uint32_t m_generation = 0;
};

class TweenHandle : public TweenHandleBase<TweenHandle> {
public:
    using TweenHandleBase::TweenHandleBase;
};

// A timeline of tweens and callbacks. Tweens added to it stop running on their own and play at
// their place in it; it is killed, completed, looped and eased as one.
class SequenceHandle : public TweenHandleBase<SequenceHandle> {
public:
    using TweenHandleBase::TweenHandleBase;

    // After everything added so far.
    SequenceHandle& Append(TweenHandle tween);
    // At the same time as the last one appended or inserted.
    SequenceHandle& Join(TweenHandle tween);
    // At `at` seconds from the sequence's start.
    SequenceHandle& Insert(float at, TweenHandle tween);
    SequenceHandle& AppendCallback(std::function<void()> callback);
    SequenceHandle& InsertCallback(float at, std::function<void()> callback);
    // A pause of `seconds` after everything added so far.
    SequenceHandle& AppendInterval(float seconds);

    operator TweenHandle() const { return TweenHandle(m_index, m_generation); }

private:
    void Add(TweenHandle tween, float at);
};

}  // namespace Platform
