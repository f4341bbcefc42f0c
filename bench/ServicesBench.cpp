// The platform services in a running game: a frame of the four managers over the desktop's
// providers while nothing is asked of them (must not allocate), and reading a full leaderboards
// file at start.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/AllocCounter.h"
#include "framework/services/ADManager.h"
#include "framework/services/NotificationManager.h"
#include "framework/services/PlatformService.h"
#include "framework/services/SystemConfigure.h"
#include "game/scenes/SystemServices.h"
#include "platform/core/Debug.h"
#include "platform/core/HeadlessHost.h"
#include "platform/core/Time.h"
#include "platform/services/DesktopAdsSdk.h"
#include "platform/services/DesktopNotificationService.h"
#include "platform/services/DesktopSystemSdk.h"
#include "platform/services/LocalGameServicesSdk.h"
#include "platform/services/LocalLeaderboards.h"

namespace {

// Both benchmarks keep their files in a scratch folder named after a label and the process id. The
// helper empties it first and returns it with a closing slash, because callers append file names
// directly. The idle case hands desktop providers to the managers through static factories, starts
// the services, lets them settle and then times single steps. The leaderboard case fills a file
// through one object, then times new objects opening the same path.
std::string TempDirectory(const char* name) {
    const std::string dir = (std::filesystem::temp_directory_path() / (std::string("tavrin-bench-") + name + "-" + std::to_string(::getpid()))).string() + "/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

void BM_Services_IdleFrame(benchmark::State& state) {
    Platform::Debug::SetStderrEnabled(false);
    const std::string dir = TempDirectory("services");
    Platform::HeadlessConfig config;
    config.dataDir = dir;
    Platform::HeadlessHost host(config);
    // Factories are set by static calls and so outlast this function. They go in before Start and
    // are set back to null at the end, so a later benchmark in the same process does not inherit
    // these providers or this folder.
    Orvix::ADManager::SetSdkFactory([] { return std::make_unique<Platform::DesktopAdsSdk>(); });
    Orvix::PlatformService::SetSdkFactory([dir] { return std::make_unique<Platform::LocalGameServicesSdk>(dir, "bench"); });
    Orvix::NotificationManager::SetSdkFactory([dir] { return std::make_unique<Platform::DesktopNotificationService>(dir); });
    Orvix::SystemConfigure::SetSdkFactory([dir] { return std::make_unique<Platform::DesktopSystemSdk>(dir); });
    Tavrin::SystemServices::Start();
    // These 120 steps come before the count is taken, which keeps the allocations of starting up
    // out of the result.
    host.Step(120);
    const uint64_t before = Bench::AllocCount();
    const uint64_t firstFrame = Platform::Time::FrameCount();
    for (auto _ : state) host.Step(1);
    // Taken before any counter is stored, since adding an entry to state.counters allocates too.
    const uint64_t allocations = Bench::AllocCount() - before;
    state.counters["frames_per_iter"] =
        benchmark::Counter(static_cast<double>(Platform::Time::FrameCount() - firstFrame) / static_cast<double>(state.iterations()));
    state.counters["allocs_per_iter"] = benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    Orvix::ADManager::SetSdkFactory(nullptr);
    Orvix::PlatformService::SetSdkFactory(nullptr);
    Orvix::NotificationManager::SetSdkFactory(nullptr);
    Orvix::SystemConfigure::SetSdkFactory(nullptr);
    Platform::Debug::SetStderrEnabled(true);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Services_IdleFrame)->Unit(benchmark::kMicrosecond);

void BM_LocalLeaderboards_ReadFullFile(benchmark::State& state) {
    Platform::Debug::SetStderrEnabled(false);
    const std::string dir = TempDirectory("boards");
    const std::string path = dir + Platform::LocalLeaderboards::FILE_NAME;
    {
        // The enclosing block destroys this writer before the timed loop opens the same path.
        Platform::LocalLeaderboards boards(path);
        for (const char* id : {"Score", "Perfect", "CumulativeScore", "CumulativePerfect"}) {
            // Names cycle through player0 to player6: i = 100 reports player2 with 1300 points.
            for (int i = 1; i <= 100; ++i) boards.Report(id, "player" + std::to_string(i % 7), i * 13, 1700000000 + i);
        }
    }
    for (auto _ : state) {
        Platform::LocalLeaderboards boards(path);
        benchmark::DoNotOptimize(boards.Entries("Score").size());
    }
    Platform::Debug::SetStderrEnabled(true);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LocalLeaderboards_ReadFullFile)->Unit(benchmark::kMicrosecond);

}  // namespace
