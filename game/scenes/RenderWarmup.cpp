#include "game/scenes/RenderWarmup.h"

#include "platform/core/Engine.h"
#include "platform/render/RenderSystem.h"

namespace Tavrin::RenderWarmup {

using Platform::DrawState;
namespace Kind = Platform::TextureKind;

const std::vector<DrawState>& States() {
    // Mipmapped textures a power of two on a side, repeated (skin tiles) or clamped (3D labels,
    // the particles' dot), and one-texel ones (plain colours).
    constexpr uint8_t TILED = Kind::BILINEAR | Kind::POT_WIDTH | Kind::POT_HEIGHT;
    constexpr uint8_t CLAMPED = TILED | Kind::CLAMP;
    constexpr uint8_t PLAIN = TILED | Kind::SINGLE_LEVEL;
    static const std::vector<DrawState> s_states = {
        DrawState::Sky(),
        DrawState::ShadowCaster(),
        DrawState::Surface(false, false, true, TILED),
        DrawState::Surface(false, false, true, PLAIN),
        DrawState::Surface(true, false, true, TILED),
        DrawState::Surface(true, false, true, PLAIN),
        DrawState::Surface(false, true, true, TILED),
        DrawState::Surface(false, true, true, CLAMPED),
        DrawState::Surface(false, true, true, PLAIN),
    };
    return s_states;
}

void Start(size_t perFrame) {
    if (auto* render = Platform::Engine::Current().FindSystem<Platform::RenderSystem>()) render->WarmUp(States(), perFrame);
}

}  // namespace Tavrin::RenderWarmup
