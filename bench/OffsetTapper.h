#pragma once
// A player's taps for the benchmarks: through the input queue, when the sliding block will next be
// a given offset from the block below.
#include <cmath>

#include "game/stacking/Block.h"
#include "game/stacking/PlayStack.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Time.h"

namespace Tavrin {

class OffsetTapper {
public:
    explicit OffsetTapper(PlayStack& board) : m_board(board) {}
    void Update(float offset) {
        if (m_pointerDown) {
            Platform::Engine::Current().GetInput().Queue({Platform::InputEvent::Kind::PointerUp});
            m_pointerDown = false;
        }
        Block* block = m_board.CurrentBlock();
        if (!block || !m_board.EnableTouch() || !m_board.BaseBlock() || block == m_tapped) return;
        const int axis = m_board.IsFromX() ? 0 : 2;
        const float next = block->PredictPosition(Platform::Time::DeltaTime())[axis] - m_board.BaseBlock()->Position()[axis];
        if (std::fabs(next - offset) <= block->Speed() * Platform::Time::DeltaTime() * 0.5f + 1e-4f) {
            Platform::Engine::Current().GetInput().Queue({Platform::InputEvent::Kind::PointerDown});
            m_pointerDown = true;
            m_tapped = block;
        }
    }

private:
    PlayStack& m_board;
    Block* m_tapped = nullptr;
    bool m_pointerDown = false;
};

}  // namespace Tavrin
