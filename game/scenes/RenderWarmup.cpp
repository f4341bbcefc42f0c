#include "game/scenes/RenderWarmup.h"

#include <memory>

#include "game/progression/SkinTextures.h"
#include "platform/core/Object.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/TextMesh.h"

namespace Tavrin::RenderWarmup {

using namespace Platform;

namespace {
struct Stage {
    Transform* root = nullptr;
    float x = 0.f;
};

void Box(Stage& stage, const char* shader, bool textured) {
    Object* o = Object::Create("WarmupBox", stage.root);
    o->GetTransform().SetLocalPosition(Vector3(stage.x, 0.f, 4.f));
    stage.x += 0.4f;
    auto material = Material::Create(shader);
    if (textured && !SkinTextures::Shared().empty()) material->SetMainTexture(SkinTextures::Shared().front());
    o->AddComponent<MeshFilter>()->SetMesh(Primitives::CreateBox());
    o->AddComponent<MeshRenderer>(material);
    o->SetLayer(Layer());
}
}  // namespace

int Layer() { return Layers::NameToLayer("Warmup"); }

std::vector<std::function<void()>> Steps() {
    auto stage = std::make_shared<Stage>();
    return {
        [stage] {
            Object* root = Object::Create("RenderWarmup");
            stage->root = &root->GetTransform();
            Object* cameraObject = Object::Create("WarmupCamera", stage->root);
            auto* camera = cameraObject->AddComponent<Camera>();
            camera->SetClearFlags(CameraClear::Sky);
            camera->SetSkyMaterial(Material::Create("Tavrin/SkyGradient"));
            camera->SetDepth(-100.f);
            camera->SetRect(Vector4(0.f, 0.f, 0.02f, 0.02f));
            camera->SetCullingMask(1u << Layer());
            Object* lightObject = Object::Create("WarmupLight", stage->root);
            lightObject->GetTransform().SetEulerAngles(Vector3(52.f, 30.f, 0.f));
            lightObject->AddComponent<Light>();
        },
        [stage] { Box(*stage, "Tavrin/Lit", false); },
        [stage] { Box(*stage, "Tavrin/Lit", true); },
        [stage] { Box(*stage, "Tavrin/Transparent", true); },
        [stage] { Box(*stage, "Tavrin/Transparent", false); },
        [stage] { Box(*stage, "Tavrin/Unlit", true); },
        [stage] {
            Object* o = Object::Create("WarmupText", stage->root);
            o->GetTransform().SetLocalPosition(Vector3(0.f, 0.5f, 4.f));
            o->AddComponent<TextMesh>()->SetText("0123");
            o->SetLayer(Layer());
        },
    };
}

}  // namespace Tavrin::RenderWarmup
