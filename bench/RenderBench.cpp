// Rendering a play scene at 720 x 1280 through the GL device, on Mesa's software rasteriser when
// there is no GPU: 80 blocks, 80 pieces, two merged record stacks of 500 blocks, 20 UI quads,
// shadows on. Compare with BM_Render_Empty, the same window with nothing to draw. Without a
// display the window is made on SDL's offscreen driver.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/AllocCounter.h"
#include "platform/core/HeadlessHost.h"
#include "platform/core/Object.h"
#include "platform/core/WindowHost.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSystem.h"

namespace {

using namespace Platform;

std::unique_ptr<WindowHost> OpenWindow(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    WindowConfig config;
    config.width = 720;
    config.height = 1280;
    config.vsync = false;
    auto host = std::make_unique<WindowHost>(config);
    if (!host->Ok()) {
        state.SkipWithError(("no GL window: " + host->Error()).c_str());
        return nullptr;
    }
    return host;
}

std::shared_ptr<Texture> Stripes() {
    auto t = std::make_shared<Texture>(32, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) t->SetPixel(x, y, Color((x / 4) % 2 ? 0.9f : 0.75f));
    }
    return t;
}

void BuildPlayScene() {
    auto box = Primitives::CreateBox();
    auto block = Material::Create("Tavrin/Lit");
    block->SetMainTexture(Stripes());
    auto sky = Material::Create("Tavrin/SkyGradient");
    sky->SetColor("_TopColor", Color(0.2f, 0.4f, 0.8f, 1.f));
    sky->SetColor("_BottomColor", Color(0.9f, 0.7f, 0.5f, 1.f));

    Object* cam = Object::Create("Main Camera");
    cam->GetTransform().SetPosition(Vector3(-9.f, 30.f, -9.f));
    cam->GetTransform().SetRotation(LookRotation(Vector3(9.f, -8.f, 9.f)));
    Camera* camera = cam->AddComponent<Camera>();
    camera->SetSkyMaterial(sky);
    Object::Create("Sun")->AddComponent<Light>()->GetTransform().SetRotation(LookRotation(Vector3(0.3f, -1.f, 0.5f)));

    auto addBox = [&](const Vector3& at, const Vector3& scale, float hue) {
        Object* o = Object::Create("block");
        o->GetTransform().SetPosition(at);
        o->GetTransform().SetLocalScale(scale);
        o->AddComponent<MeshFilter>(box)->GetMesh()->SetColor(Color(0.5f + 0.5f * hue, 0.6f, 1.f - 0.5f * hue, 1.f));
        auto* r = o->AddComponent<MeshRenderer>(block);
        r->GetMaterial().SetMainTexture(block->MainTexture());  // each entity holds its own instance
    };
    for (int i = 0; i < 80; ++i) addBox(Vector3(0.f, 0.5f * i, 0.f), Vector3(2.f, 0.5f, 2.f), (i % 10) / 10.f);
    for (int i = 0; i < 80; ++i) {
        addBox(Vector3(1.5f + (i % 7) * 0.4f, 0.5f * i - 3.f, (i % 5) * 0.5f - 1.f), Vector3(0.4f, 0.5f, 2.f), (i % 7) / 7.f);
    }
    for (int s = 0; s < 2; ++s) {
        std::vector<CombineInstance> parts;
        auto tinted = box->Clone();
        tinted->SetColor(Color(0.8f, 0.7f, 0.6f, 1.f));
        for (int i = 0; i < 500; ++i) {
            parts.push_back({tinted.get(), glm::translate(Matrix4(1.f), Vector3(0.f, 0.5f * i, 0.f)) *
                                               glm::scale(Matrix4(1.f), Vector3(2.f * (1.f - i * 0.001f), 0.5f, 2.f))});
        }
        auto merged = std::make_shared<Mesh>();
        merged->CombineMeshes(parts);
        Object* stack = Object::Create("record stack");
        stack->GetTransform().SetPosition(Vector3(s == 0 ? -6.f : 6.f, 0.f, 4.f));
        stack->AddComponent<MeshFilter>()->SetMesh(merged);
        auto* r = stack->AddComponent<MeshRenderer>(block);
        r->SetCastShadows(false);
        r->SetReceiveShadows(false);
    }

    const int ui = Layers::NameToLayer("UI");
    Object* uiCam = Object::Create("UI Camera");
    uiCam->GetTransform().SetPosition(Vector3(0.f, 0.f, -10.f));
    Camera* uiCamera = uiCam->AddComponent<Camera>();
    uiCamera->SetCullingMask(1u << ui);
    uiCamera->SetClearFlags(CameraClear::DepthOnly);
    uiCamera->SetOrthographic(true);
    uiCamera->SetDepth(10.f);
    auto quad = Primitives::CreateQuad();
    auto uiMaterial = Material::Create("Tavrin/UI");
    for (int i = 0; i < 20; ++i) {
        Object* o = Object::Create("ui quad");
        o->SetLayer(ui);
        o->GetTransform().SetPosition(Vector3(-2.5f + (i % 5) * 1.2f, -4.f + (i / 5) * 0.6f, 0.f));
        o->GetTransform().SetLocalScale(Vector3(1.f, 0.5f, 1.f));
        o->AddComponent<MeshFilter>(quad);
        o->AddComponent<MeshRenderer>(uiMaterial)->SetSortingOrder(i);
    }
}

void RunFrames(benchmark::State& state, WindowHost& host) {
    for (int i = 0; i < 30; ++i) host.RunFrame();  // warm: uploads done, buffers at their size
    const uint64_t before = Bench::AllocCount();
    for (auto _ : state) host.RunFrame();
    const auto& stats = host.GetEngine().System<RenderSystem>().LastFrameStats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["shadow_draws"] = stats.shadowDrawCalls;
    state.counters["triangles"] = static_cast<double>(stats.triangles);
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(Bench::AllocCount() - before) / static_cast<double>(state.iterations()));
}

void BM_Render_PlayScene(benchmark::State& state) {
    auto host = OpenWindow(state);
    if (!host) return;
    BuildPlayScene();
    RunFrames(state, *host);
}
BENCHMARK(BM_Render_PlayScene)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same scene in the headless twin: planning, batching and counting, no GPU.
void BM_Render_PlanHeadless(benchmark::State& state) {
    HeadlessHost host;
    BuildPlayScene();
    host.Step(30);
    const uint64_t before = Bench::AllocCount();
    for (auto _ : state) host.Step(1);
    const auto& stats = host.GetEngine().System<RenderSystem>().LastFrameStats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(Bench::AllocCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_Render_PlanHeadless)->Unit(benchmark::kMicrosecond);

void BM_Render_Empty(benchmark::State& state) {
    auto host = OpenWindow(state);
    if (!host) return;
    RunFrames(state, *host);
}
BENCHMARK(BM_Render_Empty)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
