#pragma once
// The first frame of a scene draws with every kind of material for the first time, and a software
// rasteriser builds its code for each kind on that first draw: a first frame of the main scene
// took about 150 ms. The warm-up draws each kind once, one kind a frame, into a corner of the
// screen that the next camera clears, while the intro's bar shows, so the main scene's first
// frame finds them all built.
#include <functional>
#include <vector>

namespace Tavrin::RenderWarmup {

// One step a frame; the objects they make live in the current scene and go with it.
std::vector<std::function<void()>> Steps();
// The layer the warm-up draws on: the scene's own cameras leave it out.
int Layer();

}  // namespace Tavrin::RenderWarmup
