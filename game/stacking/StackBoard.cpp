/*
 * Builds the stacking scene in code and returns pointers to its main parts. StackBoard::Build
 * reads the scene values and registers the object templates, then creates the managers, camera,
 * light, play board and, on request, two record stacks; the order matters, as later parts take
 * pointers to earlier ones and find templates by name. The materials are made once and shared
 * between templates and directly built objects. The camera, the board and the record stacks are
 * created inactive, filled in and only then switched on. ApplyQuality can be called afterwards to
 * change the finished scene.
 */
#include "game/stacking/StackBoard.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "framework/core/Log.h"
#include "framework/core/ObjectPoolManager.h"
#include "framework/core/Scene.h"
#include "framework/services/SoundManager.h"
#include "game/audio/SoundBank.h"
#include "game/audio/SoundTable.h"
#include "game/progression/MissionManager.h"
#include "game/progression/SkinManager.h"
#include "game/screens/SpeechBubble.h"
#include "game/stacking/Block.h"
#include "game/stacking/CameraController.h"
#include "game/stacking/ColorController.h"
#include "game/stacking/ContentConfigure.h"
#include "game/stacking/Item.h"
#include "game/stacking/Piece.h"
#include "game/stacking/PlayStack.h"
#include "game/stacking/RecordStack.h"
#include "game/stacking/StackSceneFile.h"
#include "framework/ui/AcquireDisplayer.h"
#include "framework/ui/ParticleSystemPlayer.h"
#include "game/progression/PetCatalog.h"
#include "game/progression/PetManager.h"
#include "framework/services/SystemConfigure.h"
#include "framework/ui/UIManager.h"
#include "game/screens/LeaderboardDialog.h"
#include "game/screens/RewardBreakCard.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Templates.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Texture.h"

namespace Tavrin {

using Platform::Color;
using Platform::Object;
using Platform::Vector3;

namespace {

// The block texture: a soft tile with fine lines every half tile, so the eye can follow the
// texture running on across a cut.
std::shared_ptr<Platform::Texture> MakeBlockTexture() {
    constexpr int SIZE = 64;
    auto texture = std::make_shared<Platform::Texture>(SIZE, SIZE, Color(1.f));
    texture->SetName("block_tile");
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            const bool line = (x % 32 == 0) || (y % 32 == 0);
            // A hash of the texel's place instead of a random number, so the grain is the same in
            // each run. At x = 1, y = 0 it is 73856093, whose last three digits give 0.093 * 0.04,
            // about 0.004, and the line texel ends at about 0.896.
            const unsigned h = static_cast<unsigned>(x * 73856093u ^ y * 19349663u);
            const float grain = static_cast<float>(h % 1000u) / 1000.f * 0.04f;
            const float v = (line ? 0.9f : 0.985f) - grain;
            texture->SetPixel(x, y, Color(v, v, v, 1.f));
        }
    }
    texture->Apply();
    return texture;
}

// The perfect-drop flash: a soft square ring, clear in the middle so the block stays in view.
std::shared_ptr<Platform::Texture> MakeRingTexture() {
    constexpr int SIZE = 64;
    auto texture = std::make_shared<Platform::Texture>(SIZE, SIZE, Color(1.f, 1.f, 1.f, 0.f));
    texture->SetName("perfect_ring");
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / SIZE * 2.f - 1.f;
            const float v = (static_cast<float>(y) + 0.5f) / SIZE * 2.f - 1.f;
            // Taking the larger of the two offsets makes the ring square instead of round. The
            // opacity peaks at 0.85 where d is 0.86, falls to about 0.31 at 0.93 and is
            // practically zero in the middle.
            const float d = std::max(std::fabs(u), std::fabs(v));
            const float band = (d - 0.86f) / 0.07f;
            texture->SetPixel(x, y, Color(1.f, 1.f, 1.f, 0.85f * std::exp(-band * band)));
        }
    }
    texture->SetWrap(Platform::TextureWrap::Clamp);
    texture->Apply();
    return texture;
}

// The block and record materials start with the same tile but stay separate, so RecordStack can
// change the texture of its towers without touching the play board's material.
struct SharedMaterials {
    std::shared_ptr<Platform::Material> block;
    std::shared_ptr<Platform::Material> record;
    std::shared_ptr<Platform::Material> point;
    std::shared_ptr<Platform::Material> effect;
    std::shared_ptr<Platform::Material> spark;
};

// Made on the first call and kept for the rest of the run, so later boards reuse the same
// materials.
SharedMaterials& Materials() {
    static SharedMaterials s_materials = [] {
        SharedMaterials m;
        auto tile = MakeBlockTexture();
        m.block = Platform::Material::Create("Tavrin/Lit");
        m.block->SetName("Block");
        m.block->SetMainTexture(tile);
        m.record = Platform::Material::Create("Tavrin/Lit");
        m.record->SetName("Record");
        m.record->SetMainTexture(tile);
        m.point = Platform::Material::Create("Tavrin/Lit");
        m.point->SetName("GamePoint");
        m.effect = Platform::Material::Create("Tavrin/Transparent");
        m.effect->SetName("PerfectFx");
        m.effect->SetMainTexture(MakeRingTexture());
        m.spark = Platform::Material::Create("Tavrin/Transparent");
        m.spark->SetName("Sparks");
        return m;
    }();
    return s_materials;
}

// Adds only what is needed for drawing; colliders are left to the callers, as record blocks and
// the gem have none.
void AddBox(Object& object, const std::shared_ptr<Platform::Material>& material) {
    object.AddComponent<Platform::MeshFilter>()->SetMesh(Platform::Primitives::CreateBox());
    object.AddComponent<Platform::MeshRenderer>(material);
}

// Takes effect once per run, since the templates outlive a board. The piece lifetime and the
// effect layers therefore keep the values of the first board built.
void RegisterTemplates(const StackSceneValues& values) {
    static bool s_registered = false;
    if (s_registered) return;
    s_registered = true;

    Platform::Templates::Register(StackBoard::BLOCK_TEMPLATE, [](Object& root) {
        AddBox(root, Materials().block);
        root.AddComponent<Platform::BoxCollider>(Vector3(1.f));
        // The block slides only once it is activated.
        root.AddComponent<Block>()->SetEnabled(false);
    });
    // Copied so that the template can hold it by value: it is built from later, when the scene
    // values that Build read are gone.
    const float lifeTime = values.pieceLifeTime;
    Platform::Templates::Register(StackBoard::PIECE_TEMPLATE, [lifeTime](Object& root) {
        AddBox(root, Materials().block);
        root.AddComponent<Platform::BoxCollider>(Vector3(1.f));
        // Kinematic, so physics leaves a piece where it is put until this is switched off.
        root.AddComponent<Platform::Rigidbody>()->SetKinematic(true);
        root.AddComponent<Piece>()->m_lifeTime = lifeTime;
    });
    Platform::Templates::Register(StackBoard::RECORD_BLOCK_TEMPLATE, [](Object& root) {
        AddBox(root, Materials().record);
        root.AddComponent<Entity>();
    });
    Platform::Templates::Register(StackBoard::GAME_POINT_TEMPLATE, [](Object& root) {
        root.SetLayer(Platform::Layers::NameToLayer("Item"));
        root.AddComponent<Platform::BoxCollider>(Vector3(0.6f), true);
        root.AddComponent<Item>();
        // The gem is a child so that its scale and its 45 degree turns do not affect the collider
        // on the root.
        Object* gem = Object::Create("Gem", &root.GetTransform());
        gem->GetTransform().SetLocalScale(Vector3(0.32f));
        gem->GetTransform().SetLocalEulerAngles(Vector3(45.f, 0.f, 45.f));
        AddBox(*gem, Materials().point);
    });
    static_assert(StackSceneValues::EFFECT_LAYERS == StackBoard::PERFECT_FX_LAYERS);
    for (int i = 0; i < StackBoard::PERFECT_FX_LAYERS; ++i) {
        const StackSceneValues::EffectLayer layer = values.perfectEffects[static_cast<size_t>(i)];
        // The layer number is part of the name, and Build puts together the same names to fill the
        // board's list in order. The settings are captured by value for the same reason as the
        // piece lifetime.
        Platform::Templates::Register(fmt::format("{}{}", StackBoard::PERFECT_FX_TEMPLATE, i), [layer](Object& root) {
            auto* particles = root.AddComponent<Platform::ParticleSystem>();
            particles->SetSharedMaterial(Materials().effect);
            particles->SetDuration(layer.duration);
            particles->SetStartLifetime(layer.lifetime);
            particles->SetStartSpeed(layer.speed);
            particles->SetMaxParticles(StackSceneValues::MAX_EFFECT_COUNT);
            particles->SetShapeRadius(0.f);
            particles->SetPlayOnAwake(false);
            // One burst at time zero from a single point, as the radius is 0, so the flash sits on
            // its centre.
            particles->Bursts().push_back({0.f, layer.count});
            root.AddComponent<Orvix::ParticleSystemPlayer>();
        });
    }
}

Object* MakeEntityBlock(const char* name, Platform::Transform* parent, const Vector3& position, const Vector3& scale) {
    Object* o = Object::Create(name, parent);
    o->GetTransform().SetLocalPosition(position);
    o->GetTransform().SetLocalScale(scale);
    AddBox(*o, Materials().block);
    o->AddComponent<Platform::BoxCollider>(Vector3(1.f));
    return o;
}

// The start block and the two plinth blocks under it, as a stack's base.
void MakeBase(Stack& stack, Platform::Transform* parent, const StackSceneValues& values) {
    const Vector3 start = values.startBlockScale;
    const Vector3 first = values.firstPlinthScale;
    const Vector3 second = values.secondPlinthScale;
    // Each centre lies half of both heights below the one above, so the faces touch. With heights
    // 0.5, 1 and 2 the centres are 0, -0.75 and -2.25: the first plinth spans -0.25 to -1.25 and
    // the second goes on down to -3.25.
    const float firstY = -start.y / 2.f - first.y / 2.f;
    const float secondY = firstY - first.y / 2.f - second.y / 2.f;
    stack.m_startBlock = MakeEntityBlock("StartBlock", parent, Vector3(0.f), start)->AddComponent<Entity>();
    stack.m_firstBaseBlock = MakeEntityBlock("Plinth1", parent, Vector3(0.f, firstY, 0.f), first)->AddComponent<Entity>();
    stack.m_secondBaseBlock = MakeEntityBlock("Plinth2", parent, Vector3(0.f, secondY, 0.f), second)->AddComponent<Entity>();
}

// Returns the anchor, which can be moved while the label keeps its offset from it, and hands the
// text out through the last parameter.
Object* MakeMarker(const char* name, Platform::Transform* parent, const Vector3& textOffset, Platform::TextMesh*& text) {
    Object* anchor = Object::Create(name, parent);
    Object* label = Object::Create("Text", &anchor->GetTransform());
    label->GetTransform().SetLocalPosition(textOffset);
    // Face the camera, which looks along +x +z.
    label->GetTransform().SetLocalEulerAngles(Vector3(0.f, 45.f, 0.f));
    text = label->AddComponent<Platform::TextMesh>();
    text->SetCharacterSize(0.6f);
    text->SetAnchor(Platform::TextAnchor::LowerCenter);
    text->SetColor(Color(1.f, 1.f, 1.f, 0.9f));
    return anchor;
}

RecordStack* MakeRecordStack(const char* name, bool highestStack, const Vector3& position, ColorController* colors,
                             const StackSceneValues& values) {
    Object* root = Object::Create(name);
    // Kept inactive until the references are set, so the stack's hooks find them. The tower itself
    // does not appear until Load or one of the build methods is called.
    root->SetActive(false);
    root->GetTransform().SetPosition(position);
    auto* stack = root->AddComponent<RecordStack>();
    stack->m_isHighestStack = highestStack;
    stack->m_colorController = colors;
    stack->m_normalBlockTemplate = Platform::Templates::Find(StackBoard::RECORD_BLOCK_TEMPLATE);
    Object* anchor = Object::Create("BlockAnchor", &root->GetTransform());
    anchor->AddComponent<Platform::MeshFilter>()->SetMesh(std::make_shared<Platform::Mesh>());
    // With a renderer and material in place from the start, OnUpdateSkin can dress the anchor even
    // before the first Build.
    auto* renderer = anchor->AddComponent<Platform::MeshRenderer>(Materials().record);
    renderer->SetCastShadows(false);
    renderer->SetReceiveShadows(false);
    stack->m_blockAnchor = anchor;
    MakeBase(*stack, &root->GetTransform(), values);
    root->SetActive(true);
    return stack;
}

}  // namespace

// Works both inside a running game and on its own: the system configuration, object pool and sound
// manager are created only when there is none yet, and the initialisation steps are left out for a
// board that is part of the main scene.
StackBoard StackBoard::Build(const StackBoardOptions& options) {
    const StackSceneValues values = StackSceneValues::Read(options.assetDirectory);
    RegisterTemplates(values);
    StackBoard scene;

    // Layers: game points meet only the pet, the pet meets only game points.
    const int petLayer = Platform::Layers::NameToLayer("Pet");
    const int itemLayer = Platform::Layers::NameToLayer("Item");
    // Of all the pairs with a pet or an item in them, only pet with item is left on. Pet with pet
    // and item with item are switched off too, when the loop reaches those layers.
    for (int layer = 0; layer < 32; ++layer) {
        if (layer != petLayer) Platform::Physics::IgnoreLayerCollision(itemLayer, layer);
        if (layer != itemLayer) Platform::Physics::IgnoreLayerCollision(petLayer, layer);
    }

    // Managers.
    Object* managers = Object::Create("Managers");
    scene.tuning = managers->AddComponent<ContentConfigure>();
    // An empty asset directory selects the default path, here and for the colours.
    scene.tuning->LoadTuning(options.assetDirectory.empty() ? ContentConfigure::DefaultTuningPath()
                                                            : options.assetDirectory + "/tuning.json");
    scene.colors = managers->AddComponent<ColorController>();
    scene.colors->LoadColors(options.assetDirectory.empty() ? ColorController::DefaultColorsPath()
                                                            : options.assetDirectory + "/colors.json");
    scene.colors->m_recordMaterial = Materials().record;
    managers->AddComponent<Orvix::UI::UIManager>();
    // The services' own overlays (reward break, leaderboards) answer the back key themselves.
    Orvix::UI::UIManager::SetBackKeyHolder([] { return RewardBreakCard::HoldsBackKey() || LeaderboardDialog::HoldsBackKey(); });
    // The game points' icon; the HUD that shows the points puts the displayer under its canvas.
    Orvix::UI::AcquireDisplayer::RegisterRoundIcon(GAME_POINT_ICON_TEMPLATE, Color(1.f, 0.78f, 0.22f, 1.f));
    auto* acquire = managers->AddComponent<Orvix::UI::AcquireDisplayer>();
    acquire->m_items.push_back({"gamepoints", Platform::Templates::Find(GAME_POINT_ICON_TEMPLATE), nullptr});
    // The intro starts the game's own; the bare board (demos, tests) has none yet.
    if (!Orvix::SystemConfigure::IsValidInstance()) managers->AddComponent<Orvix::SystemConfigure>();
    auto* pets = managers->AddComponent<PetManager>();
    // The pets file is read once a run: its templates outlive any one scene.
    static const PetCatalog s_pets = PetCatalog::Load();
    s_pets.Configure(*pets);
    managers->AddComponent<SkinManager>()->UseGeneratedTiles();
    // Both mission tracks are read in the initialisation pass.
    managers->AddComponent<MissionManager>();
    if (!Orvix::ObjectPoolManager::IsValidInstance()) Orvix::ObjectPoolManager::CreateInstance();
    // Declared outside the block because the combo volume is read from it further down.
    Audio::SoundTable soundTable;
    if (options.withSound && !Orvix::Sound::SoundManager::IsValidInstance()) {
        soundTable = Audio::SoundTable::Load(Audio::SoundTable::DefaultPath());
        auto* sound = Object::Create("SoundManager")->AddComponent<Orvix::Sound::SoundManager>();
        Audio::SoundBank::Shared().Configure(*sound, soundTable);
        if (!options.partOfMainScene) sound->Initialize(nullptr);
        // The front entry is the game point item pushed above; an item inserted before it would
        // get the sound instead.
        acquire->m_items.front().m_audioClip = Audio::SoundBank::Shared().Effect("coin");
    }

    // Camera, light and fog.
    Object* cameraObject = Object::Create("Main Camera");
    cameraObject->SetActive(false);
    cameraObject->GetTransform().SetPosition(values.cameraPosition);
    cameraObject->GetTransform().SetEulerAngles(values.cameraEulerAngles);
    auto* camera = cameraObject->AddComponent<Platform::Camera>();
    camera->SetFieldOfView(values.fieldOfView);
    camera->SetFarClip(values.farClip);
    camera->SetClearFlags(Platform::CameraClear::Sky);
    auto sky = Platform::Material::Create("Tavrin/SkyGradient");
    camera->SetSkyMaterial(sky);
    camera->SetAsMain();
    // The camera and the colour controller hold the same sky material, so a colour set by the
    // controller shows in the background.
    scene.colors->m_gradientBackground = sky;
    scene.camera = cameraObject->AddComponent<CameraController>();
    scene.camera->m_duration = values.cameraDuration;
    scene.camera->m_heightDelta = values.heightDelta;
    scene.camera->m_zoomOutFactor = values.zoomOutFactor;
    // A child of the camera, so the lines stay 6 units in front of it wherever it moves. They
    // start switched off, and the controller gets the object to show them.
    Object* speedLines = Object::Create("SpeedLines", &cameraObject->GetTransform());
    speedLines->GetTransform().SetLocalPosition(Vector3(0.f, 0.f, 6.f));
    auto* lines = speedLines->AddComponent<Platform::ParticleSystem>();
    lines->SetSharedMaterial(Materials().spark);
    lines->SetLooping(true);
    // At 40 a second and 0.4 seconds of life about 16 particles are alive at once, well under the
    // cap of 48. Each covers 12 * 0.4 = 4.8 units.
    lines->SetEmissionRate(40.f);
    lines->SetStartLifetime(0.4f);
    lines->SetStartSpeed(-12.f);
    lines->SetShapeRadius(4.f);
    lines->SetStartSize3D(Vector3(0.03f, 0.8f, 1.f));
    lines->SetStartColor(Color(1.f, 1.f, 1.f, 0.5f));
    lines->SetMaxParticles(48);
    speedLines->SetActive(false);
    scene.camera->m_speedParticleSystem = speedLines;
    cameraObject->SetActive(true);

    Object* lightObject = Object::Create("Light");
    lightObject->GetTransform().SetEulerAngles(values.lightEulerAngles);
    auto* light = lightObject->AddComponent<Platform::Light>();
    scene.light = light;
    light->SetIntensity(values.lightIntensity);
    light->SetShadowStrength(values.shadowStrength);
    light->SetColor(values.lightColor);
    // Ambient and direct light are tuned together: their sum on a top face should stay near one,
    // or the pale block colours clip to white and the tops lose their hue.
    Platform::RenderSettings::AmbientLight() = values.ambientColor;
    Platform::RenderSettings::Fog().start = values.fogStart;
    Platform::RenderSettings::Fog().end = values.fogEnd;

    // The play board; its references are set before it becomes active, so its creation hook
    // sees them.
    Object* boardObject = Object::Create("PlayStack");
    boardObject->SetActive(false);
    auto* board = boardObject->AddComponent<PlayStack>();
    Platform::Transform* boardTransform = &boardObject->GetTransform();
    board->m_colorController = scene.colors;
    board->m_cameraController = scene.camera;
    board->m_normalBlockTemplate = Platform::Templates::Find(BLOCK_TEMPLATE);
    board->m_leftBlockTemplate = Platform::Templates::Find(PIECE_TEMPLATE);
    board->m_gamePointTemplate = Platform::Templates::Find(GAME_POINT_TEMPLATE);
    // The order counts: PlayPerfectFx uses the layer number as an index into this list.
    for (int i = 0; i < PERFECT_FX_LAYERS; ++i) {
        board->m_perfectFxTemplates.push_back(Platform::Templates::Find(fmt::format("{}{}", PERFECT_FX_TEMPLATE, i)));
    }
    board->m_refMaterial = Materials().block;
    board->m_comboSfxVolume = values.comboSfxVolume;
    if (options.withSound) {
        board->m_comboSfxClips = Audio::SoundBank::Shared().ComboClips();
        // The scene's volume and the sound table's are multiplied, so 0.8 and 0.5 give 0.4.
        // Without sound the clip list stays empty and OnEnterPerfect skips the combo clip.
        board->m_comboSfxVolume *= soundTable.comboVolume;
    }
    board->m_cheatRandomisation = values.cheatRandomisation;
    board->m_blockAnchor = Object::Create("BlockAnchor", boardTransform);
    board->m_pieceAnchor = Object::Create("PieceAnchor", boardTransform);
    MakeBase(*board, boardTransform, values);

    Object* pet = Object::Create("PetAnchor", boardTransform);
    // The start block is centred on the board's origin, so half its height is its top face: 0.25
    // for a block 0.5 high. The pet begins there.
    const float startTop = values.startBlockScale.y / 2.f;
    pet->GetTransform().SetLocalPosition(Vector3(0.f, startTop, 0.f));
    pet->SetLayer(petLayer);
    // Raising the centre by half the box's height puts its underside at the anchor, at the pet's
    // feet.
    pet->AddComponent<Platform::BoxCollider>(Vector3(0.6f))->SetCenter(Vector3(0.f, 0.3f, 0.f));
    pet->AddComponent<Platform::Rigidbody>()->SetKinematic(true);
    board->m_petAnchor = pet;
    scene.petAnchor = pet;
    pets->m_petAnchor = pet;
    SpeechBubble* bubble = SpeechBubble::Create();
    pets->m_speechBubbleAnchor = &bubble->GetObject();
    pets->m_speechBubbleText = bubble;
    // Placed under the pet anchor to move along with it. At 24 a second and 0.6 seconds of life
    // about 14 particles are alive, under the cap of 32.
    Object* ready = Object::Create("ReadyToFever", &pet->GetTransform());
    auto* readyParticles = ready->AddComponent<Platform::ParticleSystem>();
    readyParticles->SetSharedMaterial(Materials().spark);
    readyParticles->SetLooping(true);
    readyParticles->SetEmissionRate(24.f);
    readyParticles->SetStartLifetime(0.6f);
    readyParticles->SetStartSpeed(1.5f);
    readyParticles->SetShapeRadius(0.4f);
    readyParticles->SetStartSize3D(Vector3(0.12f, 0.12f, 1.f));
    readyParticles->SetStartColor(Color(1.f, 0.85f, 0.4f, 0.9f));
    readyParticles->SetMaxParticles(32);
    ready->SetActive(false);
    board->m_readyToFeverParticle = readyParticles;

    Platform::TextMesh* highText = nullptr;
    Platform::TextMesh* latestText = nullptr;
    // The markers have no parent, so they do not move with the board. The two offsets lie on
    // opposite sides of the tower, square to the camera's view along +x +z, which keeps the labels
    // apart.
    board->m_highScoreAnchor = MakeMarker("HighScoreMarker", nullptr, Vector3(-1.7f, 0.f, 1.7f), highText);
    board->m_highScoreText = highText;
    board->m_latestScoreAnchor = MakeMarker("LatestScoreMarker", nullptr, Vector3(1.7f, 0.f, -1.7f), latestText);
    board->m_latestScoreText = latestText;
    boardObject->SetActive(true);
    scene.board = board;

    if (options.withRecordStacks) {
        scene.highest = MakeRecordStack("HighestStack", true, values.highestPosition,
                                        scene.colors, values);
        scene.recent = MakeRecordStack("RecentStack", false, values.recentPosition,
                                       scene.colors, values);
    }

    // Comes after all the managers have been added, so that the pass, which also reads the mission
    // tracks, finds them.
    if (!options.partOfMainScene) Orvix::Scene::InitializeSingleton();
    return scene;
}

// Sets each value outright instead of changing it by a step, so it can be called repeatedly and in
// either direction. It is const because it alters the objects pointed to, not the pointers held
// here.
void StackBoard::ApplyQuality(bool qualityOn) const {
    Platform::Engine::Current().System<Platform::RenderSystem>().SetRenderScale(qualityOn ? 1.f : QUALITY_OFF_RENDER_SCALE);
    if (light) light->SetShadows(qualityOn);
    for (RecordStack* stack : {highest, recent}) {
        // Null when the board was built without record stacks.
        if (stack) stack->GetObject().SetActive(qualityOn);
    }
}

}  // namespace Tavrin
