/*
 * Forwards handle calls to the current engine's tween manager and builds sequences through it. A
 * handle holds just an index and a generation, so the manager and slot are looked up afresh on
 * each call. Append, Join and Insert differ only in the start time they give Add, which leaves
 * placement to AddToSequence.
 */
#include "platform/tween/TweenHandle.h"

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/tween/TweenManager.h"

namespace Platform {

namespace TweenInternal {

TweenManager* Manager() { return Engine::HasCurrent() ? Engine::Current().FindSystem<TweenManager>() : nullptr; }

TweenSlot* Resolve(uint32_t index, uint32_t generation) {
    TweenManager* manager = Manager();
    return manager ? manager->Resolve(index, generation) : nullptr;
}

void Kill(uint32_t index, uint32_t generation, bool complete) {
    TweenManager* manager = Manager();
    // KillOne takes a bare index, so the generation is matched first; a stale handle would
    // otherwise kill the slot's next tween.
    if (manager && manager->Resolve(index, generation)) manager->KillOne(index, complete);
}

}  // namespace TweenInternal

void SequenceHandle::Add(TweenHandle tween, float at) {
    TweenManager* manager = TweenInternal::Manager();
    if (!manager || !Slot()) return;
    if (!manager->Resolve(tween.Index(), tween.Generation())) {
        Debug::LogWarning("A tween that has already ended or been killed cannot join a sequence");
        return;
    }
    manager->AddToSequence(m_index, tween.Index(), at);
}

SequenceHandle& SequenceHandle::Append(TweenHandle tween) {
    // The duration is the sequence's current end: after appending 0.5 s and 0.3 s, the next starts
    // at 0.8.
    if (const TweenSlot* s = Slot()) Add(tween, s->duration);
    return *this;
}

SequenceHandle& SequenceHandle::Join(TweenHandle tween) {
    if (const TweenSlot* s = Slot()) Add(tween, s->lastStart);
    return *this;
}

SequenceHandle& SequenceHandle::Insert(float at, TweenHandle tween) {
    Add(tween, at);
    return *this;
}

SequenceHandle& SequenceHandle::AppendCallback(std::function<void()> callback) {
    if (const TweenSlot* s = Slot()) InsertCallback(s->duration, std::move(callback));
    return *this;
}

SequenceHandle& SequenceHandle::InsertCallback(float at, std::function<void()> callback) {
    TweenManager* manager = TweenInternal::Manager();
    if (!manager || !Slot()) return *this;
    const uint32_t index = manager->Create(TweenKind::Callback, TweenTarget::None(), 0.f);
    manager->Slot(index).onComplete = std::move(callback);
    // If refused, the callback is still a top-level tween of zero duration and would soon fire on
    // its own.
    if (!manager->AddToSequence(m_index, index, at)) manager->KillOne(index, false);
    return *this;
}

SequenceHandle& SequenceHandle::AppendInterval(float seconds) {
    TweenSlot* s = Slot();
    if (!s) return *this;
    if (s->started) {
        Debug::LogWarning("A sequence takes no more intervals once it has started; build it fully before it first plays");
        return *this;
    }
    // Only the length grows; lastStart stays put, so a Join after an interval starts beside the
    // entry before it.
    if (seconds > 0.f) s->SetDuration(s->duration + seconds);
    return *this;
}

}  // namespace Platform
