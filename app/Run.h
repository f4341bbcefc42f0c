#pragma once
// Runs a game setup in the host the command line asked for: a window, or headless with a fixed
// step. `setup` builds the first scene once the engine exists; `everyFrame` (optional) runs after
// each frame, for demos that script themselves.
#include <functional>

#include "app/Registry.h"

namespace Platform {
class Engine;
}

namespace Tavrin::App {

// The exit status of a headless run in which a save of the player's files failed.
inline constexpr int HEADLESS_SAVE_FAILED = 3;

// Marks the frame being run as the first a player can act in (the first call counts): frame
// statistics judge hitches from there on. Without a call that is the first frame.
void MarkFirstInteractiveFrame();

int RunInHost(const GlobalOptions& options, const std::function<void(Platform::Engine&)>& setup,
              const std::function<void(Platform::Engine&)>& everyFrame = {});

}  // namespace Tavrin::App
