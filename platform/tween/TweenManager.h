#pragma once
// The tween facility's frame system: owns every tween in a recycling pool and advances them at
// step 6 of the frame, game-clock tweens by game time and real-clock tweens by real time.
//
// Rules the rest of the game relies on:
//  - A tween is a pure function of its elapsed time, clamped at both ends: completing it (or
//    reaching its end) sets the end value exactly and runs its completion callback once.
//  - A tween made during frame N first advances in frame N + 1, the same timing as a routine's
//    wait, so a 0.5 s tween started in a per-frame hook ends 30 frames later at 60 fps.
//  - A tween whose target's object (or component) is destroyed stops without touching it and
//    without callbacks.
//  - Kill and Complete by target act on every top-level tween whose target, or whose nested
//    tween's target, is the one named; a sequence is killed or completed whole.
//  - Callbacks may make, kill and complete tweens freely: slots are never reused, and lists
//    never changed, while the manager is walking them.
//
// Use it through platform/tween/Tween.h; reach the manager itself as
// `Engine::Current().System<TweenManager>()` for counts and bulk operations.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/FrameSystem.h"
#include "platform/tween/TweenSlot.h"

namespace Platform {

class TweenManager : public FrameSystem {
public:
    static constexpr uint32_t CHUNK_SIZE = 256;

    TweenManager();
    ~TweenManager() override;

    // Step 6 of the frame: the engine's game and real deltas.
    void OnTweenStep() override;
    // Advances every running tween; `frame` tells which tweens were made this frame.
    void Advance(float gameDelta, float realDelta, uint64_t frame);

    // Kill (optionally completing first) every tween of the target; returns how many.
    int Kill(const void* targetId, bool complete = false);
    int Complete(const void* targetId) { return Kill(targetId, true); }
    int KillAll(bool complete = false);
    bool IsTweening(const void* targetId) const;
    // Running top-level tweens (sequences count once).
    int ActiveCount() const;
    // Slots made so far; grows only when more tweens run at once than ever before.
    size_t Capacity() const { return m_chunks.size() * CHUNK_SIZE; }
    void Reserve(size_t tweens);

    // --- for TweenHandle and Tween.h ---
    uint32_t Create(TweenKind kind, const TweenTarget& target, float duration);
    // The slot at `index`, whatever its state; only for a tween just made or resolved.
    TweenSlot& Slot(uint32_t index) { return m_chunks[index / CHUNK_SIZE][index % CHUNK_SIZE]; }
    TweenSlot* Resolve(uint32_t index, uint32_t generation);
    const TweenSlot* Resolve(uint32_t index, uint32_t generation) const;
    void KillOne(uint32_t index, bool complete);
    // Appends or inserts `child` into `sequence` at `at` seconds; false (with a log line) when
    // that is not allowed.
    bool AddToSequence(uint32_t sequence, uint32_t child, float at);

private:
    const TweenSlot& Slot(uint32_t index) const { return m_chunks[index / CHUNK_SIZE][index % CHUNK_SIZE]; }
    TweenSlot* Child(const SequenceEntry& entry);
    void AddChunk();

    // Positions a tween `elapsed` seconds after its start (delay included). `finishing` jumps
    // to the end of its last loop (of the current loop when endless). Returns true once it ends.
    bool Goto(uint32_t index, double elapsed, bool finishing);
    bool GotoSequence(uint32_t index, double elapsed, bool finishing);
    void GotoChildren(uint32_t index, double time, bool finishing, bool backwards);
    // Puts the children back at their start values, latest first, without callbacks.
    void RewindChildren(uint32_t index);
    void ApplyStart(uint32_t index);
    void Finish(uint32_t index);
    void Fire(uint32_t index, std::function<void()> TweenSlot::*callback);
    bool Matches(const TweenSlot& slot, const void* targetId) const;
    bool Alive(uint32_t index, uint32_t generation) const;

    // Reads the start value; false when the target has gone.
    bool Capture(TweenSlot& slot);
    // Applies raw loop progress t (after the yoyo flip) in loop `loop`.
    void Apply(TweenSlot& slot, float t, int loop, Handled* alive);
    void MarkDead(TweenSlot& slot) {
        slot.state = TweenSlot::State::Dead;
        m_compact = true;
    }

    void Enter() { ++m_busy; }
    void Leave();
    void Release(uint32_t index);

    std::vector<std::unique_ptr<TweenSlot[]>> m_chunks;
    std::vector<uint32_t> m_free;
    std::vector<uint32_t> m_active;   // top-level tweens in the order they were made
    std::vector<uint32_t> m_pending;  // made while busy; join m_active afterwards
    int m_busy = 0;
    bool m_compact = false;  // something died, nested or arrived since the lists were tidied
};

}  // namespace Platform
