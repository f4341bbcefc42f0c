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

    // Taps `offset` away from the block below, on alternate sides for each new block, so the
    // tower stays trimmed a little yet never ends.
    void UpdateAlternating(float offset) {
        if (m_board.CurrentBlock() != m_last) {
            m_last = m_board.CurrentBlock();
            m_side = -m_side;
        }
        Update(offset * m_side);
    }

private:
    PlayStack& m_board;
    const Block* m_last = nullptr;
    float m_side = 1.f;
    Block* m_tapped = nullptr;
    bool m_pointerDown = false;
};

}  // namespace Tavrin
