#pragma once
// What one draw of the GL device asks of the pipeline: its program, the target it draws into,
// its blend and depth state and the kind of its main texture. A software rasteriser builds
// machine code for every such combination on the first draw that meets it (several
// milliseconds each), so the device notes each one it draws and can draw a list of them ahead,
// during loading, where the time is not felt.
#include <cstdint>
#include <string>

namespace Platform {

class Texture;

// The properties of a texture that its sampling code depends on, as bits.
namespace TextureKind {
constexpr uint8_t BILINEAR = 1;      // linear filtering over mip levels (otherwise nearest)
constexpr uint8_t CLAMP = 2;         // clamped at the edge (otherwise repeated)
constexpr uint8_t POT_WIDTH = 4;     // a power of two wide
constexpr uint8_t POT_HEIGHT = 8;    // a power of two high
constexpr uint8_t SINGLE_LEVEL = 16; // no level below the first
// The kind the device uploads `texture` as (null: the white texture of untextured materials).
uint8_t Of(const Texture* texture);
}  // namespace TextureKind

struct DrawState {
    enum class Program : uint8_t { Surface, Shadowed, Depth, Sky };
    enum class Target : uint8_t { Screen, Scaled, ShadowMap };

    Program program = Program::Surface;
    Target target = Target::Screen;
    bool transparent = false;  // blended over what is behind, no depth writes, both faces drawn
    bool depthTest = true;
    uint8_t texture = 0;       // TextureKind bits of the main texture (surfaces only)

    bool operator==(const DrawState& o) const {
        return program == o.program && target == o.target && transparent == o.transparent && depthTest == o.depthTest &&
               texture == o.texture;
    }
    bool operator!=(const DrawState& o) const { return !(*this == o); }

    static DrawState Surface(bool shadowed, bool transparent, bool depthTest, uint8_t texture) {
        DrawState s;
        s.program = shadowed ? Program::Shadowed : Program::Surface;
        s.transparent = transparent;
        s.depthTest = depthTest;
        s.texture = texture;
        return s;
    }
    static DrawState Sky() {
        DrawState s;
        s.program = Program::Sky;
        return s;
    }
    static DrawState ShadowCaster() {
        DrawState s;
        s.program = Program::Depth;
        s.target = Target::ShadowMap;
        return s;
    }
    // For test messages and logs: "shadowed transparent no-depth-test texture 13 on screen".
    std::string Describe() const;
};

}  // namespace Platform
