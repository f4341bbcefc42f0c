#pragma once
// Animator controllers as JSON text, so clips can be tuned in assets/ without a rebuild:
//
//   { "name": "Pet",
//     "parameters": [ {"name": "Jump", "type": "trigger"}, {"name": "Duration", "type": "float", "default": 1} ],
//     "clips": [ {"name": "Jump", "length": 0.6, "loop": false,
//                 "tracks": [ {"path": "Body", "property": "position", "interpolation": "smooth",
//                              "keys": [[0, 0, 0, 0], [0.3, 0, 0.8, 0], [0.6, 0, 0, 0]]} ],
//                 "events": [ {"time": 0.05, "function": "OnStartJump"} ] } ],
//     "states": [ {"name": "Idle", "clip": "Idle"}, {"name": "Jump", "clip": "Jump", "speedParameter": "Duration"} ],
//     "defaultState": "Idle",
//     "transitions": [ {"from": "any", "to": "Jump", "trigger": "Jump", "duration": 0.05},
//                      {"from": "Jump", "to": "Idle", "exitTime": 1, "duration": 0.1} ] }
//
// A key is [time, x, y, z]; "property" is "position", "rotation" (Euler degrees) or "scale";
// "interpolation" is "linear" (the default), "smooth" or "step". A state without "clip" holds
// the pose. The whole text is checked before anything is used.
#include <memory>
#include <string>
#include <string_view>

#include "platform/anim/AnimatorController.h"

namespace Platform {

// A built controller, or null with the reason in `error` (which names where in the text).
std::shared_ptr<AnimatorController> ReadAnimatorController(std::string_view jsonText, std::string* error = nullptr);
// A controller file past this size is refused unread.
inline constexpr size_t ANIMATOR_CONTROLLER_MAX_BYTES = 1 << 20;
// Reads a file; a missing, oversized, non-regular or bad one logs one error line naming the
// file and gives null.
std::shared_ptr<AnimatorController> LoadAnimatorController(const std::string& path);

}  // namespace Platform
