/*
 * Hands routines to the current engine's scheduler with this behaviour as their owner, the key by
 * which they are later stopped by name or all together.
 */
#include "platform/core/Behaviour.h"

#include <string>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"

namespace Platform {

Behaviour::~Behaviour() {
    if (Engine::HasCurrent()) Engine::Current().Routines().StopAll(this);
}

RoutineHandle Behaviour::StartRoutine(Routine routine) { return StartRoutine(std::string_view{}, std::move(routine)); }

RoutineHandle Behaviour::StartRoutine(std::string_view name, Routine routine) {
    // Only the object's state counts here, so a disabled behaviour on an active object can still
    // start routines. A refused start returns a default handle, and the warning quotes the name
    // only if there is one.
    if (!GetObject().ActiveInHierarchy() || GetObject().IsDestroyed()) {
        Debug::LogWarning("Routine " + (name.empty() ? std::string() : "'" + std::string(name) + "' ") +
                          "not started: object '" + GetObject().Name() + "' is inactive; activate it first");
        return {};
    }
    return Engine::Current().Routines().Start(this, std::move(routine), name);
}

void Behaviour::StopRoutine(std::string_view name) { Engine::Current().Routines().Stop(this, name); }

void Behaviour::StopRoutine(RoutineHandle routine) { Engine::Current().Routines().Stop(routine); }

void Behaviour::StopAllRoutines() { Engine::Current().Routines().StopAll(this); }

bool Behaviour::IsRoutineRunning(RoutineHandle routine) const { return Engine::Current().Routines().IsRunning(routine); }

}  // namespace Platform
