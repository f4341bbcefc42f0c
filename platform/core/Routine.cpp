/*
 * Runs coroutines as timed routines on behalf of components. Start gives a routine a record and
 * runs it at once up to its first wait. Awaitables store what it waits for through SetWait, and
 * ResumeTimed, ResumeEndOfFrame or the Finish of another routine resumes it later. m_walking
 * counts the runs and walks in progress, and Compact recycles finished records only when it is
 * zero. Coroutine frames come from free lists kept by size.
 */
#include "platform/core/Routine.h"

#include <exception>
#include <new>

#include "platform/core/Component.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/RoutineScheduler.h"

namespace Platform {

// ---- frame pool -----------------------------------------------------------------------------
namespace {
constexpr std::size_t FRAME_GRANULE = 64;
constexpr std::size_t FRAME_CLASSES = 32;  // frames up to 2 KiB are recycled
struct FreeFrame {
    FreeFrame* next;
};
FreeFrame* s_freeFrames[FRAME_CLASSES] = {};
}  // namespace

// Rounds up to classes of 64 bytes: a request for 100 gives class 2 and a 128-byte block. Class
// 31, at 1984 bytes, is the largest one pooled.
void* AllocateRoutineFrame(std::size_t size) {
    const std::size_t cls = (size + FRAME_GRANULE - 1) / FRAME_GRANULE;
    if (cls >= FRAME_CLASSES) return ::operator new(size);
    if (FreeFrame* f = s_freeFrames[cls]) {
        s_freeFrames[cls] = f->next;
        return f;
    }
    return ::operator new(cls * FRAME_GRANULE);
}

void FreeRoutineFrame(void* frame, std::size_t size) {
    const std::size_t cls = (size + FRAME_GRANULE - 1) / FRAME_GRANULE;
    if (cls >= FRAME_CLASSES) {
        ::operator delete(frame);
        return;
    }
    // The link to the next free block is written into the frame's own memory. The size must be the
    // one allocated with, or the block lands in another class's list.
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = s_freeFrames[cls];
    s_freeFrames[cls] = f;
}

// Rethrowing gives access to the exception's type. Returning normally takes the coroutine to its
// final suspend point, where Resume finds it done and finishes it.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Debug::LogError(std::string("A timed routine threw and was stopped: ") + e.what());
    } catch (...) {
        Debug::LogError("A timed routine threw and was stopped");
    }
}

// ---- awaitables ----------------------------------------------------------------------------
namespace {
RoutineScheduler& Scheduler() { return Engine::Current().Routines(); }
RoutineRecord& RecordOf(Routine::Handle h) { return *h.promise().record; }
}  // namespace

void NextFrame::await_suspend(Routine::Handle h) const {
    Scheduler().SetWait(RecordOf(h), RoutineWait::Frame, 0.0, Engine::Current().FrameCount());
}

// The current frame is recorded as well, so even a wait of 0 seconds lasts until a later frame.
void WaitSeconds::await_suspend(Routine::Handle h) const {
    Engine& e = Engine::Current();
    e.Routines().SetWait(RecordOf(h), RoutineWait::GameTime, e.GameTime() + seconds, e.FrameCount());
}

void WaitRealSeconds::await_suspend(Routine::Handle h) const {
    Engine& e = Engine::Current();
    e.Routines().SetWait(RecordOf(h), RoutineWait::RealTime, e.RealTime() + seconds, e.FrameCount());
}

void EndOfFrame::await_suspend(Routine::Handle h) const {
    Engine& e = Engine::Current();
    // Asked for during the end-of-frame phase itself, it means the next frame's end.
    e.Routines().SetWait(RecordOf(h), RoutineWait::EndOfFrame, 0.0,
                         e.InEndOfFramePhase() ? e.FrameCount() + 1 : e.FrameCount());
}

void Internal::WaitOnPredicate(Routine::Handle h, bool (*test)(const void*), const void* state) {
    RoutineRecord& r = RecordOf(h);
    Scheduler().SetWait(r, RoutineWait::Predicate, 0.0, Engine::Current().FrameCount());
    // Set after SetWait, which clears both fields. The state is a borrowed pointer and must stay
    // valid while the routine waits.
    r.test = test;
    r.testState = state;
}

void Internal::WaitOnRoutine(Routine::Handle h, RoutineHandle other) {
    RoutineRecord& r = RecordOf(h);
    Scheduler().SetWait(r, RoutineWait::Routine, 0.0, Engine::Current().FrameCount());
    r.waitingOn = other.id;
}

bool WaitForRoutine::await_ready() const { return !Scheduler().IsRunning(routine); }

bool Routine::Awaiter::await_suspend(Handle awaiting) {
    RoutineRecord& parent = RecordOf(awaiting);
    RoutineScheduler& scheduler = Scheduler();
    // The child runs at once up to its first wait. It shares the parent's owner, so StopAll on
    // that owner ends both.
    RoutineHandle child = scheduler.Start(parent.owner, std::move(routine), {});
    if (!scheduler.IsRunning(child)) return false;  // ended without waiting: carry on at once
    Internal::WaitOnRoutine(awaiting, child);
    return true;
}

// ---- scheduler -----------------------------------------------------------------------------
RoutineScheduler::RoutineScheduler() { m_records.reserve(256); }

RoutineScheduler::~RoutineScheduler() { Clear(); }

void RoutineScheduler::Clear() {
    for (RoutineRecord* r : m_records) {
        // Destroyed directly, since Finish would resume the routines waiting on this one.
        if (!r->finished && r->handle) r->handle.destroy();
        r->handle = {};
        r->finished = true;
    }
    m_records.clear();
}

RoutineRecord* RoutineScheduler::Find(uint32_t id) const {
    for (RoutineRecord* r : m_records) {
        if (r->id == id && !r->finished) return r;
    }
    return nullptr;
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine, std::string_view name) {
    if (!routine) return {};
    RoutineRecord* r;
    if (!m_free.empty()) {
        r = m_free.back();
        m_free.pop_back();
    } else {
        m_storage.push_back(std::make_unique<RoutineRecord>());
        r = m_storage.back().get();
    }
    r->handle = routine.Release();
    r->handle.promise().record = r;
    r->owner = owner;
    r->id = m_nextId++;
    // 0 marks an empty handle, so the counter skips it on wrapping.
    if (m_nextId == 0) m_nextId = 1;
    r->name.assign(name.data(), name.size());
    r->wait = RoutineWait::None;
    r->running = false;
    r->finished = false;
    r->waitingOn = 0;
    m_records.push_back(r);
    // Taken before Resume, where the routine may end and its record be released for reuse.
    const RoutineHandle handle{r->id};
    Resume(*r);
    return handle;
}

void RoutineScheduler::SetWait(RoutineRecord& r, RoutineWait wait, double until, uint64_t frame) {
    r.wait = wait;
    r.until = until;
    r.frame = frame;
    r.test = nullptr;
    r.testState = nullptr;
    r.waitingOn = 0;
}

void RoutineScheduler::Resume(RoutineRecord& r) {
    r.wait = RoutineWait::None;
    r.running = true;
    // Keeps Compact from recycling this record while its code runs; the lines after the call still
    // read it.
    ++m_walking;
    r.handle.resume();
    --m_walking;
    r.running = false;
    if (r.finished || r.handle.done()) Finish(r);
}

void RoutineScheduler::Finish(RoutineRecord& r) {
    if (r.running) {
        // Stopped from inside itself: the frame is still on the stack, end it when it suspends.
        r.finished = true;
        return;
    }
    // The frame goes first, so the routine's locals are gone before a waiter continues. Waiters
    // are woken whether the routine completed or was stopped.
    if (r.handle) r.handle.destroy();
    r.handle = {};
    r.finished = true;
    m_needsCompact = true;
    // Copied because a woken routine may lead to a compaction that frees this record for a new
    // routine.
    const uint32_t id = r.id;
    // Wake whatever waited on this routine, in the order they started.
    for (size_t i = 0; i < m_records.size(); ++i) {
        RoutineRecord* waiter = m_records[i];
        if (!waiter->finished && !waiter->running && waiter->wait == RoutineWait::Routine && waiter->waitingOn == id) {
            Resume(*waiter);
        }
    }
    Compact();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (RoutineRecord* r = Find(handle.id)) Finish(*r);
}

// Both walks hold compaction off: Finish compacts the list, which would move the next record
// into the slot just visited and leave it running (a behaviour deactivated with three routines
// kept one of them).
void RoutineScheduler::Stop(const Component* owner, std::string_view name) {
    ++m_walking;
    for (size_t i = 0; i < m_records.size(); ++i) {
        RoutineRecord* r = m_records[i];
        if (!r->finished && r->owner == owner && r->name == name) Finish(*r);
    }
    --m_walking;
    Compact();
}

// Records stand in start order, so a parent comes before a child it started by awaiting it. The
// parent is therefore finished first and is not woken when the child ends.
void RoutineScheduler::StopAll(const Component* owner) {
    ++m_walking;
    for (size_t i = 0; i < m_records.size(); ++i) {
        RoutineRecord* r = m_records[i];
        if (!r->finished && r->owner == owner) Finish(*r);
    }
    --m_walking;
    Compact();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const { return handle.id != 0 && Find(handle.id) != nullptr; }

size_t RoutineScheduler::RunningCount() const {
    size_t n = 0;
    // Finished records stay listed until compaction, so the list's size would count too many.
    for (const RoutineRecord* r : m_records) n += r->finished ? 0 : 1;
    return n;
}

void RoutineScheduler::ResumeTimed(uint64_t frame, double gameTime, double realTime) {
    // Routines started during this walk are not looked at until the next frame.
    const size_t count = m_records.size();
    ++m_walking;
    for (size_t i = 0; i < count; ++i) {
        RoutineRecord& r = *m_records[i];
        // A wait recorded in frame 10 is passed over in frame 10 and looked at from 11 on, even if
        // the routine was resumed and waited again earlier in this walk.
        if (r.finished || r.running || r.frame >= frame) continue;
        bool ready = false;
        switch (r.wait) {
            case RoutineWait::Frame: ready = true; break;
            // A small tolerance so six 1/60 s frames complete a 0.1 s wait despite rounding.
            case RoutineWait::GameTime: ready = gameTime + 1e-6 >= r.until; break;
            case RoutineWait::RealTime: ready = realTime + 1e-6 >= r.until; break;
            case RoutineWait::Predicate: ready = r.test(r.testState); break;
            default: break;
        }
        if (ready) Resume(r);
    }
    --m_walking;
    Compact();
}

void RoutineScheduler::ResumeEndOfFrame(uint64_t frame) {
    const size_t count = m_records.size();
    ++m_walking;
    for (size_t i = 0; i < count; ++i) {
        RoutineRecord& r = *m_records[i];
        // Here a wait from the same frame qualifies: one asked for during frame 10 resumes at its
        // end, while one asked for in the end-of-frame phase carries 11 and is left for the next.
        if (!r.finished && !r.running && r.wait == RoutineWait::EndOfFrame && r.frame <= frame) Resume(r);
    }
    --m_walking;
    Compact();
}

// Shifts the live records down in place and keeps their order: A, a finished B and C become A and
// C, and B's record goes to m_free. During a walk it does nothing, as the indices in use would
// shift; m_needsCompact stays set for a later call.
void RoutineScheduler::Compact() {
    if (m_walking > 0 || !m_needsCompact) return;
    size_t out = 0;
    for (RoutineRecord* r : m_records) {
        if (r->finished) {
            m_free.push_back(r);
        } else {
            m_records[out++] = r;
        }
    }
    m_records.resize(out);
    m_needsCompact = false;
}

}  // namespace Platform
