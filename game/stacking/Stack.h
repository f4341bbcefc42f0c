#pragma once
// The common base of the play board and of the decorative record stacks: a state machine that
// places blocks from the pool under its block anchor on top of a start block and two plinth
// blocks.
#include <vector>

#include "framework/core/StateMachine.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace Platform {
class Object;
class Transform;
struct Template;
}  // namespace Platform

namespace Tavrin {

class ColorController;
class Entity;

class Stack : public Orvix::StateMachine {
public:
    // Set on the scene object.
    Platform::Ref<ColorController> m_colorController;
    const Platform::Template* m_normalBlockTemplate = nullptr;
    Platform::Ref<Entity> m_firstBaseBlock;
    Platform::Ref<Entity> m_secondBaseBlock;
    Platform::Ref<Entity> m_startBlock;
    Platform::Ref<Platform::Object> m_blockAnchor;

    // A block from the pool under the block anchor, coloured and scaled at once, appended to
    // the block list. Null (with a logged error) when the template gives no block.
    Entity* InstantiateBlock(const Platform::Vector3& scale, const Platform::Color& color);
    // Completes every block's tweens and returns it to the pool.
    virtual void ClearBlocks();

    // The blocks this stack placed, oldest first.
    const std::vector<Platform::Ref<Entity>>& Blocks() const { return m_blockList; }

    void OnStart() override {}

protected:
    Platform::Transform* BlockAnchor() const;
    // Colours the start block and the two plinth blocks under it from one colour.
    void PaintBase(const Platform::Color& color);

    std::vector<Platform::Ref<Entity>> m_blockList;
};

}  // namespace Tavrin
