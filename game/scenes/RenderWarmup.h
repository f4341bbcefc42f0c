#pragma once
// A software rasteriser builds its code for each draw state (program, target, blend and depth,
// kind of texture) on the first draw that meets it, several milliseconds each: the first shadow
// of a round alone made a frame three times its usual length. The warm-up draws every state the
// game's frames use once, covering no pixel, while a loading screen or the first frame shows,
// so no frame of play meets a state for the first time (see Platform::DrawState).
#include <cstddef>
#include <vector>

#include "platform/render/DrawState.h"

namespace Tavrin::RenderWarmup {

// The board and its record towers, falling pieces, fever and particles, 3D labels, the lobby's
// pets and skins: the states they draw with on the screen and into the shadow map.
const std::vector<Platform::DrawState>& States();

// Warm-up draws per frame behind the intro's bar, whose animation must stay smooth.
constexpr size_t LOADING_STATES_PER_FRAME = 2;

// Queues the warm-up on the current engine's renderer, `perFrame` states at each next frame.
void Start(size_t perFrame);

}  // namespace Tavrin::RenderWarmup
