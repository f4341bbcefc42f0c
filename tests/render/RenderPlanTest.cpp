// What the render system plans to draw, checked in the headless twin: the plan is what the GPU
// executes, so draw counts and layer rules here are the ones a window shows.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/HeadlessHost.h"
#include "platform/core/Object.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSystem.h"

using namespace Platform;

namespace {

class RenderPlan : public ::testing::Test {
protected:
    HeadlessHost host;
    std::shared_ptr<Mesh> box = Primitives::CreateBox();
    std::shared_ptr<Material> lit = Material::Create("Tavrin/Lit");
    Camera* main = nullptr;

    void SetUp() override {
        Object* cam = Object::Create("main camera");
        cam->GetTransform().SetPosition(Vector3(0.f, 3.f, -15.f));
        main = cam->AddComponent<Camera>();
    }
    MeshRenderer* AddBox(const std::string& name, const Vector3& at, std::shared_ptr<Material> material = nullptr) {
        Object* o = Object::Create(name);
        o->GetTransform().SetPosition(at);
        o->AddComponent<MeshFilter>(box);
        return o->AddComponent<MeshRenderer>(material ? material : lit);
    }
    // One merged mesh of `floors` boxes stacked half a unit apart from the origin up.
    const Mesh& AddMergedStack(int floors) {
        auto merged = std::make_shared<Mesh>();
        std::vector<CombineInstance> parts;
        for (int i = 0; i < floors; ++i) parts.push_back({box.get(), glm::translate(Matrix4(1.f), Vector3(0.f, 0.5f * i, 0.f))});
        merged->CombineMeshes(parts);
        Object* stack = Object::Create("stack");
        stack->AddComponent<MeshFilter>()->SetMesh(merged);
        stack->AddComponent<MeshRenderer>(lit);
        return *merged;
    }
    Light* AddLight() {
        Object* o = Object::Create("sun");
        o->GetTransform().SetRotation(LookRotation(Vector3(0.3f, -1.f, 0.5f)));
        return o->AddComponent<Light>();
    }
    const RenderStats& Frame() {
        host.Step(1);
        return Engine::Current().System<RenderSystem>().LastFrameStats();
    }
};

TEST_F(RenderPlan, BlocksWithTheirOwnButEqualMaterialsAreOneDraw) {
    main->SetClearFlags(CameraClear::SolidColor);
    main->GetTransform().SetPosition(Vector3(0.f, 10.f, -60.f));  // far enough back to see all forty
    for (int i = 0; i < 40; ++i) {
        MeshRenderer* r = AddBox("block", Vector3(0.f, 0.5f * i, 0.f));
        r->GetMaterial();  // an instance of its own, like a textured block
    }
    const RenderStats& stats = Frame();
    EXPECT_EQ(stats.drawCalls, 1);
    EXPECT_EQ(stats.batchedRenderers, 40);
    EXPECT_EQ(stats.triangles, 40u * 12u);
}

// What a camera cannot see is not drawn at all, however small: only a block whose box reaches
// into the view (even by a corner) is.
TEST_F(RenderPlan, BlocksOutOfViewAreNotDrawn) {
    main->SetClearFlags(CameraClear::SolidColor);
    // The camera at (0, 3, -15) looks along +z with a 60 degree view: at z = 0 it sees y in about
    // [-5.7, 11.7] and as much across.
    struct Case {
        const char* where;
        Vector3 at;
        bool drawn;
    };
    const Case cases[] = {
        {"in the middle of the view", Vector3(0.f, 3.f, 0.f), true},
        {"just inside the top edge", Vector3(0.f, 12.f, 0.f), true},
        {"far above the view", Vector3(0.f, 30.f, 0.f), false},
        {"far below the view", Vector3(0.f, -30.f, 0.f), false},
        {"beside the view", Vector3(40.f, 3.f, 0.f), false},
        {"behind the camera", Vector3(0.f, 3.f, -30.f), false},
    };
    for (const Case& c : cases) AddBox(c.where, c.at);
    Frame();
    const auto& plan = Engine::Current().System<RenderSystem>().LastPlan();
    for (const Case& c : cases) {
        const bool drawn = std::any_of(plan.items.begin(), plan.items.end(), [&](const RenderSystem::DrawItem& item) {
            return item.renderer->GetObject().Name() == c.where;
        });
        EXPECT_EQ(drawn, c.drawn) << c.where;
    }
}

TEST_F(RenderPlan, DifferentMaterialsAndShadowReceivingSplitBatches) {
    main->SetClearFlags(CameraClear::SolidColor);
    auto red = lit->Clone();
    red->SetColor(Color(1.f, 0.f, 0.f, 1.f));
    AddBox("a", Vector3(0.f));
    AddBox("b", Vector3(1.f, 0.f, 0.f), red);
    AddBox("c", Vector3(2.f, 0.f, 0.f));
    AddBox("d", Vector3(3.f, 0.f, 0.f))->SetReceiveShadows(false);
    EXPECT_EQ(Frame().drawCalls, 3);
}

TEST_F(RenderPlan, TheSkyIsOneDrawBehindEverything) {
    AddBox("a", Vector3(0.f));
    const RenderStats& stats = Frame();
    EXPECT_EQ(stats.drawCalls, 2);
    const auto& plan = Engine::Current().System<RenderSystem>().LastPlan();
    ASSERT_EQ(plan.cameras.size(), 1u);
    EXPECT_TRUE(plan.cameras[0].sky);
}

TEST_F(RenderPlan, AMergedStackIsOneDrawOfItsOwn) {
    main->SetClearFlags(CameraClear::SolidColor);
    // Far enough back to see the whole 250-unit stack, so all of it is drawn.
    main->GetTransform().SetPosition(Vector3(0.f, 125.f, -400.f));
    AddMergedStack(500);
    AddBox("block", Vector3(3.f, 0.f, 0.f));
    AddBox("block", Vector3(4.f, 0.f, 0.f));
    const RenderStats& stats = Frame();
    EXPECT_EQ(stats.drawCalls, 2);
    EXPECT_EQ(stats.triangles, 502u * 12u);
}

TEST_F(RenderPlan, UiLayerObjectsAreDrawnOnlyByTheUiCamera) {
    const int ui = Layers::NameToLayer("UI");
    MeshRenderer* hud = AddBox("hud", Vector3(0.f), Material::Create("Tavrin/UI"));
    hud->GetObject().SetLayer(ui);
    AddBox("world", Vector3(0.f));
    Object* uiCam = Object::Create("ui camera");
    Camera* uiCamera = uiCam->AddComponent<Camera>();
    uiCamera->SetCullingMask(1u << ui);
    uiCamera->SetDepth(10.f);
    uiCamera->SetClearFlags(CameraClear::DepthOnly);
    uiCamera->SetOrthographic(true);

    Frame();
    const auto& plan = Engine::Current().System<RenderSystem>().LastPlan();
    ASSERT_EQ(plan.cameras.size(), 2u);
    EXPECT_EQ(plan.cameras[0].camera, main) << "cameras draw in ascending depth";
    auto namesOf = [&](const RenderSystem::CameraPass& pass) {
        std::vector<std::string> names;
        for (uint32_t b = pass.firstBatch; b < pass.firstBatch + pass.batchCount; ++b) {
            const auto& batch = plan.batches[b];
            for (uint32_t i = batch.first; i < batch.first + batch.count; ++i) names.push_back(plan.items[i].renderer->GetObject().Name());
        }
        return names;
    };
    EXPECT_EQ(namesOf(plan.cameras[0]), std::vector<std::string>{"world"});
    EXPECT_EQ(namesOf(plan.cameras[1]), std::vector<std::string>{"hud"});
}

TEST_F(RenderPlan, ShadowCastersAreOneMergedDrawAndNonCastersStayOut) {
    main->SetClearFlags(CameraClear::SolidColor);
    AddLight();
    for (int i = 0; i < 10; ++i) AddBox("caster", Vector3(0.f, 0.5f * i, 0.f));
    AddBox("ground", Vector3(0.f, -1.f, 0.f))->SetCastShadows(false);
    const RenderStats& stats = Frame();
    const auto& plan = Engine::Current().System<RenderSystem>().LastPlan();
    ASSERT_TRUE(plan.shadow.active);
    ASSERT_EQ(plan.shadow.batchCount, 1u);
    EXPECT_EQ(plan.batches[plan.shadow.firstBatch].count, 10u);
    EXPECT_EQ(stats.shadowDrawCalls, 1);
    // The ground casts nothing but receives like the others: all eleven are one draw.
    EXPECT_EQ(stats.drawCalls, 2);
}

// Closed casters and open ones go into separate shadow draws, so only the closed ones have their
// faces turned from the light culled: an open quad keeps both sides.
TEST_F(RenderPlan, ClosedAndOpenShadowCastersAreSeparateDraws) {
    main->SetClearFlags(CameraClear::SolidColor);
    AddLight();
    auto quad = Primitives::CreateQuad();
    for (int i = 0; i < 6; ++i) {
        AddBox("caster", Vector3(0.f, 0.5f * i, 0.f));
        Object* sheet = Object::Create("sheet");
        sheet->GetTransform().SetPosition(Vector3(1.f, 0.5f * i, 0.f));
        sheet->AddComponent<MeshFilter>(quad);
        sheet->AddComponent<MeshRenderer>(lit);
    }
    Frame();
    const auto& plan = Engine::Current().System<RenderSystem>().LastPlan();
    ASSERT_TRUE(plan.shadow.active);
    ASSERT_EQ(plan.shadow.batchCount, 2u);
    for (uint32_t b = plan.shadow.firstBatch; b < plan.shadow.firstBatch + plan.shadow.batchCount; ++b) {
        const RenderSystem::Batch& batch = plan.batches[b];
        EXPECT_EQ(batch.count, 6u);
        for (uint32_t i = batch.first; i < batch.first + batch.count; ++i) {
            EXPECT_EQ(plan.items[i].mesh == box.get(), batch.closed) << "shadow draw " << b << ", item " << i;
        }
    }
    // The camera's own draws never cull by this: the flag belongs to the shadow pass.
    for (const RenderSystem::CameraPass& pass : plan.cameras) {
        for (uint32_t b = pass.firstBatch; b < pass.firstBatch + pass.batchCount; ++b) EXPECT_FALSE(plan.batches[b].closed);
    }
}

// The shadow map is drawn again only when what shapes it changes; a frame where nothing that
// casts moved keeps the one drawn before.
TEST_F(RenderPlan, TheShadowMapIsRedrawnOnlyWhenWhatShapesItChanges) {
    main->SetClearFlags(CameraClear::SolidColor);
    Light* light = AddLight();
    MeshRenderer* slider = AddBox("slider", Vector3(0.f, 2.f, 0.f));
    for (int i = 0; i < 4; ++i) AddBox("floor", Vector3(0.f, 0.5f * i - 2.f, 0.f));
    // Casts only, under the slider: moving it leaves the light box as it was, so only the caster
    // comparison can see it.
    MeshRenderer* piece = AddBox("piece", Vector3(0.f, 1.f, 0.f));
    piece->SetReceiveShadows(false);
    MeshRenderer* spark = AddBox("spark", Vector3(1.f, 1.f, 0.f));
    spark->SetCastShadows(false);
    spark->SetReceiveShadows(false);
    auto redrawn = [&] {
        Frame();
        const auto& shadow = Engine::Current().System<RenderSystem>().LastPlan().shadow;
        EXPECT_TRUE(shadow.active);
        return shadow.redraw;
    };
    EXPECT_TRUE(redrawn()) << "the first map";
    EXPECT_FALSE(redrawn()) << "nothing moved";
    EXPECT_FALSE(redrawn()) << "still nothing moved";
    spark->GetTransform().SetPosition(Vector3(1.5f, 1.f, 0.f));
    EXPECT_FALSE(redrawn()) << "only a renderer that neither casts nor receives moved";
    piece->GetTransform().SetPosition(Vector3(0.2f, 1.f, 0.f));
    EXPECT_TRUE(redrawn()) << "a caster moved";
    EXPECT_FALSE(redrawn()) << "it stopped";
    slider->GetObject().GetComponent<MeshFilter>()->GetMesh()->SetColor(Color(1.f, 0.f, 0.f, 1.f));
    EXPECT_TRUE(redrawn()) << "a caster's mesh changed";
    slider->SetCastShadows(false);
    EXPECT_TRUE(redrawn()) << "a caster stopped casting";
    light->GetTransform().SetRotation(LookRotation(Vector3(0.2f, -1.f, 0.6f)));
    EXPECT_TRUE(redrawn()) << "the light turned";
    EXPECT_FALSE(redrawn()) << "the light stopped";
    light->SetShadows(false);
    Frame();
    light->SetShadows(true);
    EXPECT_TRUE(redrawn()) << "shadows came back on";
}

TEST_F(RenderPlan, ALightWithoutShadowsPlansNoShadowPass) {
    AddLight()->SetShadows(false);
    AddBox("a", Vector3(0.f));
    Frame();
    EXPECT_FALSE(Engine::Current().System<RenderSystem>().LastPlan().shadow.active);
}

TEST_F(RenderPlan, InactiveAndDisabledRenderersAreNotDrawn) {
    main->SetClearFlags(CameraClear::SolidColor);
    AddBox("hidden", Vector3(0.f))->GetObject().SetActive(false);
    AddBox("disabled", Vector3(0.f))->SetEnabled(false);
    MeshRenderer* destroyed = AddBox("destroyed", Vector3(0.f));
    Object::Destroy(&destroyed->GetObject());
    host.Step(1);
    EXPECT_EQ(Frame().drawCalls, 0);
}

TEST_F(RenderPlan, TransparentDrawsComeAfterOpaqueOnesFarthestFirst) {
    main->SetClearFlags(CameraClear::SolidColor);
    auto glass = Material::Create("Tavrin/Transparent");
    auto far = glass->Clone();
    far->SetColor(Color(1.f, 1.f, 1.f, 0.5f));  // a different look so the two stay separate draws
    AddBox("near glass", Vector3(0.f, 0.f, -5.f), glass);
    AddBox("far glass", Vector3(0.f, 0.f, 5.f), far);
    AddBox("solid", Vector3(0.f));
    Frame();
    const auto& plan = Engine::Current().System<RenderSystem>().LastPlan();
    std::vector<std::string> order;
    for (const auto& batch : plan.batches) order.push_back(plan.items[batch.first].renderer->GetObject().Name());
    EXPECT_EQ(order, (std::vector<std::string>{"solid", "far glass", "near glass"}));
}

}  // namespace

namespace {

TEST_F(RenderPlan, UiDrawsFollowTheTransformTreeSoTheLastChildIsOnTop) {
    const int ui = Layers::NameToLayer("UI");
    Camera* uiCamera = Object::Create("ui camera")->AddComponent<Camera>();
    uiCamera->SetCullingMask(1u << ui);
    uiCamera->SetDepth(10.f);
    auto material = Material::Create("Tavrin/UI");
    auto addQuad = [&](const std::string& name, Transform* parent) {
        Object* o = Object::Create(name, parent);
        o->SetLayer(ui);
        o->AddComponent<MeshFilter>(box);
        o->AddComponent<MeshRenderer>(material);
        return o;
    };
    Object* hud = addQuad("hud", nullptr);
    Object* dialog = addQuad("dialog", nullptr);
    addQuad("dialog button", &dialog->GetTransform());
    addQuad("hud label", &hud->GetTransform());
    // Re-opening the HUD's first child moves it last among the HUD's children.
    Object* badge = addQuad("badge", &hud->GetTransform());
    badge->GetTransform().SetAsFirstSibling();

    Frame();
    const auto& plan = Engine::Current().System<RenderSystem>().LastPlan();
    const auto& pass = plan.cameras.back();
    std::vector<std::string> order;
    for (uint32_t b = pass.firstBatch; b < pass.firstBatch + pass.batchCount; ++b) {
        const auto& batch = plan.batches[b];
        for (uint32_t i = batch.first; i < batch.first + batch.count; ++i) order.push_back(plan.items[i].renderer->GetObject().Name());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"hud", "badge", "hud label", "dialog", "dialog button"}));
}

}  // namespace

namespace {

// A tall merged tower beside a camera that sees only its lower floors: the parts out of view are
// left out of the draw, which stays one draw of one contiguous run of triangles.
TEST_F(RenderPlan, AMergedStackDrawsOnlyThePartsInView) {
    main->SetClearFlags(CameraClear::SolidColor);
    const Mesh& merged = AddMergedStack(480);
    ASSERT_EQ(merged.Parts().size(), 480u / Mesh::PART_INSTANCES);
    struct Case {
        Vector3 eye;
        bool drawn;
        size_t fewestTriangles, mostTriangles;
    };
    const Case cases[] = {
        {{0.f, 3.f, -15.f}, true, 12u * 16u, 12u * 160u},      // the lowest floors only
        {{0.f, 120.f, -15.f}, true, 12u * 16u, 12u * 160u},    // a band half way up
        {{0.f, 120.f, -600.f}, true, 12u * 480u, 12u * 480u},  // all of it
        {{0.f, 600.f, -15.f}, false, 0u, 0u},                  // above the top, looking level
    };
    for (const Case& c : cases) {
        main->GetTransform().SetPosition(c.eye);
        const RenderStats& stats = Frame();
        EXPECT_EQ(stats.drawCalls, c.drawn ? 1 : 0) << "eye y " << c.eye.y;
        EXPECT_GE(stats.triangles, c.fewestTriangles) << "eye y " << c.eye.y;
        EXPECT_LE(stats.triangles, c.mostTriangles) << "eye y " << c.eye.y;
        if (!c.drawn) continue;
        const auto& item = Engine::Current().System<RenderSystem>().LastPlan().items.back();
        EXPECT_EQ(item.firstIndex % (36u * Mesh::PART_INSTANCES), 0u) << "the run starts at a part";
    }
}

// A merged tower's span goes nearest part first: top first from above, bottom first from below.
TEST_F(RenderPlan, AMergedStackIsDrawnFromItsEndNearestTheCamera) {
    main->SetClearFlags(CameraClear::SolidColor);
    AddMergedStack(160);
    struct Case {
        Vector3 eye, target;
        bool reversed;
    };
    const Case cases[] = {
        {{0.f, 90.f, -15.f}, {0.f, 60.f, 0.f}, true},     // above the top, looking down on it
        {{0.f, 30.f, -10.f}, {0.f, 20.f, 0.f}, true},     // over a band of lower floors
        {{0.f, -10.f, -15.f}, {0.f, 20.f, 0.f}, false},   // below the foot, looking up
    };
    for (const Case& c : cases) {
        main->GetTransform().SetPosition(c.eye);
        main->GetTransform().SetRotation(LookRotation(c.target - c.eye));
        ASSERT_EQ(Frame().drawCalls, 1) << "eye y " << c.eye.y;
        const auto& item = Engine::Current().System<RenderSystem>().LastPlan().items.back();
        EXPECT_EQ(item.reversed, c.reversed) << "eye y " << c.eye.y;
    }
}

// A renderer that counts how often the render system prepares it for a camera.
class CountingRenderer : public MeshRenderer {
public:
    int prepared = 0;
    void PrepareForCamera(const Camera& camera, bool withGraphics) override {
        ++prepared;
        MeshRenderer::PrepareForCamera(camera, withGraphics);
    }
};

TEST_F(RenderPlan, WithoutAGpuFramesArePlannedOnlyOnceSomeoneAsks) {
    main->SetClearFlags(CameraClear::SolidColor);
    Object* o = Object::Create("block");
    o->AddComponent<MeshFilter>(box);
    auto* counted = o->AddComponent<CountingRenderer>();
    counted->SetSharedMaterial(lit);
    host.Step(10);
    EXPECT_EQ(counted->prepared, 0) << "nobody draws or asks: no planning";
    // Asking plans the frame just run, and every later frame at its render step.
    EXPECT_EQ(Engine::Current().System<RenderSystem>().LastFrameStats().drawCalls, 1);
    EXPECT_EQ(counted->prepared, 1);
    EXPECT_EQ(Engine::Current().System<RenderSystem>().LastFrameStats().drawCalls, 1);
    EXPECT_EQ(counted->prepared, 1) << "asking twice about one frame plans it once";
    AddBox("second", Vector3(3.f, 0.f, 0.f), lit->Clone())->GetMaterial().SetColor(Color(1.f, 0.f, 0.f, 1.f));
    host.Step(3);
    EXPECT_EQ(counted->prepared, 4);
    EXPECT_EQ(Engine::Current().System<RenderSystem>().LastFrameStats().drawCalls, 2);
    EXPECT_EQ(counted->prepared, 4);
}

}  // namespace
