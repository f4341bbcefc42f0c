// Loading a saved record tower from its file as the main scene does (read, parse, build, merge),
// at the size of a long round, at the record limit, and for a file of more than twice the limit
// (parsed whole, built up to the limit), so the limit is one a tower loads within a frame budget.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "game/stacking/RecordStack.h"
#include "game/stacking/StackBoard.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/HeadlessHost.h"
#include "platform/services/AtomicFile.h"

namespace {

using namespace Tavrin;

void BM_RecordStack_LoadFile(benchmark::State& state) {
    Platform::HeadlessConfig config;
    config.dataDir = (std::filesystem::temp_directory_path() / "tavrin_record_bench/").string();
    std::filesystem::create_directories(config.dataDir);
    config.seed = 5;
    Platform::HeadlessHost host{config};
    Platform::Debug::SetStderrEnabled(false);
    StackBoard scene = StackBoard::Build();
    host.Step(1);
    StackRecordData record;
    for (int64_t i = 0; i < state.range(0); ++i) {
        const float w = 2.f - 0.0001f * static_cast<float>(i % 10000);
        record.m_stackData.emplace_back(Platform::Vector3(0.013f * static_cast<float>(i % 7), 0.5f * static_cast<float>(i + 1), 0.f),
                                        Platform::Vector3(w, 0.5f, w), Platform::Color(0.53f, 0.71f, 0.92f, 1.f));
    }
    const std::string path = Platform::Application::PersistentDataPath() + RecordStack::HIGHEST_DATA + ".dat";
    Platform::WriteFileAtomically(path, record.ToJson());
    scene.highest->Load(RecordStack::HIGHEST_DATA);  // warm: the pool holds the record's blocks
    for (auto _ : state) benchmark::DoNotOptimize(scene.highest->Load(RecordStack::HIGHEST_DATA));
    state.counters["blocks_built"] = static_cast<double>(std::min<size_t>(record.m_stackData.size(), StackRecordData::MAX_BLOCKS));
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(path));
    Platform::Debug::SetStderrEnabled(true);
}
BENCHMARK(BM_RecordStack_LoadFile)->Arg(1000)->Arg(StackRecordData::MAX_BLOCKS)->Arg(7000)->Unit(benchmark::kMillisecond);

}  // namespace
