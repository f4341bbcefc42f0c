// Saving and loading a rich player profile (player.dat). The save is measured without the
// device flush, which the disk and not our code sets; BM_Profile_SaveFlush is the whole save.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "bench/AllocCounter.h"
#include "game/progression/Player.h"
#include "game/progression/PlayerSerializer.h"
#include "platform/core/Debug.h"
#include "platform/services/AtomicFile.h"

namespace {

// The system's file operations with the flush left out.
class NoFlushOps final : public Platform::FileOps {
public:
    int Open(const char* path, int flags, int mode) override { return Platform::SystemFileOps().Open(path, flags, mode); }
    long Write(int fd, const void* data, size_t size) override { return Platform::SystemFileOps().Write(fd, data, size); }
    int Sync(int) override { return 0; }
    int Close(int fd) override { return Platform::SystemFileOps().Close(fd); }
    int Rename(const char* from, const char* to) override { return Platform::SystemFileOps().Rename(from, to); }
    int Unlink(const char* path) override { return Platform::SystemFileOps().Unlink(path); }
};

// The save without the flush runs in memory-backed /dev/shm where there is one: on a disk file
// system, renaming over the old file makes the kernel push the new blocks out (ext4 does), which
// is the device's time again. The flushed save and the load use a directory on the disk.
struct BenchDir {
    std::string path;
    explicit BenchDir(bool inMemory = false) {
        std::error_code ec;
        std::string pattern = (inMemory && std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : "/tmp") + std::string("/tavrin-bench-XXXXXX");
        path = ::mkdtemp(pattern.data()) ? pattern : "/tmp";
    }
    ~BenchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// A profile late in a long game: every skin and pet of a full shop, scores on each, both mission
// tracks waiting.
Tavrin::Player* RichProfile(const std::string& path) {
    using Tavrin::MissionType;
    Tavrin::Player* p = Tavrin::Player::Create(path);
    for (int id = 1; id < 40; ++id) p->AddSkin(id);
    for (int id = 0; id < 24; ++id) p->AddPet(id);
    for (int round = 0; round < 60; ++round) {
        p->SetSkin(round % 40);
        p->SetPet(round % 24);
        p->UpdateScore(10 + round * 7);
        p->IncPerfect(round % 13);
    }
    p->AddGamePoints(123456);
    p->ClaimMissionReward(MissionType::Normal, Tavrin::Mission{1});
    p->ClaimMissionReward(MissionType::Cumulative, Tavrin::Mission{1});
    return p;
}

void Report(benchmark::State& state, uint64_t allocations, size_t bytes) {
    state.counters["allocs_per_iter"] = benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["file_bytes"] = static_cast<double>(bytes);
}

void BM_Profile_Save(benchmark::State& state) {
    Platform::Debug::SetStderrEnabled(false);
    BenchDir dir(true);
    Tavrin::Player* p = RichProfile(dir.path + "/player.dat");
    NoFlushOps noFlush;
    Platform::FileOps* previous = Platform::SetFileOps(&noFlush);
    const uint64_t before = Bench::AllocCount();
    for (auto _ : state) {
        if (!p->Save()) state.SkipWithError("save failed");
    }
    const uint64_t allocations = Bench::AllocCount() - before;
    Platform::SetFileOps(previous);
    Report(state, allocations, std::filesystem::file_size(dir.path + "/player.dat"));
    Tavrin::Player::ResetInstance();
}
BENCHMARK(BM_Profile_Save)->Unit(benchmark::kMicrosecond);

void BM_Profile_SaveFlush(benchmark::State& state) {
    Platform::Debug::SetStderrEnabled(false);
    BenchDir dir;
    Tavrin::Player* p = RichProfile(dir.path + "/player.dat");
    const uint64_t before = Bench::AllocCount();
    for (auto _ : state) {
        if (!p->Save()) state.SkipWithError("save failed");
    }
    Report(state, Bench::AllocCount() - before, std::filesystem::file_size(dir.path + "/player.dat"));
    Tavrin::Player::ResetInstance();
}
BENCHMARK(BM_Profile_SaveFlush)->Unit(benchmark::kMicrosecond);

void BM_Profile_Load(benchmark::State& state) {
    Platform::Debug::SetStderrEnabled(false);
    BenchDir dir;
    const std::string path = dir.path + "/player.dat";
    RichProfile(path)->Save();
    const uint64_t before = Bench::AllocCount();
    for (auto _ : state) {
        if (!Tavrin::Player::Load(path)) state.SkipWithError("load failed");
    }
    Report(state, Bench::AllocCount() - before, std::filesystem::file_size(path));
    Tavrin::Player::ResetInstance();
}
BENCHMARK(BM_Profile_Load)->Unit(benchmark::kMicrosecond);

}  // namespace
