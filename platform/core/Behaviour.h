#pragma once
// Base of the game's behaviours: a component with timed routines.
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace Platform {

class Behaviour : public Component {
public:
    using Component::Component;
    ~Behaviour() override;

    // Runs the routine at once until its first wait. An inactive object starts nothing.
    RoutineHandle StartRoutine(Routine routine);
    // A named routine can be stopped by its name.
    RoutineHandle StartRoutine(std::string_view name, Routine routine);
    void StopRoutine(std::string_view name);
    void StopRoutine(RoutineHandle routine);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineHandle routine) const;
};

}  // namespace Platform
