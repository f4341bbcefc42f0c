// One frame of the game as played: the main scene with its managers, the play sub-scene's round
// at the board's cap (80 blocks, 80 pieces), the play HUD, the equipped pet and the missions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "bench/AllocCounter.h"
#include "bench/OffsetTapper.h"
#include "framework/core/SubsceneManager.h"
#include "game/progression/PetManager.h"
#include "game/progression/Player.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/LobbySubscene.h"
#include "game/stacking/ContentConfigure.h"
#include "platform/core/Debug.h"
#include "platform/core/HeadlessHost.h"

namespace {

using namespace Tavrin;

void BM_Game_PlayFrame(benchmark::State& state) {
    Platform::Debug::SetStderrEnabled(false);
    Platform::HeadlessConfig config;
    config.dataDir = (std::filesystem::temp_directory_path() / "tavrin_game_bench/").string();
    std::filesystem::remove_all(config.dataDir);
    std::filesystem::create_directories(config.dataDir);
    config.seed = 5;
    Player::ResetInstance();
    LobbySubscene::ResetFirstOpen();
    {
        Platform::HeadlessHost host(config);
        {
            // A returning player: a first run would open the guide over the round.
            Player* returning = Player::Create(config.dataDir + "player.dat");
            returning->AddPet(0);
            returning->SetPet(0);
            returning->Save();
            Player::ResetInstance();
        }
        GameScene scene = GameScene::Build();
        host.Step(2);
        Player* player = Player::Instance();
        if (!player || !Orvix::SubsceneManager::IsValidInstance()) {
            state.SkipWithError("the main scene did not start");
            return;
        }
        if (PetManager::IsValidInstance()) PetManager::Instance()->ActivatePet();
        // Slow blocks and a tight tolerance: every tap trims a sliver, so the board fills with
        // pieces while the tower stays wide enough for the whole measurement.
        ContentConfigure& tuning = *scene.board.tuning;
        tuning.m_perfectRange = 0.005f;
        tuning.m_defaultBlockSpeed = tuning.m_maxBlockSpeed = 1.5f;
        tuning.m_blockSpeedDelta = 0.f;
        Orvix::SubsceneManager::Instance()->Activate("play");
        PlayStack& board = *scene.board.board;
        OffsetTapper tapper(board);
        auto frame = [&] {
            tapper.UpdateAlternating(0.015f);
            host.Step(1);
        };
        while (board.Pieces().size() < static_cast<size_t>(PlayStack::MAX_VISIBLE_BLOCK) ||
               board.Blocks().size() < static_cast<size_t>(PlayStack::MAX_VISIBLE_BLOCK)) {
            frame();
            if (board.IsState(PlayStack::STATE_GAME_OVER)) {
                state.SkipWithError("the warm-up round ended");
                return;
            }
        }
        for (int i = 0; i < 600; ++i) frame();  // pools, tweens, texts and lists at their steady size
        // A collected game point saves the profile in that frame, so that it survives the app
        // being killed; the save's allocations are counted apart from the rest of the frames',
        // and so is its wall time: the save flushes the file to the device inside the frame.
        uint64_t savingAllocations = 0, otherAllocations = 0;
        int saves = 0;
        double savingSeconds = 0, longestSave = 0;
        for (auto _ : state) {
            const int points = player->GamePoints();
            const uint64_t before = Bench::AllocCount();
            const auto start = std::chrono::steady_clock::now();
            frame();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const uint64_t used = Bench::AllocCount() - before;
            if (player->GamePoints() != points) {
                ++saves;
                savingAllocations += used;
                savingSeconds += seconds;
                longestSave = std::max(longestSave, seconds);
            } else {
                otherAllocations += used;
            }
        }
        // Without a save the save's counters would read 0 for nothing.
        if (saves == 0) state.SkipWithError("no game point was collected, so no save was measured");
        const double frames = static_cast<double>(state.iterations());
        state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(savingAllocations + otherAllocations) / frames);
        state.counters["allocs_per_frame_without_save"] = benchmark::Counter(static_cast<double>(otherAllocations) / frames);
        state.counters["saves"] = static_cast<double>(saves);
        state.counters["allocs_per_save"] = saves ? static_cast<double>(savingAllocations) / saves : 0.0;
        state.counters["save_frame_ms"] = saves ? 1000.0 * savingSeconds / saves : 0.0;
        state.counters["longest_save_frame_ms"] = 1000.0 * longestSave;
        state.counters["blocks"] = static_cast<double>(board.Blocks().size());
        state.counters["pieces"] = static_cast<double>(board.Pieces().size());
        if (board.IsState(PlayStack::STATE_GAME_OVER)) state.SkipWithError("the round ended during the measurement");
    }
    Player::ResetInstance();
    Platform::Debug::SetStderrEnabled(true);
}
BENCHMARK(BM_Game_PlayFrame)->Unit(benchmark::kMicrosecond)->Iterations(2000)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
