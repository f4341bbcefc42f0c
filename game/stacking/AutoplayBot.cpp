#include "game/stacking/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "game/stacking/Block.h"
#include "game/stacking/BoardServices.h"
#include "game/stacking/ContentConfigure.h"
#include "game/stacking/PlayStack.h"
#include "game/stacking/StackRound.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Time.h"

namespace Tavrin {

namespace {
void Queue(Platform::InputEvent::Kind kind, Platform::Key key = Platform::Key::Unknown) {
    Platform::InputEvent e{kind};
    e.key = key;
    e.position = Platform::Vector2(static_cast<float>(Platform::Engine::Current().ScreenWidth()) * 0.5f,
                                   static_cast<float>(Platform::Engine::Current().ScreenHeight()) * 0.5f);
    Platform::Engine::Current().GetInput().Queue(e);
}
}  // namespace

bool AutoplayMix::Parse(const std::string& text, AutoplayMix& out, std::string* error) {
    std::stringstream in(text);
    std::string part;
    float values[3];
    int count = 0;
    while (std::getline(in, part, ',')) {
        char* end = nullptr;
        const float v = std::strtof(part.c_str(), &end);
        if (part.empty() || end != part.c_str() + part.size() || !(v >= 0.f) || !std::isfinite(v) || count == 3) {
            if (error) *error = "the mix is three non-negative weights: perfect,slight,far (e.g. 6,3,1)";
            return false;
        }
        values[count++] = v;
    }
    if (count != 3 || values[0] + values[1] + values[2] <= 0.f) {
        if (error) *error = "the mix is three non-negative weights, not all zero: perfect,slight,far (e.g. 6,3,1)";
        return false;
    }
    out = {values[0], values[1], values[2]};
    return true;
}

AutoplayBot::AutoplayBot(BotRound& round, const AutoplayMix& mix, uint64_t seed)
    : m_round(round), m_mix(mix), m_state(seed * 6364136223846793005ull + 1442695040888963407ull) {}

float AutoplayBot::NextUnit() {
    // A small LCG of the bot's own, so its choices never shift the game's random numbers.
    m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<float>(m_state >> 40) / static_cast<float>(1ull << 24);
}

AutoplayBot::DropKind AutoplayBot::Pick() {
    const float r = NextUnit() * (m_mix.perfect + m_mix.slight + m_mix.far);
    if (r < m_mix.perfect) return DropKind::Perfect;
    if (r < m_mix.perfect + m_mix.slight) return DropKind::Slight;
    return DropKind::Far;
}

void AutoplayBot::Tap() {
    Queue(Platform::InputEvent::Kind::PointerDown);
    m_pointerHeld = true;
    m_tapped = true;
}

void AutoplayBot::HoldShift(bool held) {
    if (held == m_shiftHeld) return;
    Queue(held ? Platform::InputEvent::Kind::KeyDown : Platform::InputEvent::Kind::KeyUp, Platform::Key::LeftShift);
    m_shiftHeld = held;
}

void AutoplayBot::ReleaseInput() {
    if (m_pointerHeld) {
        Queue(Platform::InputEvent::Kind::PointerUp);
        m_pointerHeld = false;
    }
    HoldShift(false);
    m_sliding = false;
}

void AutoplayBot::Update() {
    if (m_pointerHeld) {
        Queue(Platform::InputEvent::Kind::PointerUp);
        m_pointerHeld = false;
    }
    PlayStack* stack = &m_round.Board();
    Block* block = stack->CurrentBlock();
    const bool sliding = stack->IsState(PlayStack::STATE_BRING_NEW_BLOCK) && stack->EnableTouch() && block &&
                         stack->BaseBlock() && !m_round.IsOver();
    if (m_sliding && !sliding && !stack->IsState(PlayStack::STATE_BRING_NEW_BLOCK)) {
        // The board left the sliding state: the block was dropped (by the tap or the Shift aid).
        ++m_drops;
        m_round.CountDrop(m_kind);
    }
    if (!sliding) {
        m_sliding = false;
        HoldShift(false);
        if (m_round.ContinueOffered()) m_round.AnswerContinue(m_grantContinues);
        return;
    }
    if (!m_sliding) {
        m_sliding = true;
        BeginBlock(*stack, *block);
    } else if (m_tapped) {
        // Still sliding a frame after the tap: it was lost. Aim again on the next pass.
        m_tapped = false;
        ++m_lostTaps;
        m_retryPass = m_passes + 1;
    }
    Aim(*stack, *block);
}

void AutoplayBot::BeginBlock(const PlayStack& stack, const Block& block) {
    const float range = BoardServices::Tuning().m_perfectRange;
    const float size = block.DeployScale()[stack.IsFromX() ? 0 : 2];
    // Windows at least one frame's slide wide, so a pass over them always has a frame inside.
    const float step = block.Speed() * Platform::Time::DeltaTime() * 1.05f + 1e-3f;
    m_kind = Pick();
    m_passes = 0;
    m_retryPass = 0;
    m_seconds = 0.f;
    m_tapped = false;
    m_lastEnd = block.Target();
    if (m_kind == DropKind::Slight) {
        // A trim that cuts off a little: off the tolerance, never more than the block is wide.
        m_windowLow = range * 1.5f;
        m_windowHigh = std::max(0.2f * size, m_windowLow + step);
        if (m_windowHigh >= size) m_kind = DropKind::Far;  // too narrow a block to trim only a little
    }
    if (m_kind == DropKind::Far) {
        m_windowLow = std::max(0.45f * size, range * 1.5f);
        m_windowHigh = std::max(1.15f * size, m_windowLow + step);
    }
    const float side = NextUnit() < 0.5f ? -1.f : 1.f;
    m_target = m_kind == DropKind::Perfect ? 0.f : side * (m_windowLow + NextUnit() * (m_windowHigh - m_windowLow));
    if (m_kind == DropKind::Perfect) {
        // The board's own auto-play must not let a fast block step over its window.
        const float maxStep = BoardServices::Tuning().m_maxBlockSpeed * Platform::Time::DeltaTime();
        const float needed = maxStep / (2.f * range) + 0.25f;
        PlayStack& board = m_round.Board();
        if (board.m_cheatRandomisation < needed) board.m_cheatRandomisation = needed;
    }
}

void AutoplayBot::Aim(PlayStack& stack, Block& block) {
    if (block.Target() != m_lastEnd) {
        m_lastEnd = block.Target();
        ++m_passes;
    }
    m_seconds += Platform::Time::DeltaTime();
    if (m_passes >= GIVE_UP_PASSES || m_seconds >= GIVE_UP_SECONDS) {
        // Unreachable with a sound board and a fixed frame time; a bound all the same.
        HoldShift(false);
        ++m_giveUps;
        m_kind = DropKind::Far;
        Tap();
        return;
    }
    const int axis = stack.IsFromX() ? 0 : 2;
    const float next = block.PredictPosition(Platform::Time::DeltaTime())[axis] - stack.BaseBlock()->Position()[axis];
    const float offset = std::fabs(next);
    if (m_kind == DropKind::Perfect) {
        // The Shift aid drops the block as it passes over the one below, on the first pass; should
        // it not, a tap on a frame that lands inside the tolerance is as good.
        HoldShift(true);
        if (m_passes >= 1 && offset < BoardServices::Tuning().m_perfectRange) Tap();
        return;
    }
    HoldShift(false);
    if (m_passes < m_retryPass) return;
    if (offset < m_windowLow || offset > m_windowHigh) return;
    // The exact spot on the first pass (any frame's slide covers half a step either side of it);
    // any spot of the kind after that.
    const float halfStep = block.Speed() * Platform::Time::DeltaTime() * 0.5f + 1e-4f;
    if (m_passes == 0 && std::fabs(next - m_target) > halfStep) return;
    Tap();
}

}  // namespace Tavrin
