#pragma once
// The engine's side of timed routines: records of running routines and when each resumes.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Routine.h"

namespace Platform {

enum class RoutineWait : uint8_t { None, Frame, GameTime, RealTime, EndOfFrame, Predicate, Routine };

struct RoutineRecord {
    Routine::Handle handle;
    Component* owner = nullptr;
    uint32_t id = 0;
    std::string name;
    RoutineWait wait = RoutineWait::None;
    double until = 0.0;
    uint64_t frame = 0;
    bool (*test)(const void*) = nullptr;
    const void* testState = nullptr;
    uint32_t waitingOn = 0;
    bool running = false;
    bool finished = false;
};

class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();

    RoutineHandle Start(Component* owner, Routine routine, std::string_view name);
    void Stop(RoutineHandle handle);
    void Stop(const Component* owner, std::string_view name);
    void StopAll(const Component* owner);
    bool IsRunning(RoutineHandle handle) const;
    size_t RunningCount() const;

    // Frame phases: after the per-frame hooks, and after rendering.
    void ResumeTimed(uint64_t frame, double gameTime, double realTime);
    void ResumeEndOfFrame(uint64_t frame);

    // Called by the awaitables on the routine being suspended.
    void SetWait(RoutineRecord& record, RoutineWait wait, double until, uint64_t frame);
    void Clear();

private:
    RoutineRecord* Find(uint32_t id) const;
    void Resume(RoutineRecord& record);
    void Finish(RoutineRecord& record);
    void Compact();

    std::vector<RoutineRecord*> m_records;
    std::vector<std::unique_ptr<RoutineRecord>> m_storage;
    std::vector<RoutineRecord*> m_free;
    uint32_t m_nextId = 1;
    int m_walking = 0;
    bool m_needsCompact = false;
};

}  // namespace Platform
