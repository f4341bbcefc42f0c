// The reward dialog with a live pet: each frame the pet animates and the dialog's model view
// takes its picture anew (triangles lit, sorted and laid into the UI's quads), as the UI pass
// does without a GPU. allocs_per_frame shows the picture is taken in reused buffers.
#include <benchmark/benchmark.h>

#include <any>

#include "bench/AllocCounter.h"
#include "framework/table/TextTable.h"
#include "framework/table/TextTableFile.h"
#include "framework/ui/UIManager.h"
#include "game/progression/PetCatalog.h"
#include "game/progression/PetManager.h"
#include "game/progression/Player.h"
#include "game/screens/ModelView.h"
#include "game/screens/Screens.h"
#include "game/screens/UIReward.h"
#include "platform/core/Debug.h"
#include "platform/core/HeadlessHost.h"
#include "platform/ui/UISystem.h"

namespace {

using namespace Platform;

void BM_Screens_RewardPetFrame(benchmark::State& state) {
    Debug::SetStderrEnabled(false);
    HeadlessConfig config;
    config.screenWidth = 1080;
    config.screenHeight = 1920;
    {
        HeadlessHost host(config);
        // Measured as a drawn frame, whose UI pass plans every quad.
        host.GetEngine().System<UISystem>().KeepStatistics();
        std::unique_ptr<Orvix::Table::TextTable> texts = Orvix::Table::TextTableFile::LoadAll();
        if (texts) texts->Initialize();
        Object* managers = Object::Create("Managers");
        auto* ui = managers->AddComponent<Orvix::UI::UIManager>();
        auto* pets = managers->AddComponent<Tavrin::PetManager>();
        Tavrin::PetCatalog::Load().Configure(*pets);
        Tavrin::Screens::RegisterTemplates();
        host.Step();
        auto* reward = ui->Open<Tavrin::UIReward>(Tavrin::UIReward::LAYER_NAME, {std::any(Tavrin::RewardType::Pet), std::any(int32_t{1})});
        if (!reward || !reward->RewardPet()) {
            state.SkipWithError("no pet in the reward dialog");
            return;
        }
        host.Step(180);  // dropped, opened, revealed: the pet cheers
        UISystem& uiSystem = host.GetEngine().System<UISystem>();
        const uint64_t before = Bench::AllocCount();
        for (auto _ : state) {
            host.Step();
            benchmark::DoNotOptimize(uiSystem.LastPlan());
        }
        state.counters["allocs_per_frame"] =
            benchmark::Counter(static_cast<double>(Bench::AllocCount() - before) / static_cast<double>(state.iterations()));
        state.counters["pet_triangles"] = static_cast<double>(reward->m_petView->DrawnTriangles());
        state.counters["quads"] = uiSystem.LastStats().quads;
        Tavrin::Player::ResetInstance();
    }
    Debug::SetStderrEnabled(true);
}
BENCHMARK(BM_Screens_RewardPetFrame);

}  // namespace
