// The GL device's warm-up on a real context (SDL's offscreen driver with Mesa): it draws each
// state asked for once without touching a pixel, a frame after it meets none of them for the
// first time, and a change of render scale brings every known state to the new target in its
// first frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture.h"
#include "tests/framework/OffscreenGL.h"

using namespace Platform;

namespace {

constexpr int WIDTH = 64, HEIGHT = 96;

bool Contains(const std::vector<DrawState>& states, const DrawState& s) {
    return std::find(states.begin(), states.end(), s) != states.end();
}

class Warmup : public ::testing::Test {
protected:
    TestSupport::OffscreenGL gl{WIDTH, HEIGHT};
    std::unique_ptr<Engine> engine;

    void SetUp() override {
        ASSERT_TRUE(gl.error.empty()) << gl.error;
        EngineConfig config;
        config.screenWidth = WIDTH;
        config.screenHeight = HEIGHT;
        config.headless = false;
        engine = std::make_unique<Engine>(config);
        engine->SetHasGraphics(true);
    }
    void TearDown() override { engine.reset(); }

    RenderSystem& Render() { return engine->System<RenderSystem>(); }
    std::vector<uint8_t> Pixels() {
        std::vector<uint8_t> rgb;
        EXPECT_TRUE(Render().ReadPixels({0, 0, WIDTH, HEIGHT}, rgb));
        return rgb;
    }
    // A sky, a sun, a lit floor under a lit slab (a shadow on the floor) and a glass pane with
    // a clamped texture in front: opaque, shadowed, transparent, sky and caster states.
    Object* BuildScene() {
        Object* cam = Object::Create("camera");
        cam->GetTransform().SetPosition(Vector3(0.f, 6.f, -6.f));
        cam->GetTransform().SetRotation(LookRotation(Vector3(0.f, -6.f, 6.f)));
        cam->AddComponent<Camera>()->SetSkyMaterial(Material::Create("Tavrin/SkyGradient"));
        Object::Create("sun")->AddComponent<Light>()->GetTransform().SetRotation(LookRotation(Vector3(0.f, -1.f, 0.f)));
        auto box = [mesh = Primitives::CreateBox()](const char* shader, Vector3 at, Vector3 size) {
            Object* o = Object::Create(shader);
            o->GetTransform().SetPosition(at);
            o->GetTransform().SetLocalScale(size);
            o->AddComponent<MeshFilter>(mesh);
            return o->AddComponent<MeshRenderer>(Material::Create(shader));
        };
        box("Tavrin/Lit", Vector3(0.f), Vector3(4.f, 0.1f, 4.f))->SetCastShadows(false);
        box("Tavrin/Lit", Vector3(-1.f, 2.f, 0.f), Vector3(1.f))->SetReceiveShadows(false);
        auto pattern = std::make_shared<Texture>(4, 4, Color(1.f, 1.f, 1.f, 0.5f));
        pattern->SetWrap(TextureWrap::Clamp);
        box("Tavrin/Transparent", Vector3(1.f, 1.f, -1.f), Vector3(1.f))->SharedMaterial()->SetMainTexture(pattern);
        return cam;
    }
};

TEST_F(Warmup, TheStatesOfAFrameWarmedAheadAreDrawnWithoutTouchingAPixelAndNotMetAgain) {
    // The states a frame of the scene draws with, from a first engine.
    BuildScene();
    engine->Frame(1.0 / 60.0);
    const std::vector<DrawState> used = Render().StatesDrawn();
    ASSERT_GE(used.size(), 5u) << "sky, caster, lit, shadowed and transparent surfaces";
    TearDown();
    SetUp();

    // A fresh device warms them over an empty scene's frames, two a frame.
    Camera* plain = Object::Create("camera")->AddComponent<Camera>();
    plain->SetClearFlags(CameraClear::SolidColor);
    plain->SetBackgroundColor(Color(0.2f, 0.4f, 0.6f, 1.f));
    engine->Frame(1.0 / 60.0);
    ASSERT_TRUE(Render().StatesDrawn().empty());
    const std::vector<uint8_t> before = Pixels();
    plain->SetClearFlags(CameraClear::Nothing);  // what the warm-up drew would stay
    Render().WarmUp(used, 2);
    engine->Frame(1.0 / 60.0);
    EXPECT_EQ(Render().StatesDrawn().size(), 2u) << "two a frame";
    for (size_t frame = 0; frame < used.size(); ++frame) engine->Frame(1.0 / 60.0);
    for (const DrawState& s : used) EXPECT_TRUE(Contains(Render().StatesDrawn(), s)) << s.Describe();
    EXPECT_EQ(Pixels(), before) << "the warm-up draws cover no pixel";

    const size_t warmed = Render().StatesDrawn().size();
    BuildScene();
    engine->Frame(1.0 / 60.0);
    EXPECT_EQ(Render().StatesDrawn().size(), warmed) << "the scene's frame meets no state for the first time";
}

TEST_F(Warmup, TheFirstFrameAtAnotherRenderScaleDrawsEveryKnownStateOnItsTarget) {
    Object* cam = BuildScene();
    engine->Frame(1.0 / 60.0);
    std::vector<DrawState> onScaled;
    for (DrawState s : Render().StatesDrawn()) {
        if (s.target == DrawState::Target::Screen) {
            s.target = DrawState::Target::Scaled;
            onScaled.push_back(s);
        }
    }
    ASSERT_FALSE(onScaled.empty());
    // Out of view, so the scaled frame itself draws only the sky: the rest comes from the warm-up.
    cam->GetTransform().SetRotation(LookRotation(Vector3(0.f, 1.f, -1.f)));
    Render().SetRenderScale(0.5f);
    engine->Frame(1.0 / 60.0);
    for (const DrawState& s : onScaled) EXPECT_TRUE(Contains(Render().StatesDrawn(), s)) << s.Describe();
}

}  // namespace
