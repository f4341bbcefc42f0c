// tavrin --demo skins: every block skin on a short tower beside a thin piece just trimmed off
// it, under the board's light, sky and palette, with the skin's name above. The blocks have the
// board's sizes and texture density, so what shows here is what a round shows. The window is
// still, so pictures of it are stable: with --frames N a frame near the end is captured to
// skins-demo.jpg in the data directory and copied to skins-demo.png (tools/skin_pictures.sh puts
// that in docs/), beside skins-demo.json naming the pixels of each tower's top and piece.
#include <SDL.h>
#include <SDL_image.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/Registry.h"
#include "app/Run.h"
#include "framework/table/TextTable.h"
#include "framework/table/TextTableFile.h"
#include "game/progression/SkinTextures.h"
#include "game/stacking/BoxUVs.h"
#include "game/stacking/ColorController.h"
#include "game/stacking/Entity.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/ScreenCapture.h"
#include "platform/render/TextMesh.h"
#include "platform/runtime/Culture.h"
#include "platform/services/AtomicFile.h"

using namespace Tavrin;
using Platform::Color;
using Platform::Object;
using Platform::Vector2;
using Platform::Vector3;

namespace {

constexpr int COLUMNS = 3;
constexpr float COLUMN_SPACING = 3.5f;
constexpr float ROW_SPACING = 3.9f;
// The board's camera looks along +x +z from above; the towers stand in rows across its view.
const Vector3 RIGHT = glm::normalize(Vector3(1.f, 0.f, -1.f));

void AddBlock(Object* parent, const std::shared_ptr<Platform::Material>& material, const Vector3& position, const Vector3& scale,
              const Color& color, const std::vector<Vector2>& uv, const Vector3& euler = Vector3(0.f)) {
    Object* block = Object::Create("Block", &parent->GetTransform());
    block->GetTransform().SetLocalPosition(position);
    block->GetTransform().SetLocalScale(scale);
    block->GetTransform().SetLocalEulerAngles(euler);
    auto mesh = Platform::Primitives::CreateBox();
    mesh->SetUV(uv);
    mesh->SetColor(color);
    block->AddComponent<Platform::MeshFilter>()->SetMesh(mesh);
    block->AddComponent<Platform::MeshRenderer>(material);
}

// Where each tower's trimmed top and its piece are, for the picture's checks.
struct TowerSpots {
    std::string name;
    Vector3 top, piece;
};

// Two whole blocks, a third that was trimmed, and the piece cut off it, falling away.
TowerSpots BuildTower(Object* root, int skin, const std::shared_ptr<Platform::Texture>& texture, ColorController& colors) {
    auto material = Platform::Material::Create("Tavrin/Lit");
    material->SetMainTexture(texture);
    std::vector<Vector2> uv, kept, cut;
    Vector3 scale(2.f, 0.5f, 2.f);
    float y = 0.f;
    for (int floor = 0; floor < 2; ++floor) {
        BoxUVs::Layout(scale, Entity::scaleFactor, uv);
        AddBlock(root, material, Vector3(0.f, y, 0.f), scale, colors.BlockColor(), uv);
        y += scale.y;
        scale = Vector3(scale.x * 0.93f, 0.5f, scale.z * 0.96f);
    }
    const Color top = colors.BlockColor();
    BoxUVs::Layout(scale, Entity::scaleFactor, uv);
    constexpr float KEPT = 0.88f;
    BoxUVs::SplitFromX(uv, KEPT, kept, cut);
    const float keptWidth = scale.x * KEPT;
    const float cutWidth = scale.x - keptWidth;
    const Vector3 keptAt(-cutWidth / 2.f, y, 0.f), pieceAt(keptWidth / 2.f + 0.45f, y - 0.55f, 0.f);
    AddBlock(root, material, keptAt, Vector3(keptWidth, scale.y, scale.z), top, kept);
    AddBlock(root, material, pieceAt, Vector3(cutWidth, scale.y, scale.z), top, cut, Vector3(0.f, 0.f, -24.f));
    const Vector3 base = root->GetTransform().Position();

    Object* label = Object::Create("Name", &root->GetTransform());
    label->GetTransform().SetLocalPosition(Vector3(0.f, y + 0.7f, 0.f));
    label->GetTransform().SetLocalEulerAngles(Vector3(0.f, 45.f, 0.f));
    auto* text = label->AddComponent<Platform::TextMesh>();
    text->SetCharacterSize(0.36f);
    text->SetAnchor(Platform::TextAnchor::LowerCenter);
    text->SetColor(Color(1.f, 1.f, 1.f, 0.95f));
    text->SetText(Orvix::Table::TextTable::Localize(SkinTextures::Names()[skin]));
    return {SkinTextures::Names()[skin], base + keptAt + Vector3(0.f, scale.y / 2.f, 0.f), base + pieceAt};
}

std::vector<TowerSpots>& Spots() {
    static std::vector<TowerSpots> s_spots;
    return s_spots;
}

// The pixels (from the picture's top left) of each tower's top face and piece.
std::string SpotsJson(int width, int height) {
    const auto* camera = Platform::Camera::Main();
    std::string towers;
    for (const TowerSpots& t : Spots()) {
        const Vector3 top = camera->WorldToScreenPoint(t.top), piece = camera->WorldToScreenPoint(t.piece);
        towers += fmt::format("{}{{\"name\":\"{}\",\"top\":[{},{}],\"piece\":[{},{}]}}", towers.empty() ? "" : ",", t.name,
                              static_cast<int>(top.x), height - 1 - static_cast<int>(top.y), static_cast<int>(piece.x),
                              height - 1 - static_cast<int>(piece.y));
    }
    return fmt::format("{{\"width\":{},\"height\":{},\"towers\":[{}]}}", width, height, towers);
}

int RunSkins(const App::GlobalOptions& options) {
    auto texts = std::make_shared<std::unique_ptr<Orvix::Table::TextTable>>();
    auto setup = [&options, texts](Platform::Engine&) {
        if (!options.locale.empty()) Platform::Culture::SetCurrent(options.locale);
        Orvix::Table::TextTable::SetLanguageOverride(options.lang);
        *texts = Orvix::Table::TextTableFile::LoadAll();
        if (*texts) (*texts)->Initialize();

        Object* managers = Object::Create("Managers");
        auto* colors = managers->AddComponent<ColorController>();
        colors->LoadColors(ColorController::DefaultColorsPath());
        auto sky = Platform::Material::Create("Tavrin/SkyGradient");
        colors->m_gradientBackground = sky;

        Spots().clear();
        const auto& skins = SkinTextures::Shared();
        const int rows = (static_cast<int>(skins.size()) + COLUMNS - 1) / COLUMNS;
        Object* cameraObject = Object::Create("Main Camera");
        auto* camera = cameraObject->AddComponent<Platform::Camera>();
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(rows * ROW_SPACING / 2.f + 0.6f);
        camera->SetFarClip(200.f);
        camera->SetClearFlags(Platform::CameraClear::Sky);
        camera->SetSkyMaterial(sky);
        camera->SetAsMain();
        const Vector3 centre(0.f, (rows - 1) * ROW_SPACING / 2.f + 1.f, 0.f);
        cameraObject->GetTransform().SetEulerAngles(Vector3(33.f, 45.f, 0.f));
        cameraObject->GetTransform().SetPosition(centre - cameraObject->GetTransform().Forward() * 40.f);

        Object* light = Object::Create("Light");
        light->GetTransform().SetEulerAngles(Vector3(52.f, 30.f, 0.f));
        light->AddComponent<Platform::Light>()->SetShadowStrength(0.4f);
        Platform::RenderSettings::AmbientLight() = Color(0.58f, 0.58f, 0.61f, 1.f);
        Platform::RenderSettings::Fog().start = 200.f;
        Platform::RenderSettings::Fog().end = 400.f;

        for (int i = 0; i < static_cast<int>(skins.size()); ++i) {
            const int row = i / COLUMNS, column = i % COLUMNS;
            Object* tower = Object::Create("Skin");
            const float across = (column - (COLUMNS - 1) / 2.f) * COLUMN_SPACING;
            tower->GetTransform().SetPosition(RIGHT * across + Vector3(0.f, (rows - 1 - row) * ROW_SPACING, 0.f));
            Spots().push_back(BuildTower(tower, i, skins[i], *colors));
        }
    };
    auto frame = std::make_shared<int>(0);
    auto everyFrame = [&options, frame](Platform::Engine& engine) {
        // A few frames before the end, so the capture is written before the run stops.
        if (options.frames <= 0 || ++*frame != std::max(1, options.frames - 3)) return;
        const std::string path = engine.DataPath() + "skins-demo.jpg";
        const std::string spots = SpotsJson(engine.ScreenWidth(), engine.ScreenHeight());
        Platform::ScreenCapture::CaptureJpeg(path, Platform::ScreenCapture::FullScreen(), [path, spots](bool ok) {
            SDL_Surface* picture = ok ? IMG_Load(path.c_str()) : nullptr;
            const std::string png = path.substr(0, path.size() - 4) + ".png";
            if (picture && IMG_SavePNG(picture, png.c_str()) == 0 &&
                Platform::WriteFileAtomically(path.substr(0, path.size() - 4) + ".json", spots)) {
                std::printf("skins demo: captured %s\n", png.c_str());
            } else {
                std::fprintf(stderr, "skins demo: the capture failed\n");
            }
            if (picture) SDL_FreeSurface(picture);
        });
    };
    const int code = App::RunInHost(options, setup, everyFrame);
    texts->reset();
    return code;
}

}  // namespace

TAVRIN_DEMO({"skins", "every block skin on a short tower with a trimmed piece, named", RunSkins});
