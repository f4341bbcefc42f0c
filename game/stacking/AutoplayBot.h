#pragma once
// A bot that plays rounds through the real input path: for each new block it picks a drop from
// a weighted mix (perfect, slightly off, far off) and taps when the block will be there, or, for
// a perfect drop, holds Shift so the board's own auto-play snaps the block. Tests, benchmarks and
// `tavrin --headless --autoplay` use it.
//
// Its waits are bounded: it aims at its exact spot on the block's first pass, takes any spot of
// the chosen kind on the passes after that (a tap that was lost is retried on the next pass), and
// taps wherever the block is once it has slid GIVE_UP_PASSES passes or GIVE_UP_SECONDS.
#include <cstdint>
#include <string>

#include "game/stacking/StackRound.h"
#include "platform/core/Math.h"

namespace Tavrin {

class Block;
class PlayStack;

struct AutoplayMix {
    float perfect = 6.f;
    float slight = 3.f;
    float far = 1.f;

    // "6,3,1": three non-negative weights, not all zero. False (and `error` says why) otherwise.
    static bool Parse(const std::string& text, AutoplayMix& out, std::string* error = nullptr);
};

class AutoplayBot {
public:
    using DropKind = Tavrin::DropKind;

    // Passes of the block (ends reached) after which the bot stops aiming and taps.
    static constexpr int GIVE_UP_PASSES = 3;
    static constexpr float GIVE_UP_SECONDS = 4.f;

    AutoplayBot(BotRound& round, const AutoplayMix& mix, uint64_t seed);

    // Once per frame, after the engine's frame: queues the next frame's input.
    void Update();
    // Lets go of the pointer and Shift, for a driver that stops calling Update (a dialog came up).
    void ReleaseInput();
    // Continues are granted when offered (the bot's stand-in for a watched advertisement).
    bool m_grantContinues = true;

    // Drops made in all rounds, and the kind of the last one.
    int Drops() const { return m_drops; }
    DropKind LastDropKind() const { return m_kind; }
    // Taps that did not drop the block (retried later), and blocks the bot stopped aiming at.
    int LostTaps() const { return m_lostTaps; }
    int GiveUps() const { return m_giveUps; }

private:
    float NextUnit();
    DropKind Pick();
    void BeginBlock(const PlayStack& stack, const Block& block);
    void Aim(PlayStack& stack, Block& block);
    void Tap();
    void HoldShift(bool held);

    BotRound& m_round;
    AutoplayMix m_mix;
    uint64_t m_state;
    // The block in play, told apart by the board entering its sliding state: a pooled block
    // object comes back as the next round's first block.
    bool m_sliding = false;
    DropKind m_kind = DropKind::Perfect;
    float m_target = 0.f;
    // The offsets from the block below (either side) that make a drop of the chosen kind.
    float m_windowLow = 0.f;
    float m_windowHigh = 0.f;
    int m_passes = 0;
    int m_retryPass = 0;
    float m_seconds = 0.f;
    Platform::Vector3 m_lastEnd{0.f};
    bool m_tapped = false;
    bool m_shiftHeld = false;
    bool m_pointerHeld = false;
    int m_drops = 0;
    int m_lostTaps = 0;
    int m_giveUps = 0;
};

}  // namespace Tavrin
