// Rendering a play scene at 720 x 1280 through the GL device, on Mesa's software rasteriser when
// there is no GPU: 80 blocks, 80 pieces, two merged record stacks of 500 blocks, 20 UI quads,
// shadows on. Compare with BM_Render_Empty, the same window with nothing to draw. Without a
// display the window is made on SDL's offscreen driver.
//
// BM_Render_PlayScene_Small is the game's own board at the window's default 450 x 800, a bot
// playing on a full board beside two record towers, with two rasteriser threads: the small
// machine the frame budget is set for.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "bench/AllocCounter.h"
#include "game/progression/Player.h"
#include "game/stacking/AutoplayBot.h"
#include "game/stacking/PlayStack.h"
#include "game/stacking/RecordStack.h"
#include "game/stacking/StackBoard.h"
#include "game/stacking/StackData.h"
#include "game/stacking/StackRound.h"
#include "platform/core/Debug.h"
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

// Draws a fixed scene, an empty window or a bot-played game, and reports frame time with draw
// calls and heap allocations. A host has to exist before a scene is built, since the objects are
// created in the running engine. Warm-up frames then come before the timed loop, so uploads and
// growing buffers stay out of the result. If no window opens, the benchmark is marked as skipped
// and a null host tells the caller to return.
std::unique_ptr<WindowHost> OpenWindow(benchmark::State& state, int width = 720, int height = 1280) {
    // The last argument 0 keeps a value already in the environment, so a driver chosen on the
    // command line wins. Both variables must be set before the window is made, because SDL and
    // Mesa read them while starting up.
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    WindowConfig config;
    config.width = width;
    config.height = height;
    // With vsync on, a fast frame would wait for the display, and the wait would be measured
    // instead of the drawing.
    config.vsync = false;
    // Game time advances by the same amount each frame however long the drawing takes, so a slow
    // machine does not get a different scene.
    config.fixedFrameSeconds = 1.0 / 60.0;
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
        // x / 4 makes stripes four pixels wide: columns 0 to 3 get 0.75, columns 4 to 7 get 0.9,
        // and so on across the 32.
        for (int x = 0; x < 32; ++x) t->SetPixel(x, y, Color((x / 4) % 2 ? 0.9f : 0.75f));
    }
    return t;
}

// Nothing in this scene moves by itself, so one frame costs much the same as the next and the
// windowed and headless runs can be compared.
void BuildPlayScene() {
    auto box = Primitives::CreateBox();
    auto block = Material::Create("Tavrin/Lit");
    block->SetMainTexture(Stripes());
    auto sky = Material::Create("Tavrin/SkyGradient");
    sky->SetColor("_TopColor", Color(0.2f, 0.4f, 0.8f, 1.f));
    sky->SetColor("_BottomColor", Color(0.9f, 0.7f, 0.5f, 1.f));

    Object* cam = Object::Create("Main Camera");
    cam->GetTransform().SetPosition(Vector3(-9.f, 30.f, -9.f));
    // From (-9, 30, -9) this direction meets the tower's axis at (0, 22, 0), a little above the
    // middle of a tower whose block centres run from 0 to 39.5.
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
        // Piece 10 lands at (2.7, 2, -1): 10 % 7 = 3 steps of 0.4 in x, half of 10 less 3 in y,
        // and no step in z. The differing cycles of 7 and 5 scatter the pieces beside the tower.
        addBox(Vector3(1.5f + (i % 7) * 0.4f, 0.5f * i - 3.f, (i % 5) * 0.5f - 1.f), Vector3(0.4f, 0.5f, 2.f), (i % 7) / 7.f);
    }
    for (int s = 0; s < 2; ++s) {
        std::vector<CombineInstance> parts;
        // The tint goes on a clone, so the box mesh shared with the blocks keeps its own colour.
        // The parts hold plain pointers to the clone, which must therefore live until the meshes
        // are combined.
        auto tinted = box->Clone();
        tinted->SetColor(Color(0.8f, 0.7f, 0.6f, 1.f));
        for (int i = 0; i < 500; ++i) {
            // The scale is applied before the translation, so the floor height is not scaled with
            // the block. Floor 499 is 2 * 0.501 = 1.002 wide at height 249.5.
            parts.push_back({tinted.get(), glm::translate(Matrix4(1.f), Vector3(0.f, 0.5f * i, 0.f)) *
                                               glm::scale(Matrix4(1.f), Vector3(2.f * (1.f - i * 0.001f), 0.5f, 2.f))});
        }
        auto merged = std::make_shared<Mesh>();
        merged->CombineMeshes(parts);
        Object* stack = Object::Create("record stack");
        stack->GetTransform().SetPosition(Vector3(s == 0 ? -6.f : 6.f, 0.f, 4.f));
        stack->AddComponent<MeshFilter>()->SetMesh(merged);
        auto* r = stack->AddComponent<MeshRenderer>(block);
        // Each merged stack is one renderer with 500 boxes in it; keeping it out of the shadow
        // pass leaves that pass to the blocks and pieces.
        r->SetCastShadows(false);
        r->SetReceiveShadows(false);
    }

    const int ui = Layers::NameToLayer("UI");
    Object* uiCam = Object::Create("UI Camera");
    uiCam->GetTransform().SetPosition(Vector3(0.f, 0.f, -10.f));
    Camera* uiCamera = uiCam->AddComponent<Camera>();
    uiCamera->SetCullingMask(1u << ui);
    // Clearing only the depth keeps the picture already drawn beneath the quads, where a colour
    // clear would wipe it.
    uiCamera->SetClearFlags(CameraClear::DepthOnly);
    uiCamera->SetOrthographic(true);
    uiCamera->SetDepth(10.f);
    auto quad = Primitives::CreateQuad();
    auto uiMaterial = Material::Create("Tavrin/UI");
    for (int i = 0; i < 20; ++i) {
        Object* o = Object::Create("ui quad");
        o->SetLayer(ui);
        // Five columns by four rows: quad 7 is in column 2, row 1, at (-0.1, -3.4). All quads
        // share z = 0, so the sorting order gives them a definite sequence.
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
    // These figures describe the last frame only, while the allocations are averaged over the
    // whole timed loop.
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
// Mesa's software rasteriser works on threads of its own, so the main thread's CPU time would miss
// much of the drawing; wall time includes it.
BENCHMARK(BM_Render_PlayScene)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same scene in the headless twin: planning, batching and counting, no GPU.
void BM_Render_PlanHeadless(benchmark::State& state) {
    HeadlessHost host;
    BuildPlayScene();
    host.GetEngine().System<RenderSystem>().KeepStatistics();  // planning is what is measured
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

// An environment variable set for one benchmark and put back after it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        // The old value is copied because the setenv below may invalidate the pointer from getenv.
        // A separate flag records that there was one, since a variable set to an empty text is not
        // the same as an unset one.
        if (const char* old = std::getenv(name)) {
            m_had = true;
            m_old = old;
        }
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (m_had) {
            setenv(m_name, m_old.c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* m_name;
    std::string m_old;
    bool m_had = false;
};

// Floor 100 is 1.8 wide at height 50.5, shifted by 0.02. The width falls by 0.002 a floor and
// would reach zero at floor 1000, so the count has to stay below that.
Tavrin::StackRecordData RecordOf(int floors) {
    Tavrin::StackRecordData record;
    for (int i = 0; i < floors; ++i) {
        const float w = 2.f - 0.002f * static_cast<float>(i);
        record.m_stackData.emplace_back(Vector3(0.01f * static_cast<float>(i % 7), 0.5f * static_cast<float>(i + 1), 0.f),
                                        Vector3(w, 0.5f, w), Color(0.55f, 0.7f, 0.9f, 1.f));
    }
    return record;
}

// The callback runs inside the timed span and counts towards the result. The frame count must be
// above zero, as the total is divided by it.
double SecondsPerFrame(WindowHost& host, int frames, const std::function<void()>& afterFrame = {}) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        host.RunFrame();
        if (afterFrame) afterFrame();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / frames;
}

void BM_Render_PlayScene_Small(benchmark::State& state) {
    using namespace Tavrin;
    // This has to come before the window, because Mesa picks its thread count when the GL context
    // starts. Being declared first, it is also destroyed last, after the window has closed.
    ScopedEnv threads("LP_NUM_THREADS", "2");
    auto host = OpenWindow(state, 450, 800);
    if (!host) return;
    Debug::SetStderrEnabled(false);
    const std::string dir = (std::filesystem::temp_directory_path() / "tavrin_render_bench/").string();
    std::filesystem::create_directories(dir);
    host->GetEngine().SetDataPath(dir);
    // The same window with nothing in it, for the ratio.
    SecondsPerFrame(*host, 30);
    // The result of the 30 frames before this is dropped, so start-up costs do not inflate the
    // baseline that the ratio is divided by.
    const double empty = SecondsPerFrame(*host, 120);

    Player::ResetInstance();
    Player::Create(dir + "player.dat");
    StackBoard scene = StackBoard::Build();
    StackRound::Settings settings;
    settings.saveFiles = false;
    StackRound round(scene, settings);
    // Of the 9 weights, 6 go to perfect drops, 3 to slight ones and none to far ones.
    AutoplayBot bot(round, AutoplayMix{6.f, 3.f, 0.f}, 7);
    scene.highest->Build(RecordOf(300));
    scene.recent->Build(RecordOf(120));
    round.Begin();
    // The round is updated before the bot, so the bot acts on this frame's state. A finished round
    // is followed by the next at once, which keeps idle result screens out of the measurement.
    auto play = [&] {
        round.Update();
        bot.Update();
        if (round.IsOver()) round.Next();
    };
    // Until the board holds its most blocks, so every frame draws as much as a long round does.
    for (int i = 0; i < 20000 && scene.board->Blocks().size() < static_cast<size_t>(PlayStack::MAX_VISIBLE_BLOCK); ++i) {
        // The bound of 20000 frames is about 333 seconds of game time. If it is reached first, the
        // measurement starts with fewer blocks instead of looping forever.
        host->RunFrame();
        play();
    }
    const uint64_t before = Bench::AllocCount();
    // The loop is timed by hand as well, because the ratio needs the seconds inside this function.
    // The span covers the drawing, the round and the bot.
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        host->RunFrame();
        play();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const auto& stats = host->GetEngine().System<RenderSystem>().LastFrameStats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["shadow_draws"] = stats.shadowDrawCalls;
    state.counters["empty_ms"] = empty * 1e3;
    // For example, 300 frames in 3 s are 10 ms each; against an empty frame of 2 ms the ratio is
    // 5.
    state.counters["ratio_to_empty"] = seconds / static_cast<double>(state.iterations()) / empty;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(Bench::AllocCount() - before) / static_cast<double>(state.iterations()));
    // The player is a process-wide instance, so it is dropped here to keep this profile out of the
    // benchmarks that follow.
    Player::ResetInstance();
    Debug::SetStderrEnabled(true);
}
// At least three seconds of frames average over many drops. The library may call the function
// several times to find its iteration count, and each call builds the window and board anew.
BENCHMARK(BM_Render_PlayScene_Small)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
