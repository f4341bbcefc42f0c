#pragma once
// A skin shown off the tower: a small stack of real block entities, each a little smaller and
// darker than the one above, wearing the skin's texture with as much of the tile on each top as
// a full block shows on the tower. The reward dialog and the shop draw it through a ModelView.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"

namespace Platform {
class Object;
class Texture;
class Transform;
}  // namespace Platform

namespace Tavrin {

class Entity;

class SkinShowcase {
public:
    static constexpr int BLOCKS = 3;
    // World units one skin tile covers on the showcase blocks.
    static constexpr float TILE = 1.5f;

    // The blocks under a new object below `parent` (turned 45 degrees, so two sides show).
    void Build(Platform::Transform* parent);
    // Colours the blocks from `top` down, each the one above times 0.8, and dresses them in the
    // texture (none leaves them plain).
    void Dress(const std::shared_ptr<Platform::Texture>& texture, const Platform::Color& top);

    Platform::Object* Root() const { return m_root; }
    const std::vector<Entity*>& Blocks() const { return m_blocks; }

    // The board's block colours, or a warm set before the board is there.
    static std::vector<Platform::Color> BlockColors();
    // The colour a skin's top block wears: its block colour, the ids wrapping round the colours.
    static Platform::Color ColorFor(int32_t skin);

private:
    Platform::Object* m_root = nullptr;
    std::vector<Entity*> m_blocks;
};

}  // namespace Tavrin
