// The GL device on both context kinds the game meets: desktop GL 3.3 core and OpenGL ES 3.0 (the
// level of phones and WebGL2), on SDL's offscreen driver with Mesa, so no display is needed. The
// same shaders must build on both, and the frame must come out as planned.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>

#include "platform/core/Debug.h"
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

struct ContextCase {
    const char* name;
    int profile;
    int major;
    int minor;
};

void PrintTo(const ContextCase& c, std::ostream* os) { *os << c.name; }

class GLContext : public ::testing::TestWithParam<ContextCase> {
protected:
    static constexpr int WIDTH = 96, HEIGHT = 160;
    std::unique_ptr<TestSupport::OffscreenGL> gl;

    void SetUp() override {
        gl = std::make_unique<TestSupport::OffscreenGL>(WIDTH, HEIGHT, GetParam().profile, GetParam().major, GetParam().minor);
        ASSERT_TRUE(gl->error.empty()) << gl->error;
    }
    void TearDown() override { gl.reset(); }
    // A camera looking down at the floor from the front, over a solid colour, and a sun straight
    // above it.
    static Light* AddCameraAndSun() {
        Object* cam = Object::Create("camera");
        cam->GetTransform().SetPosition(Vector3(0.f, 6.f, -6.f));
        cam->GetTransform().SetRotation(LookRotation(Vector3(0.f, -6.f, 6.f)));
        cam->AddComponent<Camera>()->SetClearFlags(CameraClear::SolidColor);
        Light* sun = Object::Create("sun")->AddComponent<Light>();
        sun->GetTransform().SetRotation(LookRotation(Vector3(0.f, -1.f, 0.f)));
        return sun;
    }
    // Rows across the floor below a caster over its left half (x = -1) whose shadow falls there,
    // against the same floor in the sun (x = +1), mirrored about the middle of the picture: how
    // many of `rows` are darker under the caster.
    static int RowsDarkerUnderTheCaster(const std::vector<uint8_t>& rgb, int& rows) {
        auto green = [&](int x, int yFromTop) { return rgb[(static_cast<size_t>(yFromTop) * WIDTH + x) * 3 + 1]; };
        int darker = 0;
        rows = 0;
        for (int y = HEIGHT * 15 / 32; y < HEIGHT * 5 / 8; ++y, ++rows) {
            if (green(WIDTH / 2 - WIDTH * 17 / 96, y) + 30 < green(WIDTH / 2 + WIDTH * 17 / 96, y)) ++darker;
        }
        return darker;
    }
    static EngineConfig WindowConfig() {
        EngineConfig config;
        config.screenWidth = WIDTH;
        config.screenHeight = HEIGHT;
        config.headless = false;
        return config;
    }
};

TEST_P(GLContext, TheSceneDrawsWithSkyShadowsAndTheCountedDraws) {
    std::vector<uint8_t> rgb;
    RenderStats stats;
    {
        Engine engine(WindowConfig());
        engine.SetHasGraphics(true);

        auto sky = Material::Create("Tavrin/SkyGradient");
        sky->SetColor("_TopColor", Color(0.f, 0.f, 1.f, 1.f));
        sky->SetColor("_BottomColor", Color(1.f, 0.f, 0.f, 1.f));
        Object* cam = Object::Create("camera");
        cam->GetTransform().SetPosition(Vector3(0.f, 6.f, -6.f));
        cam->GetTransform().SetRotation(LookRotation(Vector3(0.f, -6.f, 6.f)));
        Camera* camera = cam->AddComponent<Camera>();
        camera->SetSkyMaterial(sky);
        Object::Create("sun")->AddComponent<Light>()->GetTransform().SetRotation(LookRotation(Vector3(0.f, -1.f, 0.f)));
        auto lit = Material::Create("Tavrin/Lit");
        auto box = Primitives::CreateBox();
        // A floor with a slab above its left half: straight-down light shades that half.
        Object* floor = Object::Create("floor");
        floor->GetTransform().SetLocalScale(Vector3(4.f, 0.1f, 4.f));
        floor->AddComponent<MeshFilter>(box);
        floor->AddComponent<MeshRenderer>(lit)->SetCastShadows(false);
        Object* slab = Object::Create("slab");
        slab->GetTransform().SetPosition(Vector3(-1.f, 2.f, 0.f));
        slab->GetTransform().SetLocalScale(Vector3(2.f, 0.1f, 4.5f));
        slab->AddComponent<MeshFilter>(box);
        slab->AddComponent<MeshRenderer>(lit)->SetReceiveShadows(false);

        std::vector<std::string> errors;
        const int sink = Debug::AddSink([&](Debug::Severity s, std::string_view text) {
            if (s == Debug::Severity::Error) errors.emplace_back(text);
        });
        engine.Frame(1.0 / 60.0);
        engine.Frame(1.0 / 60.0);
        Debug::RemoveSink(sink);
        EXPECT_TRUE(errors.empty()) << errors.front();
        stats = engine.System<RenderSystem>().LastFrameStats();
        ASSERT_TRUE(engine.System<RenderSystem>().ReadPixels({0, 0, WIDTH, HEIGHT}, rgb));
    }
    EXPECT_EQ(stats.drawCalls, 4) << "sky, one shadow draw, the floor and the slab";
    ASSERT_EQ(rgb.size(), static_cast<size_t>(WIDTH) * HEIGHT * 3);
    auto at = [&](int x, int yFromTop) { return &rgb[(static_cast<size_t>(yFromTop) * WIDTH + x) * 3]; };
    // The sky: blue at the top, red at the bottom of the picture, at its left edge.
    EXPECT_GT(at(1, 1)[2], 200);
    EXPECT_LT(at(1, 1)[0], 50);
    EXPECT_GT(at(1, HEIGHT - 2)[0], 200);
    EXPECT_LT(at(1, HEIGHT - 2)[2], 50);
    // Looking along +z with +x to the right: the shaded half of the floor (x < 0) is on the left,
    // partly hidden by the slab above it. Row by row just either side of the middle, the floor
    // is darker on the left where it shows, and never darker on the right.
    int leftDarker = 0, rightDarker = 0;
    for (int y = HEIGHT / 2; y < HEIGHT * 3 / 4; ++y) {
        const uint8_t* left = at(WIDTH / 2 - 6, y);
        const uint8_t* right = at(WIDTH / 2 + 6, y);
        if (left[1] + 40 < right[1]) ++leftDarker;
        if (right[1] + 40 < left[1]) ++rightDarker;
    }
    EXPECT_GE(leftDarker, 4);
    EXPECT_EQ(rightDarker, 0);
}

// Only a receiver darkens under a caster, and a receiver only while the light casts shadows: the
// device draws such surfaces with a program of their own, the others with one that has no lookup.
TEST_P(GLContext, OnlyAReceiverUnderAShadowingLightIsDarkenedByACaster) {
    struct Case {
        bool floorReceives;
        bool lightCasts;
        bool shaded;
    };
    for (const Case c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
        SCOPED_TRACE(::testing::Message() << "floor receives " << c.floorReceives << ", light casts " << c.lightCasts);
        std::vector<uint8_t> rgb;
        {
            Engine engine(WindowConfig());
            engine.SetHasGraphics(true);
            AddCameraAndSun()->SetShadows(c.lightCasts);
            auto lit = Material::Create("Tavrin/Lit");
            auto box = Primitives::CreateBox();
            Object* floor = Object::Create("floor");
            floor->GetTransform().SetLocalScale(Vector3(4.f, 0.1f, 4.f));
            floor->AddComponent<MeshFilter>(box);
            auto* floorRenderer = floor->AddComponent<MeshRenderer>(lit);
            floorRenderer->SetCastShadows(false);
            floorRenderer->SetReceiveShadows(c.floorReceives);
            // A thin bar high over the floor's left half: its shadow falls in view beside it.
            Object* bar = Object::Create("bar");
            bar->GetTransform().SetPosition(Vector3(-1.f, 3.f, 0.f));
            bar->GetTransform().SetLocalScale(Vector3(0.5f, 0.1f, 4.5f));
            bar->AddComponent<MeshFilter>(box);
            bar->AddComponent<MeshRenderer>(lit)->SetReceiveShadows(false);
            engine.Frame(1.0 / 60.0);
            ASSERT_TRUE(engine.System<RenderSystem>().ReadPixels({0, 0, WIDTH, HEIGHT}, rgb));
        }
        int rows = 0;
        const int darker = RowsDarkerUnderTheCaster(rgb, rows);
        if (c.shaded) {
            EXPECT_GE(darker, rows / 2);
        } else {
            EXPECT_EQ(darker, 0);
        }
    }
}

// Closed casters draw only their faces toward the light into the shadow map; an open one (a
// quad) still casts whichever of its sides faces the light.
TEST_P(GLContext, OpenAndClosedCastersShadeTheFloorWhicheverSideFacesTheLight) {
    struct Case {
        const char* caster;
        bool quad;
        float pitch;  // degrees about x; the quad faces -z unturned
    };
    for (const Case c : {Case{"a box", false, 0.f}, Case{"a quad facing the light", true, 90.f},
                         Case{"a quad facing away from the light", true, -90.f}}) {
        SCOPED_TRACE(c.caster);
        std::vector<uint8_t> rgb;
        {
            Engine engine(WindowConfig());
            engine.SetHasGraphics(true);
            AddCameraAndSun();
            auto lit = Material::Create("Tavrin/Lit");
            Object* floor = Object::Create("floor");
            floor->GetTransform().SetLocalScale(Vector3(4.f, 0.1f, 4.f));
            floor->AddComponent<MeshFilter>(Primitives::CreateBox());
            floor->AddComponent<MeshRenderer>(lit)->SetCastShadows(false);
            Object* caster = Object::Create("caster");
            caster->GetTransform().SetPosition(Vector3(-1.f, 3.f, 0.f));
            caster->GetTransform().SetRotation(QuaternionFromEuler(Vector3(c.pitch, 0.f, 0.f)));
            // A quad spans x and y before it is turned flat; a box is flattened in y.
            caster->GetTransform().SetLocalScale(c.quad ? Vector3(0.5f, 4.5f, 1.f) : Vector3(0.5f, 0.1f, 4.5f));
            caster->AddComponent<MeshFilter>(c.quad ? Primitives::CreateQuad() : Primitives::CreateBox());
            caster->AddComponent<MeshRenderer>(lit)->SetReceiveShadows(false);
            engine.Frame(1.0 / 60.0);
            ASSERT_TRUE(engine.System<RenderSystem>().ReadPixels({0, 0, WIDTH, HEIGHT}, rgb));
        }
        int rows = 0;
        EXPECT_GE(RowsDarkerUnderTheCaster(rgb, rows), rows / 2);
    }
}

// A merged tower seen from above draws its span top floor first (out of a second, reversed copy
// of its triangles): the picture is the one its floors give as separate renderers.
TEST_P(GLContext, AMergedTowerLooksLikeItsFloorsDrawnOneByOne) {
    auto picture = [this](bool merged) {
        std::vector<uint8_t> rgb;
        Engine engine(WindowConfig());
        engine.SetHasGraphics(true);
        Object* cam = Object::Create("camera");
        cam->GetTransform().SetPosition(Vector3(-5.f, 50.f, -5.f));
        cam->GetTransform().SetRotation(LookRotation(Vector3(5.f, -6.f, 5.f)));
        cam->AddComponent<Camera>()->SetClearFlags(CameraClear::SolidColor);
        Object::Create("sun")->AddComponent<Light>()->GetTransform().SetRotation(LookRotation(Vector3(0.4f, -1.f, 0.2f)));
        auto lit = Material::Create("Tavrin/Lit");
        auto box = Primitives::CreateBox();
        // Floors narrowing upwards, so every floor's top shows a rim around the next one.
        std::vector<CombineInstance> floors;
        for (int i = 0; i < 96; ++i) {
            const float side = 3.f - 0.025f * static_cast<float>(i);
            floors.push_back({box.get(), glm::scale(glm::translate(Matrix4(1.f), Vector3(0.f, 0.5f * i, 0.f)),
                                                    Vector3(side, 0.5f, side))});
        }
        auto tower = std::make_shared<Mesh>();
        if (merged) {
            tower->CombineMeshes(floors);
            Object* o = Object::Create("tower");
            o->AddComponent<MeshFilter>()->SetMesh(tower);
            o->AddComponent<MeshRenderer>(lit);
        } else {
            for (const CombineInstance& floor : floors) {
                Object* o = Object::Create("floor");
                o->GetTransform().SetPosition(Vector3(floor.transform[3]));
                o->GetTransform().SetLocalScale(Vector3(floor.transform[0][0], 0.5f, floor.transform[2][2]));
                o->AddComponent<MeshFilter>(box);
                o->AddComponent<MeshRenderer>(lit);
            }
        }
        engine.Frame(1.0 / 60.0);
        if (merged) {
            const auto& item = engine.System<RenderSystem>().LastPlan().items.back();
            EXPECT_TRUE(item.reversed);
            EXPECT_GT(item.firstIndex, 0u) << "the lowest floors are out of view";
        }
        EXPECT_TRUE(engine.System<RenderSystem>().ReadPixels({0, 0, WIDTH, HEIGHT}, rgb));
        return rgb;
    };
    const std::vector<uint8_t> merged = picture(true), separate = picture(false);
    ASSERT_EQ(merged.size(), separate.size());
    ASSERT_FALSE(merged.empty());
    // Vertices moved on the CPU or by the GPU may round an edge pixel differently, no more.
    size_t differing = 0;
    for (size_t i = 0; i < merged.size(); i += 3) {
        const int d = std::abs(merged[i] - separate[i]) + std::abs(merged[i + 1] - separate[i + 1]) +
                      std::abs(merged[i + 2] - separate[i + 2]);
        if (d > 24) ++differing;
    }
    EXPECT_LT(differing, merged.size() / 3 / 100);
}

// A fine checker seen from afar reads as its average: the texture's smaller levels exist and
// each is the mean of the one above (missing levels sample black, none at all shimmers).
TEST_P(GLContext, AMinifiedTextureShowsTheAverageOfItsTexels) {
    std::vector<uint8_t> rgb;
    {
        Engine engine(WindowConfig());
        engine.SetHasGraphics(true);
        Object* cam = Object::Create("camera");
        cam->GetTransform().SetPosition(Vector3(0.f, 0.f, -5.f));
        Camera* camera = cam->AddComponent<Camera>();
        camera->SetClearFlags(CameraClear::SolidColor);
        camera->SetBackgroundColor(Color(1.f, 0.f, 0.f, 1.f));
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(1.f);
        constexpr int SIDE = 512;
        auto checker = std::make_shared<Texture>(SIDE, SIDE);
        for (int y = 0; y < SIDE; ++y) {
            for (int x = 0; x < SIDE; ++x) checker->SetPixel(x, y, (x + y) % 2 ? Color(1.f) : Color(0.f, 0.f, 0.f, 1.f));
        }
        checker->SetFilter(TextureFilter::Bilinear);
        auto unlit = Material::Create("Tavrin/Unlit");
        unlit->SetMainTexture(checker);
        Object* quad = Object::Create("quad");
        quad->GetTransform().SetLocalScale(Vector3(2.f, 2.f, 1.f));
        quad->AddComponent<MeshFilter>(Primitives::CreateQuad());
        quad->AddComponent<MeshRenderer>(unlit);
        engine.Frame(1.0 / 60.0);
        ASSERT_TRUE(engine.System<RenderSystem>().ReadPixels({0, 0, WIDTH, HEIGHT}, rgb));
    }
    // The middle of the picture lies inside the quad (2 units across a 2-unit-high view).
    int grey = 0, checked = 0;
    for (int y = HEIGHT / 2 - 20; y < HEIGHT / 2 + 20; ++y) {
        for (int x = WIDTH / 2 - 20; x < WIDTH / 2 + 20; ++x) {
            const uint8_t* p = &rgb[(static_cast<size_t>(y) * WIDTH + x) * 3];
            ++checked;
            if (p[0] > 100 && p[0] < 155 && p[1] > 100 && p[1] < 155 && p[2] > 100 && p[2] < 155) ++grey;
        }
    }
    EXPECT_EQ(grey, checked);
}

INSTANTIATE_TEST_SUITE_P(Kinds, GLContext, ::testing::Values(
    ContextCase{"DesktopCore33", SDL_GL_CONTEXT_PROFILE_CORE, 3, 3},
    ContextCase{"ES30", SDL_GL_CONTEXT_PROFILE_ES, 3, 0}));

}  // namespace
