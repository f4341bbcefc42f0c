#pragma once
// The window tells the player once that their progress could not be saved: when saves of the
// player's files start failing (a full disk, a read-only data directory), the message box opens
// with the "save_failed" text over the game's screens as soon as they are up (not over the
// intro, which would take it away). Nothing is lost: the progress stays in memory and the next save that works writes it;
// once every kind that failed has been saved again, a new failure is told again.
#include "platform/core/Behaviour.h"

namespace Tavrin {

class SaveFailureNotice : public Platform::Behaviour {
public:
    // Listens to Platform::SaveFailures for the rest of the run, with an object of its own that
    // survives scene changes (made once per engine). Call it once the engine exists.
    static void Install();
    static void Uninstall();
    // A failure waits for the game's screens to be told.
    static bool Waiting();

    void OnUpdate() override;
};

}  // namespace Tavrin
