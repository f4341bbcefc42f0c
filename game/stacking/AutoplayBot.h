#pragma once
// A bot that plays rounds through the real input path: for each new block it picks a drop from
// a weighted mix (perfect, slightly off, far off) and taps when the block will be there, or, for
// a perfect drop, holds Shift so the board's own auto-play snaps the block. Tests, benchmarks and
// `tavrin --headless --autoplay` use it.
#include <cstdint>
#include <string>

#include "platform/core/Ref.h"

namespace Tavrin {

class Block;
class StackRound;

struct AutoplayMix {
    float perfect = 6.f;
    float slight = 3.f;
    float far = 1.f;

    // "6,3,1": three non-negative weights, not all zero. False (and `error` says why) otherwise.
    static bool Parse(const std::string& text, AutoplayMix& out, std::string* error = nullptr);
};

class AutoplayBot {
public:
    enum class DropKind { Perfect, Slight, Far };

    AutoplayBot(StackRound& round, const AutoplayMix& mix, uint64_t seed);

    // Once per frame, after the engine's frame: queues the next frame's input.
    void Update();
    // Continues are granted when offered (the bot's stand-in for a watched advertisement).
    bool m_grantContinues = true;

    int Drops() const { return m_drops; }

private:
    float NextUnit();
    DropKind Pick();

    StackRound& m_round;
    AutoplayMix m_mix;
    uint64_t m_state;
    Platform::Ref<Block> m_block;
    DropKind m_kind = DropKind::Perfect;
    float m_target = 0.f;
    int m_waitedFrames = 0;
    bool m_shiftHeld = false;
    bool m_pointerHeld = false;
    int m_drops = 0;
};

}  // namespace Tavrin
