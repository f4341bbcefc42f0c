// The stacking play's costs: one frame of a full board, how a very long round ages, and building a
// merged record tower.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <memory>

#include "bench/AllocCounter.h"
#include "bench/OffsetTapper.h"
#include "game/progression/Player.h"
#include "game/stacking/AutoplayBot.h"
#include "game/stacking/Block.h"
#include "game/stacking/ContentConfigure.h"
#include "game/stacking/PlayStack.h"
#include "game/stacking/RecordStack.h"
#include "game/stacking/StackBoard.h"
#include "game/stacking/StackRound.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessHost.h"
#include "platform/core/Time.h"

namespace {

using namespace Tavrin;

// Three benchmarks run the stacking game on a headless host with a fixed seed and a scratch data
// folder. The first two share BenchScene, which ties host, board and player together; the third
// needs no player and sets up its own host and board. The frame benchmark fills the board with
// trimmed pieces before it measures, the long round lets a bot play and times every frame itself,
// and the record benchmark rebuilds a tower from made-up data.
Platform::HeadlessConfig BenchConfig() {
    Platform::HeadlessConfig config;
    config.dataDir = (std::filesystem::temp_directory_path() / "tavrin_stack_bench/").string();
    std::filesystem::create_directories(config.dataDir);
    config.seed = 3;
    return config;
}

struct BenchScene {
    // Declared before the scene so that it is constructed first and destroyed last: the board is
    // built and torn down while the engine exists.
    Platform::HeadlessHost host{BenchConfig()};
    StackBoard scene;
    BenchScene() {
        Platform::Debug::SetStderrEnabled(false);
        // The player is one instance for the whole process, so one left by an earlier benchmark is
        // dropped before the board is built. Create comes later because its path is read from the
        // running engine.
        Player::ResetInstance();
        scene = StackBoard::Build();
        Player::Create(host.GetEngine().DataPath() + "player.dat");
        host.Step(1);
    }
    ~BenchScene() {
        // A destructor's body runs before the members go, so the player is released while host and
        // board are still alive.
        Player::ResetInstance();
        Platform::Debug::SetStderrEnabled(true);
    }
};


void BM_Round_FrameAtCap(benchmark::State& state) {
    BenchScene s;
    PlayStack& board = *s.scene.board;
    // Slow blocks and a tight tolerance, so every tap trims a sliver: the board fills with pieces
    // while the tower stays wide enough to go on for the whole measurement.
    ContentConfigure& tuning = *s.scene.tuning;
    tuning.m_perfectRange = 0.005f;
    // Default and maximum speed are equal and the delta below is zero, so the speed has no room to
    // rise as the tower grows.
    tuning.m_defaultBlockSpeed = tuning.m_maxBlockSpeed = 1.5f;
    tuning.m_blockSpeedDelta = 0.f;
    OffsetTapper tapper(board);
    board.StartGame();
    // Warm-up and measurement share this lambda, so both do the same work in the same order: the
    // tap first, then the step.
    auto frame = [&] {
        tapper.UpdateAlternating(0.015f);
        s.host.Step(1);
    };
    // Both lists must reach the cap, so the loop goes on while either is short. The game-over
    // check inside is the way out when a round ends before that, which could otherwise leave the
    // loop spinning.
    while (board.Pieces().size() < static_cast<size_t>(PlayStack::MAX_VISIBLE_BLOCK) ||
           board.Blocks().size() < static_cast<size_t>(PlayStack::MAX_VISIBLE_BLOCK)) {
        frame();
        if (board.IsState(PlayStack::STATE_GAME_OVER)) {
            state.SkipWithError("the warm-up round ended");
            return;
        }
    }
    for (int i = 0; i < 600; ++i) frame();  // pools, tweens and lists at their steady size
    const int floorsBefore = board.CurrentFloor();
    const uint64_t before = Bench::AllocCount();
    for (auto _ : state) frame();
    const uint64_t allocations = Bench::AllocCount() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["blocks"] = static_cast<double>(board.Blocks().size());
    state.counters["pieces"] = static_cast<double>(board.Pieces().size());
    state.counters["drops"] = static_cast<double>(board.CurrentFloor() - floorsBefore);
    // Checked after the loop because frames after a game over would be timed as if the board were
    // still in play; the run is then reported as an error.
    if (board.IsState(PlayStack::STATE_GAME_OVER)) state.SkipWithError("the round ended during the measurement");
}
// The fixed 2,000 frames bound how far the tower can shrink under constant trimming. Each
// repetition calls the function again and so starts from a new scene.
BENCHMARK(BM_Round_FrameAtCap)->Unit(benchmark::kMicrosecond)->Iterations(2000)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Round_10000Floors(benchmark::State& state) {
    constexpr int FLOORS = 10000;
    constexpr size_t WINDOW = 1000;
    for (auto _ : state) {
        BenchScene s;
        PlayStack& board = *s.scene.board;
        StackRound::Settings settings;
        settings.saveFiles = false;
        StackRound round(s.scene, settings);
        AutoplayMix perfect{1.f, 0.f, 0.f};
        AutoplayBot bot(round, perfect, 11);
        round.Begin();
        std::vector<double> frameSeconds;
        // Room for 200,000 frames, so the vector does not regrow and copy itself during the round
        // unless it runs longer than that.
        frameSeconds.reserve(200000);
        size_t firstAtCap = 0;  // the first frame with the board full (80 blocks)
        while (board.CurrentFloor() < FLOORS && !round.IsOver()) {
            const auto t0 = std::chrono::steady_clock::now();
            s.host.Step(1);
            round.Update();
            bot.Update();
            // The duration is worked out before push_back runs, so storing the sample is not part
            // of the measured time.
            frameSeconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
            if (firstAtCap == 0 && board.Blocks().size() >= static_cast<size_t>(PlayStack::MAX_VISIBLE_BLOCK)) {
                // Read after the push, so it is the index of the frame following the one that
                // filled the board: if that was the 2,000th frame, index 2000 is stored. It can't
                // be 0 here, which lets 0 mean "not yet".
                firstAtCap = frameSeconds.size();
            }
        }
        // Twenty windows are 20,000 frames, enough for two separate 10,000-frame stretches on a
        // full board. With firstAtCap at 2,000 the round needs at least 22,000 frames, which also
        // keeps the indices below in range.
        if (round.IsOver() || frameSeconds.size() < firstAtCap + 20 * WINDOW) {
            state.SkipWithError("the round ended before 10,000 floors");
            return;
        }
        double first = 0.0, last = 0.0, fullFirst = 0.0, fullLast = 0.0;
        for (size_t i = 0; i < WINDOW; ++i) {
            first += frameSeconds[i];
            last += frameSeconds[frameSeconds.size() - WINDOW + i];
        }
        // One fever cycle is about 1,100 frames, so 1,000-frame windows of a full board differ by
        // where they fall in it; 10,000-frame windows average that out.
        constexpr size_t LONG_WINDOW = 10 * WINDOW;
        for (size_t i = 0; i < LONG_WINDOW; ++i) {
            fullFirst += frameSeconds[firstAtCap + i];
            fullLast += frameSeconds[frameSeconds.size() - LONG_WINDOW + i];
        }
        state.counters["frames"] = static_cast<double>(frameSeconds.size());
        // Total seconds divided by the frames, then scaled to microseconds: 0.05 s over 1,000
        // frames gives 50.
        state.counters["first_1000_us"] = first / WINDOW * 1e6;
        state.counters["last_1000_us"] = last / WINDOW * 1e6;
        state.counters["last_over_first"] = last / first;
        // The first frames start on an empty board, so they are cheaper by the board's size alone;
        // from the moment the board is full the ratio shows whether a round ages.
        state.counters["full_first_10000_us"] = fullFirst / LONG_WINDOW * 1e6;
        state.counters["full_last_10000_us"] = fullLast / LONG_WINDOW * 1e6;
        state.counters["full_last_over_first"] = fullLast / fullFirst;
        state.counters["fevers"] = static_cast<double>(round.Report().fevers);
        if (std::getenv("TAVRIN_BENCH_TREND")) {
            // Prints whole stretches only; 35,000 frames give three lines and the last 5,000 are
            // left out.
            for (size_t at = 0; at + 10000 <= frameSeconds.size(); at += 10000) {
                double sum = 0.0;
                for (size_t i = at; i < at + 10000; ++i) sum += frameSeconds[i];
                std::fprintf(stderr, "frames %zu..: %.2f us\n", at, sum / 10000 * 1e6);
            }
        }
    }
}
// One iteration is a complete round, so the library is kept from repeating it to gather more time.
BENCHMARK(BM_Round_10000Floors)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RecordStack_Build1000(benchmark::State& state) {
    Platform::HeadlessHost host{BenchConfig()};
    Platform::Debug::SetStderrEnabled(false);
    StackBoard scene = StackBoard::Build();
    host.Step(1);
    StackRecordData record;
    for (int i = 0; i < 1000; ++i) {
        // Widths fall from 2 at the bottom to 1.001 for i = 999, so no block reaches zero size,
        // while the x offset cycles from 0 to 0.06.
        const float w = 2.f - 0.001f * static_cast<float>(i);
        record.m_stackData.emplace_back(Platform::Vector3(0.01f * static_cast<float>(i % 7), 0.5f * static_cast<float>(i + 1), 0.f),
                                        Platform::Vector3(w, 0.5f, w), Platform::Color(0.5f, 0.7f, 0.9f, 1.f));
    }
    scene.highest->Build(record);  // warm: the pool holds 1,000 record blocks
    for (auto _ : state) scene.highest->Build(record);
    state.counters["vertices"] = static_cast<double>(scene.highest->MergedVertexCount());
    Platform::Debug::SetStderrEnabled(true);
}
BENCHMARK(BM_RecordStack_Build1000)->Unit(benchmark::kMillisecond);

}  // namespace
