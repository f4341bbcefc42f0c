#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"

namespace Platform {
namespace {

// Global, so a handle from an engine that has gone never matches a slot of a later one.
uint32_t s_generation = 0;
// Sums of float frame steps land a hair short of round durations; this much short is the end.
constexpr double END_EPSILON = 1e-5;
constexpr int MAX_LOOP_INDEX = 1 << 30;

uint64_t CurrentFrame() { return Engine::HasCurrent() ? Engine::Current().FrameCount() : 0; }

// Where `local` seconds after the delay falls: loop index and progress within it. True at the end.
// Inline: it runs for every tween at every step, and the running case is a handful of operations.
inline bool LoopPosition(const TweenSlot& s, double local, bool finishing, int& loop, float& t) {
    if (!finishing && s.duration > 0.f && (s.loops < 0 || local < static_cast<double>(s.duration) * s.loops - END_EPSILON)) {
        // Truncation is floor here (never negative) and, unlike std::floor on baseline x86-64, no call.
        const double loops = std::min(std::max(local, 0.0) * s.inverseDuration, static_cast<double>(MAX_LOOP_INDEX));
        loop = static_cast<int>(loops);
        t = static_cast<float>(std::min(loops - loop, 1.0));
        return false;
    }
    if (finishing) {
        loop = s.loops < 0 ? std::max(s.lastLoop, 0) : s.loops - 1;
    } else {
        loop = s.loops < 0 ? 0 : s.loops - 1;  // zero duration ends at once, even when endless
    }
    t = 1.f;
    return true;
}

}  // namespace

double TweenSlot::FullDuration() const {
    if (loops < 0) return std::numeric_limits<double>::infinity();
    return static_cast<double>(delay) + static_cast<double>(duration) * loops;
}

TweenManager::TweenManager() {
    Reserve(4 * CHUNK_SIZE);
    m_active.reserve(Capacity());
    m_pending.reserve(CHUNK_SIZE);
}

TweenManager::~TweenManager() = default;

void TweenManager::Reserve(size_t tweens) {
    while (Capacity() < tweens) AddChunk();
}

void TweenManager::AddChunk() {
    const uint32_t base = static_cast<uint32_t>(Capacity());
    m_chunks.push_back(std::make_unique<TweenSlot[]>(CHUNK_SIZE));
    m_free.reserve(Capacity());
    // Lowest index last, so it is taken first.
    for (uint32_t i = CHUNK_SIZE; i-- > 0;) m_free.push_back(base + i);
}

uint32_t TweenManager::Create(TweenKind kind, const TweenTarget& target, float duration) {
    if (m_free.empty()) AddChunk();
    const uint32_t index = m_free.back();
    m_free.pop_back();
    TweenSlot& s = Slot(index);
    std::vector<SequenceEntry> children = std::move(s.children);  // keep the buffer
    s = TweenSlot{};
    s.children = std::move(children);
    s.children.clear();
    if (++s_generation == 0) ++s_generation;
    s.generation = s_generation;
    s.state = TweenSlot::State::Alive;
    s.kind = kind;
    s.target = target;
    s.SetDuration(duration);
    s.bornFrame = CurrentFrame();
    if (kind == TweenKind::Sequence) s.ease = Ease::Linear;
    if (m_busy > 0) {
        m_pending.push_back(index);
        m_compact = true;
    } else {
        m_active.push_back(index);
    }
    return index;
}

TweenSlot* TweenManager::Resolve(uint32_t index, uint32_t generation) {
    if (index >= Capacity()) return nullptr;
    TweenSlot& s = Slot(index);
    return s.generation == generation && s.state == TweenSlot::State::Alive ? &s : nullptr;
}

const TweenSlot* TweenManager::Resolve(uint32_t index, uint32_t generation) const {
    if (index >= Capacity()) return nullptr;
    const TweenSlot& s = Slot(index);
    return s.generation == generation && s.state == TweenSlot::State::Alive ? &s : nullptr;
}

bool TweenManager::Alive(uint32_t index, uint32_t generation) const { return Resolve(index, generation) != nullptr; }

TweenSlot* TweenManager::Child(const SequenceEntry& entry) { return Resolve(entry.index, entry.generation); }

void TweenManager::OnTweenStep() {
    Engine& engine = Engine::Current();
    Advance(engine.DeltaTime(), engine.UnscaledDeltaTime(), engine.FrameCount());
}

void TweenManager::Advance(float gameDelta, float realDelta, uint64_t frame) {
    Enter();
    // Tweens made by callbacks during this walk wait in m_pending for the next frame.
    const size_t count = m_active.size();
    for (size_t i = 0; i < count; ++i) {
        const uint32_t index = m_active[i];
        TweenSlot& s = Slot(index);
        if (s.state != TweenSlot::State::Alive || s.parent != NO_TWEEN || s.paused) continue;
        const float delta = s.bornFrame >= frame ? 0.f : (s.clock == TweenClock::Real ? realDelta : gameDelta);
        s.elapsed += delta;
        Goto(index, s.elapsed, false);
    }
    Leave();
}

bool TweenManager::Goto(uint32_t index, double elapsed, bool finishing) {
    TweenSlot& s = Slot(index);
    if (s.kind == TweenKind::Sequence) return GotoSequence(index, elapsed, finishing);
    const double local = elapsed - s.delay;
    if (local < 0.0 && !finishing) {
        // Still waiting: a target that died meanwhile frees the slot now rather than after the delay.
        if (s.target.watched && !s.target.alive) MarkDead(s);
        return false;
    }
    if (!s.started) {
        s.started = true;
        if (!Capture(s)) {
            MarkDead(s);
            return false;
        }
    }
    int loop = 0;
    float t = 0.f;
    const bool done = LoopPosition(s, local, finishing, loop, t);
    const uint32_t generation = s.generation;
    if (loop < s.lastLoop) s.lastLoop = loop;  // played backwards by a yoyo sequence
    while (s.lastLoop < loop) {
        ++s.lastLoop;
        Fire(index, &TweenSlot::onStepComplete);
        if (!Alive(index, generation)) return false;
    }
    // Looked up once per step: destruction waits for the end of the frame, so it stays valid.
    Handled* alive = s.target.alive.Get();
    if (s.target.watched && !alive) {
        MarkDead(s);
        return false;
    }
    const float raw = s.loopType == LoopType::Yoyo && loop % 2 == 1 ? 1.f - t : t;
    Apply(s, raw, loop, alive);
    if (s.hasOnUpdate && s.onUpdate) {
        s.onUpdate();
        if (!Alive(index, generation)) return false;
    }
    if (!done) return false;
    if (!s.complete) {
        Fire(index, &TweenSlot::onStepComplete);
        if (!Alive(index, generation)) return false;
        Finish(index);
    }
    return true;
}

bool TweenManager::GotoSequence(uint32_t index, double elapsed, bool finishing) {
    TweenSlot& s = Slot(index);
    const double local = elapsed - s.delay;
    if (local < 0.0 && !finishing) return false;
    s.started = true;
    int loop = 0;
    float t = 0.f;
    const bool done = LoopPosition(s, local, finishing, loop, t);
    const uint32_t generation = s.generation;
    while (s.lastLoop < loop) {
        // Close the loop we were in (its last callbacks fire), then begin the next afresh.
        const bool wasBackwards = s.loopType == LoopType::Yoyo && s.lastLoop % 2 == 1;
        GotoChildren(index, wasBackwards ? 0.0 : s.duration, !wasBackwards, wasBackwards);
        if (!Alive(index, generation)) return false;
        ++s.lastLoop;
        Fire(index, &TweenSlot::onStepComplete);
        if (!Alive(index, generation)) return false;
        for (SequenceEntry& e : s.children) {
            e.done = false;
            if (TweenSlot* c = Child(e)) {
                c->complete = false;
                c->lastLoop = 0;
            }
        }
        if (s.loopType != LoopType::Yoyo) RewindChildren(index);
    }
    const bool backwards = s.loopType == LoopType::Yoyo && loop % 2 == 1;
    const float raw = backwards ? 1.f - t : t;
    const double time = static_cast<double>(EaseValue(s.ease, raw, s.overshoot)) * s.duration;
    GotoChildren(index, time, done && !backwards, backwards);
    if (!Alive(index, generation)) return false;
    if (s.hasOnUpdate && s.onUpdate) {
        s.onUpdate();
        if (!Alive(index, generation)) return false;
    }
    if (!done) return false;
    if (!s.complete) {
        Fire(index, &TweenSlot::onStepComplete);
        if (!Alive(index, generation)) return false;
        Finish(index);
    }
    return true;
}

void TweenManager::GotoChildren(uint32_t index, double time, bool finishing, bool backwards) {
    // The sequence's slot never moves, and its entries do not change once it has started.
    TweenSlot& seq = Slot(index);
    const uint32_t generation = seq.generation;
    const size_t count = seq.children.size();
    SequenceEntry* entries = seq.children.data();
    // Later children win where two animate the same property, so walk towards the one that
    // should win last: forwards in time normally, from the end when playing backwards.
    for (size_t n = 0; n < count; ++n) {
        SequenceEntry& e = entries[backwards ? count - 1 - n : n];
        if (!finishing) {
            if (time < e.at) {
                if (backwards) {
                    if (const TweenSlot* c = Child(e); c && c->started) ApplyStart(e.index);
                }
                continue;
            }
            if (e.done && time >= e.end) continue;  // resting at its end
        }
        if (!Child(e)) continue;  // killed on its own
        const double full = static_cast<double>(e.end) - e.at;
        e.done = Goto(e.index, finishing ? full : std::min(time - e.at, full), finishing);
        if (seq.generation != generation || seq.state != TweenSlot::State::Alive) return;
    }
}

void TweenManager::RewindChildren(uint32_t index) {
    const size_t count = Slot(index).children.size();
    for (size_t n = count; n-- > 0;) {
        const SequenceEntry e = Slot(index).children[n];
        if (TweenSlot* c = Child(e); c && c->started) ApplyStart(e.index);
    }
}

void TweenManager::ApplyStart(uint32_t index) {
    TweenSlot& s = Slot(index);
    if (s.kind == TweenKind::Sequence) {
        RewindChildren(index);
        return;
    }
    if (s.kind == TweenKind::Callback || !s.started) return;
    Handled* alive = s.target.alive.Get();
    if (s.target.watched && !alive) return;
    Apply(s, 0.f, 0, alive);
}

void TweenManager::Finish(uint32_t index) {
    TweenSlot& s = Slot(index);
    s.complete = true;
    // A nested tween stays alive so its sequence can loop or play it backwards.
    if (s.parent == NO_TWEEN) MarkDead(s);
    Fire(index, &TweenSlot::onComplete);
}

void TweenManager::Fire(uint32_t index, std::function<void()> TweenSlot::*callback) {
    TweenSlot& s = Slot(index);
    if (!(s.*callback)) return;
    // Moved out while it runs, so a callback that replaces itself does not destroy itself.
    std::function<void()> fn = std::move(s.*callback);
    s.*callback = nullptr;
    const uint32_t generation = s.generation;
    fn();
    TweenSlot& after = Slot(index);  // slots never move, and none is reused while busy
    if (after.generation == generation && !(after.*callback)) after.*callback = std::move(fn);
}

bool TweenManager::Matches(const TweenSlot& s, const void* targetId) const {
    if (s.state != TweenSlot::State::Alive) return false;
    if (targetId == nullptr || (s.target.id == targetId && (!s.target.watched || s.target.alive))) return true;
    if (s.kind != TweenKind::Sequence) return false;
    for (const SequenceEntry& e : s.children) {
        const TweenSlot* c = Resolve(e.index, e.generation);
        if (c && Matches(*c, targetId)) return true;
    }
    return false;
}

int TweenManager::Kill(const void* targetId, bool complete) {
    if (!targetId) return 0;
    Enter();
    int killed = 0;
    // Tweens that the callbacks of these completions make are not part of this kill.
    const size_t active = m_active.size();
    const size_t pending = m_pending.size();
    for (size_t i = 0; i < active + pending; ++i) {
        const uint32_t index = i < active ? m_active[i] : m_pending[i - active];
        const TweenSlot& s = Slot(index);
        if (s.parent != NO_TWEEN || !Matches(s, targetId)) continue;
        ++killed;
        KillOne(index, complete);
    }
    Leave();
    return killed;
}

int TweenManager::KillAll(bool complete) {
    Enter();
    int killed = 0;
    const size_t active = m_active.size();
    const size_t pending = m_pending.size();
    for (size_t i = 0; i < active + pending; ++i) {
        const uint32_t index = i < active ? m_active[i] : m_pending[i - active];
        const TweenSlot& s = Slot(index);
        if (s.parent != NO_TWEEN || s.state != TweenSlot::State::Alive) continue;
        ++killed;
        KillOne(index, complete);
    }
    Leave();
    return killed;
}

void TweenManager::KillOne(uint32_t index, bool complete) {
    if (index >= Capacity() || Slot(index).state != TweenSlot::State::Alive) return;
    Enter();
    const uint32_t generation = Slot(index).generation;
    if (complete) Goto(index, Slot(index).elapsed, true);
    if (TweenSlot* s = Resolve(index, generation)) MarkDead(*s);
    Leave();
}

bool TweenManager::IsTweening(const void* targetId) const {
    if (!targetId) return false;
    for (const auto* list : {&m_active, &m_pending}) {
        for (uint32_t index : *list) {
            const TweenSlot& s = Slot(index);
            if (s.parent == NO_TWEEN && Matches(s, targetId)) return true;
        }
    }
    return false;
}

int TweenManager::ActiveCount() const {
    int count = 0;
    for (const auto* list : {&m_active, &m_pending}) {
        for (uint32_t index : *list) {
            const TweenSlot& s = Slot(index);
            if (s.parent == NO_TWEEN && s.state == TweenSlot::State::Alive) ++count;
        }
    }
    return count;
}

bool TweenManager::AddToSequence(uint32_t sequence, uint32_t child, float at) {
    TweenSlot& s = Slot(sequence);
    TweenSlot& c = Slot(child);
    if (s.started) {
        Debug::LogWarning("A sequence takes no more tweens once it has started; build it fully before it first plays");
        return false;
    }
    if (c.parent != NO_TWEEN) {
        Debug::LogWarning("A tween can belong to one sequence only; make a new tween for the second one");
        return false;
    }
    for (uint32_t up = sequence; up != NO_TWEEN; up = Slot(up).parent) {
        if (up == child) {
            Debug::LogWarning("A sequence cannot contain itself");
            return false;
        }
    }
    m_compact = true;  // it leaves the top-level list
    if (c.loops < 0) {
        Debug::LogWarning("An endless tween inside a sequence would never let it end; it plays once there");
        c.loops = 1;
    }
    c.parent = sequence;
    c.elapsed = 0.0;
    c.started = false;
    c.paused = false;
    at = std::max(0.f, at);
    const SequenceEntry entry{at, static_cast<float>(at + c.FullDuration()), child, c.generation, false};
    auto it = std::upper_bound(s.children.begin(), s.children.end(), at,
                               [](float value, const SequenceEntry& e) { return value < e.at; });
    s.children.insert(it, entry);
    s.lastStart = at;
    s.SetDuration(std::max(s.duration, static_cast<float>(at + c.FullDuration())));
    return true;
}

void TweenManager::Leave() {
    if (--m_busy > 0 || !m_compact) return;
    m_compact = false;
    // Nobody walks the lists now: drop nested and dead tweens, recycle the dead, admit the new.
    size_t out = 0;
    for (uint32_t index : m_active) {
        TweenSlot& s = Slot(index);
        if (s.parent != NO_TWEEN) continue;
        if (s.state == TweenSlot::State::Alive) {
            m_active[out++] = index;
        } else {
            Release(index);
        }
    }
    m_active.resize(out);
    for (uint32_t index : m_pending) {
        TweenSlot& s = Slot(index);
        if (s.parent != NO_TWEEN) continue;
        if (s.state == TweenSlot::State::Alive) {
            m_active.push_back(index);
        } else {
            Release(index);
        }
    }
    m_pending.clear();
}

void TweenManager::Release(uint32_t index) {
    TweenSlot& s = Slot(index);
    if (s.state == TweenSlot::State::Free) return;
    s.state = TweenSlot::State::Free;
    for (const SequenceEntry& e : s.children) {
        if (Slot(e.index).generation == e.generation) Release(e.index);
    }
    s.children.clear();
    s.get = nullptr;
    s.set = nullptr;
    s.onComplete = nullptr;
    s.onStepComplete = nullptr;
    s.onUpdate = nullptr;
    s.target = {};
    m_free.push_back(index);
}

}  // namespace Platform
