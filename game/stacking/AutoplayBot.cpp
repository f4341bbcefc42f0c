#include "game/stacking/AutoplayBot.h"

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
// Past this many frames on one block the bot taps wherever the block is.
constexpr int GIVE_UP_FRAMES = 600;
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

AutoplayBot::AutoplayBot(StackRound& round, const AutoplayMix& mix, uint64_t seed)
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

void AutoplayBot::Update() {
    using Kind = Platform::InputEvent::Kind;
    if (m_pointerHeld) {
        Queue(Kind::PointerUp);
        m_pointerHeld = false;
    }
    if (m_round.ContinueOffered()) {
        m_round.AnswerContinue(m_grantContinues);
        return;
    }
    if (m_round.IsOver()) return;

    PlayStack* stack = m_round.Scene().board;
    const bool sliding = stack->IsState(PlayStack::STATE_BRING_NEW_BLOCK) && stack->EnableTouch();
    Block* block = sliding ? stack->CurrentBlock() : nullptr;
    if (!block || !stack->BaseBlock()) {
        if (m_shiftHeld) {
            Queue(Kind::KeyUp, Platform::Key::LeftShift);
            m_shiftHeld = false;
        }
        return;
    }
    const float range = BoardServices::Tuning().m_perfectRange;
    if (m_block.Get() != block) {
        m_block = block;
        m_kind = Pick();
        m_waitedFrames = 0;
        ++m_drops;
        const int axis = stack->IsFromX() ? 0 : 2;
        const float size = block->DeployScale()[axis];
        const float side = NextUnit() < 0.5f ? -1.f : 1.f;
        if (m_kind == DropKind::Slight) {
            m_target = side * (range * 1.5f + NextUnit() * std::max(0.f, 0.2f * size - range * 1.5f));
        } else if (m_kind == DropKind::Far) {
            m_target = side * size * (0.45f + NextUnit() * 0.7f);
        } else {
            m_target = 0.f;
        }
        // The board's own auto-play must not let a fast block step over its window.
        const float step = BoardServices::Tuning().m_maxBlockSpeed * Platform::Time::DeltaTime();
        const float needed = step / (2.f * range) + 0.25f;
        if (stack->m_cheatRandomisation < needed) stack->m_cheatRandomisation = needed;
    }
    ++m_waitedFrames;
    if (m_kind == DropKind::Perfect) {
        if (!m_shiftHeld) {
            Queue(Kind::KeyDown, Platform::Key::LeftShift);
            m_shiftHeld = true;
        }
        return;
    }
    if (m_shiftHeld) {
        Queue(Kind::KeyUp, Platform::Key::LeftShift);
        m_shiftHeld = false;
    }
    const int axis = stack->IsFromX() ? 0 : 2;
    const float next = block->PredictPosition(Platform::Time::DeltaTime())[axis] - stack->BaseBlock()->Position()[axis];
    const float tolerance = block->Speed() * Platform::Time::DeltaTime() * 0.5f + 1e-4f;
    // A slightly-off drop must stay off: a frame that would land inside the tolerance is skipped.
    const bool onTarget = std::fabs(next - m_target) <= tolerance && std::fabs(next) >= range * 1.2f;
    if (onTarget || m_waitedFrames > GIVE_UP_FRAMES) {
        Queue(Kind::PointerDown);
        m_pointerHeld = true;
        m_waitedFrames = -1000000;  // one tap per block
    }
}

}  // namespace Tavrin
