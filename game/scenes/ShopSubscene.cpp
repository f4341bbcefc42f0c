/*
 * Shows the skins or pets as a row of 3D elements in front of a camera of its own. OnActive builds
 * the stage on the first opening, switches the board's camera off and sets the mode, which
 * rebuilds the row and focuses the equipped element. An element's place in the list is also its
 * id, so focusing, lookup and equipping share one number. Focusing sets a target that OnLateUpdate
 * moves the camera rig towards. OnInactive destroys the row and turns the board's camera back on,
 * but keeps the stage and the mode for the next opening.
 */
#include "game/scenes/ShopSubscene.h"

#include <string>

#include "framework/core/EventMessenger.h"
#include "framework/core/Log.h"
#include "game/progression/Pet.h"
#include "game/progression/PetManager.h"
#include "game/progression/Player.h"
#include "game/progression/SkinManager.h"
#include "game/screens/HudShop.h"
#include "game/stacking/BoardServices.h"
#include "game/stacking/BoxUVs.h"
#include "game/stacking/ColorController.h"
#include "game/stacking/Entity.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/tween/Tween.h"

namespace Tavrin {
using namespace Platform;

namespace {
// The stage stands far above any tower, so the shop's camera sees only the carousel.
constexpr float STAGE_HEIGHT = 600.f;
// The elements face the camera: pets are modelled looking along +Z, the camera looks along -Z.
constexpr float ELEMENT_YAW = 0.f;
constexpr float PET_SCALE = 1.3f;
// A skin's sample: three blocks, each a little smaller and darker than the one above.
constexpr int SAMPLE_BLOCKS = 3;
constexpr float SAMPLE_SIDE = 1.1f;
constexpr float SAMPLE_HEIGHT = 0.38f;
// World units one skin tile covers, as on the board's blocks.
constexpr float SAMPLE_TILE = 1.f;
constexpr float SPIN_SECONDS = 5.f;

// A layer index, not a mask: SetLayer takes it as it is, while culling masks need it shifted, so
// index 9 becomes 1 << 9 = 512.
int ShopLayer() { return Layers::NameToLayer(ShopSubscene::LAYER_NAME); }

// Applied block after block, it takes a channel from 1 to 0.8 to 0.64. Black stays black, so a
// skin that is not owned remains a silhouette.
Color Darker(const Color& c) { return Color(c.r * 0.8f, c.g * 0.8f, c.b * 0.8f, 1.f); }

// One full turn in SPIN_SECONDS, 72 degrees a second, with linear easing so the speed does not dip
// where one loop meets the next. It never ends by itself: whoever stops or destroys the element
// has to kill the tween.
void Spin(Transform& t) {
    Tween::LocalRotate(t, Vector3(0.f, 360.f, 0.f), SPIN_SECONDS, RotateMode::FastBeyond360)
        .SetRelative()
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Incremental);
}
}  // namespace

// m_anchor doubles as the sign that the stage exists, so later openings reuse it. The row builders
// need it and return early while it is null.
void ShopSubscene::BuildStage() {
    if (m_anchor) return;
    Transform* parent = m_environment ? &m_environment->GetTransform() : &GetTransform();
    Object* stage = Object::Create("ShopStage", parent);
    stage->GetTransform().SetPosition(Vector3(0.f, STAGE_HEIGHT, 0.f));
    m_anchor = &Object::Create("Carousel", &stage->GetTransform())->GetTransform();
    m_anchor->GetObject().SetLayer(ShopLayer());

    // The rig's root is turned half round, so moving the rig along its local X by
    // ELEMENT_DISTANCE x index reaches the element at -ELEMENT_DISTANCE x index.
    Object* rigRoot = Object::Create("CameraRigRoot", &stage->GetTransform());
    rigRoot->GetTransform().SetLocalEulerAngles(Vector3(0.f, 180.f, 0.f));
    m_cameraTransform = &Object::Create("CameraRig", &rigRoot->GetTransform())->GetTransform();
    Object* eye = Object::Create("ShopCamera", m_cameraTransform);
    // Under the half-turned root, local z -7.5 lies at +7.5 on the stage, which is the side the
    // elements face.
    eye->GetTransform().SetLocalPosition(Vector3(0.f, 0.45f, -7.5f));
    eye->GetTransform().SetLocalEulerAngles(Vector3(4.f, 0.f, 0.f));
    m_camera = eye->AddComponent<Camera>();
    m_camera->SetFieldOfView(40.f);
    m_camera->SetFarClip(80.f);
    m_camera->SetCullingMask(1u << ShopLayer());
    m_camera->SetClearFlags(CameraClear::Sky);
    if (Camera* board = Camera::Main(); board && board != m_camera) {
        m_camera->SetSkyMaterial(board->SkyMaterial());
        m_camera->SetDepth(board->Depth() + 1.f);
        // Takes the shop's bit out of the board camera's mask and leaves its other layers as they
        // were, so that camera does not draw the carousel even when it is on.
        board->SetCullingMask(board->CullingMask() & ~(1u << ShopLayer()));
    }
}

// Switching off remembers which camera was the main one, and switching on enables that same camera
// without asking Camera::Main again. The reference is then dropped, so a second switch-on does
// nothing.
void ShopSubscene::SetBoardCameraOn(bool on) {
    if (!on) {
        Camera* board = Camera::Main();
        // If the shop's own camera is the main one, nothing is remembered and it stays on.
        m_boardCamera = Ref<Camera>(board != m_camera ? board : nullptr);
    }
    if (Camera* board = m_boardCamera.Get()) board->SetEnabled(on);
    if (on) m_boardCamera = Ref<Camera>();
}

void ShopSubscene::OnActive(const Orvix::SubsceneArgs& args) {
    Subscene::OnActive(args);
    BuildStage();
    SetBoardCameraOn(false);
    // Only the target returns to the first element. The rig jumps when the row focuses an equipped
    // element; with none equipped it glides back from wherever it was left.
    m_cameraPosition = Vector3(0.f);
    m_hudShop = dynamic_cast<HudShop*>(Hud());
    // Without a shop HUD there is no callback to pass the mode back, so the row is built directly.
    if (!m_hudShop) {
        SetShopMode(m_shopMode);
        return;
    }
    // The row stands in the scene; the HUD's own picture of the focused element would be a second.
    m_hudShop->SetPreviewShown(false);
    // The callbacks go in before SetMode below, which reaches SetShopMode through this one; set
    // any later, the row would not be built.
    m_hudShop->OnToggleShopModeCallback = [this](ShopMode mode) { SetShopMode(mode); };
    m_hudShop->OnPrevCallback = [this](bool isContinuing) { OnPrevElement(isContinuing); };
    m_hudShop->OnNextCallback = [this](bool isContinuing) { OnNextElement(isContinuing); };
    m_hudShop->OnActivate = [this](int32_t elementId) { OnActivate(elementId); };
    // The HUD hands the mode back through its callback, which builds the row.
    m_hudShop->SetMode(m_shopMode);
}

void ShopSubscene::OnInactive() {
    // Must run before ClearElements, because it switches off the focused pet, which has to exist
    // still.
    ResetFocusedElement();
    ClearElements();
    SetBoardCameraOn(true);
    if (m_hudShop) {
        m_hudShop->SetPreviewShown(true);
        // These callbacks capture this, so they are removed to keep the HUD from driving a closed
        // shop.
        m_hudShop->OnToggleShopModeCallback = nullptr;
        m_hudShop->OnPrevCallback = nullptr;
        m_hudShop->OnNextCallback = nullptr;
        m_hudShop->OnActivate = nullptr;
    }
    m_hudShop = nullptr;
    Subscene::OnInactive();
}

void ShopSubscene::OnLateUpdate() {
    Subscene::OnLateUpdate();
    if (!m_cameraTransform) return;
    // The rig covers a share of the remaining distance each frame, fast at first and then slower.
    // At 60 frames a second and a speed of 10 the share is 1/6: of 7 units, about 1.17 in the
    // first frame and 0.97 in the next. Clamping to 1 makes a long frame land on the target and
    // not beyond it.
    const float t = Clamp01(Time::DeltaTime() * m_speed);
    const Vector3 at = m_cameraTransform->LocalPosition();
    m_cameraTransform->SetLocalPosition(at + (m_cameraPosition - at) * t);
}

int ShopSubscene::ElementCount() const {
    if (m_shopMode == ShopMode::Skin) return SkinManager::IsValidInstance() ? SkinManager::Instance()->Count() : 0;
    return PetManager::IsValidInstance() ? PetManager::Instance()->Count() : 0;
}

// The id is read as a skin or a pet according to the current mode, so the mode has to be set
// before asking.
bool ShopSubscene::IsOwned(int elementId) const {
    const Player* player = Player::Instance();
    if (!player) return false;
    return m_shopMode == ShopMode::Skin ? player->HasSkin(elementId) : player->HasPet(elementId);
}

// Null both for an index outside the row, including the -1 of no focus, and for a slot whose pet
// could not be created.
Object* ShopSubscene::ElementAt(int index) const {
    return index >= 0 && index < static_cast<int>(m_elementList.size()) ? m_elementList[static_cast<size_t>(index)].Get() : nullptr;
}

void ShopSubscene::SetShopMode(ShopMode mode) {
    Orvix::Log::Trace(std::string("Set shop mode - ") + (mode == ShopMode::Skin ? "Skin" : "Pet"));
    // Runs while m_shopMode still holds the old mode, which tells it whether the focused element
    // is a pet to switch off. It also clears the index: going from equipped pet 2 to equipped skin
    // 2 would otherwise stop at FocusToElement's test for the same index.
    ResetFocusedElement();
    m_shopMode = mode;
    if (mode == ShopMode::Skin) {
        PrepareSkinList();
    } else {
        PreparePetList();
    }
}

void ShopSubscene::FocusToElement(int index, bool immediately) {
    if (index == m_focusedIndex) return;
    ResetFocusedElement();
    m_focusedIndex = index;
    m_focusedElement = Ref<Object>(ElementAt(index));
    if (m_shopMode == ShopMode::Pet) {
        const Player* player = Player::Instance();
        // Only the live pet makes its jump sounds.
        if (Object* element = m_focusedElement.Get(); element && player && index == player->Pet()) {
            if (Pet* pet = element->GetComponent<Pet>()) pet->SetActivated(true);
        }
    }
    // Index 3 gives 21, which the turned rig root maps to the element standing at -21.
    m_cameraPosition.x = ELEMENT_DISTANCE * static_cast<float>(index);
    if (immediately && m_cameraTransform) m_cameraTransform->SetLocalPosition(m_cameraPosition);
    if (m_hudShop) m_hudShop->OnSetFocusedElement(index);
}

void ShopSubscene::ResetFocusedElement() {
    if (m_shopMode == ShopMode::Pet) {
        if (Object* element = m_focusedElement.Get()) {
            if (Pet* pet = element->GetComponent<Pet>()) pet->SetActivated(false);
        }
    }
    m_focusedIndex = -1;
    m_focusedElement = Ref<Object>();
}

// At the first element the index is held at 0, which is already focused, so there is neither sound
// nor movement. With nothing focused it goes to the first element.
void ShopSubscene::OnPrevElement(bool) {
    int index = m_focusedIndex - 1;
    if (index < 0) {
        index = 0;
    } else {
        BoardServices::PlaySfx("page_transitions");
    }
    FocusToElement(index);
}

void ShopSubscene::OnNextElement(bool) {
    int index = m_focusedIndex + 1;
    if (index < ElementCount()) {
        BoardServices::PlaySfx("page_transitions");
    } else {
        // Holds the index at the last element: in a row of five, 5 becomes 4 again. An empty row
        // gives -1, the same as no focus, and FocusToElement returns at once.
        index = ElementCount() - 1;
    }
    FocusToElement(index);
}

void ShopSubscene::ClearElements() {
    for (const Ref<Object>& element : m_elementList) {
        if (Object* o = element.Get()) {
            // A spinning skin has an endless tween on this transform, so it is killed before the
            // object goes.
            Tween::Kill(o->GetTransform());
            Object::Destroy(o);
        }
    }
    m_elementList.clear();
}

void ShopSubscene::DeployObject(Object& element, int index) {
    element.GetTransform().SetParent(m_anchor, false);
    element.GetTransform().SetLocalEulerAngles(Vector3(0.f, ELEMENT_YAW, 0.f));
    element.GetTransform().SetLocalPosition(Vector3(-ELEMENT_DISTANCE * static_cast<float>(index), 0.f, 0.f));
    // The children need the layer too, since the shop's camera draws nothing outside it.
    element.SetLayerRecursively(ShopLayer());
}

Object* ShopSubscene::InstantiateSkinBlock(int skinId) {
    Object* element = Object::Create("Skin" + std::to_string(skinId));
    const std::shared_ptr<Texture> texture = SkinManager::IsValidInstance() ? SkinManager::Instance()->GetSkin(skinId) : nullptr;
    std::vector<Vector2> uv;
    for (int i = 0; i < SAMPLE_BLOCKS; ++i) {
        Object* o = Object::Create("Block" + std::to_string(i), &element->GetTransform());
        // A mesh of its own: each block's UVs follow its own size.
        std::shared_ptr<Mesh> box = Primitives::CreateBox();
        o->AddComponent<MeshFilter>(box);
        o->AddComponent<MeshRenderer>(Material::Create("Tavrin/Lit"));
        auto* block = o->AddComponent<Entity>();
        // From the top down the sides are 1.1, 0.99 and 0.88.
        const float side = SAMPLE_SIDE * (1.f - 0.1f * static_cast<float>(i));
        block->SetScale(Vector3(side, SAMPLE_HEIGHT, side));
        // Block 0 is the top one: the centres lie at 0.95, 0.57 and 0.19, so the lowest block
        // rests on height 0 and the three touch without gaps.
        block->SetPosition(Vector3(0.f, SAMPLE_HEIGHT * (static_cast<float>(SAMPLE_BLOCKS - i) - 0.5f), 0.f));
        if (texture) {
            block->SetTexture(texture);
            BoxUVs::Layout(block->DeployScale(), SAMPLE_TILE, uv);
            box->SetUV(uv);
        }
    }
    return element;
}

void ShopSubscene::UpdateSkinElement(int skin) {
    Object* element = ElementAt(skin);
    if (!element) return;
    Color color(0.f, 0.f, 0.f, 1.f);
    const ColorController* colors = ColorController::IsValidInstance() ? ColorController::Instance() : nullptr;
    if (IsOwned(skin) && colors && !colors->m_blockColors.empty()) {
        // The colours repeat when there are more skins than colours: with five colours, skin 7
        // takes colour 2. An owned skin with no colours to choose from turns white below.
        color = colors->m_blockColors[static_cast<size_t>(skin) % colors->m_blockColors.size()];
    } else if (IsOwned(skin)) {
        color = Color(1.f);
    }
    std::vector<Entity*> blocks;
    element->GetComponentsInChildren(blocks);
    for (Entity* block : blocks) {
        block->SetColor(color);
        color = Darker(color);
    }
}

void ShopSubscene::PrepareSkinList() {
    ClearElements();
    if (!m_anchor) return;
    const Player* player = Player::Instance();
    const int equipped = player ? player->Skin() : -1;
    // Elements are added in id order without gaps, which keeps list index and skin id equal.
    for (int id = 0; id < ElementCount(); ++id) {
        Object* element = InstantiateSkinBlock(id);
        DeployObject(*element, id);
        // Has to come before UpdateSkinElement, which finds the element through this list.
        m_elementList.emplace_back(element);
        if (id == equipped) Spin(element->GetTransform());
        UpdateSkinElement(id);
    }
    if (equipped >= 0 && equipped < ElementCount()) FocusToElement(equipped, true);
}

void ShopSubscene::PreparePetList() {
    ClearElements();
    const PetManager* pets = PetManager::IsValidInstance() ? PetManager::Instance() : nullptr;
    if (!m_anchor || !pets) return;
    const Player* player = Player::Instance();
    const int equipped = player ? player->Pet() : -1;
    for (int id = 0; id < pets->Count(); ++id) {
        Pet* pet = pets->InstantiatePet(id);
        if (!pet) {
            // Keeps the index of every later pet its id.
            m_elementList.emplace_back(nullptr);
            continue;
        }
        Object& element = pet->GetObject();
        DeployObject(element, id);
        element.GetTransform().SetLocalScale(Vector3(PET_SCALE));
        // Every pet starts switched off; the focus at the end switches on the equipped one alone.
        pet->SetActivated(false);
        if (IsOwned(id)) {
            pet->SetState(Pet::PetState::Show);
            pet->SetColor(Color(1.f));
            if (id == equipped) {
                pet->Rewarded();
            } else {
                pet->Standby();
            }
        } else {
            pet->SetColor(Color(0.f, 0.f, 0.f, 1.f));
        }
        m_elementList.emplace_back(&element);
    }
    // Nothing is focused for a player without a pet.
    if (equipped >= 0 && equipped < pets->Count()) FocusToElement(equipped, true);
}

void ShopSubscene::ActivateSkin(int skinId) {
    Player* player = Player::Instance();
    if (!player) return;
    if (Object* previous = ElementAt(player->Skin())) {
        Tween::Kill(previous->GetTransform());
        // Killing the spin leaves the block at whatever angle it had reached, so it is turned back
        // to face the camera.
        previous->GetTransform().SetLocalEulerAngles(Vector3(0.f, ELEMENT_YAW, 0.f));
    }
    // The skin may have been bought while the row was standing, in which case its blocks are still
    // black.
    UpdateSkinElement(skinId);
    if (Object* element = ElementAt(skinId)) {
        Tween::Kill(element->GetTransform());
        Spin(element->GetTransform());
        // The jump ends at the position it starts from, so the blocks hop in place while they
        // spin.
        Tween::LocalJump(element->GetTransform(), element->GetTransform().LocalPosition(), 0.5f, 2, 0.5f);
    }
    player->SetSkin(skinId);
    player->Save();
    EventMessenger::Broadcast(Message::UpdateSkin);
}

// The previous pet is found through the profile, so this has to happen before SetPet. It is calmed
// before the new one cheers, so choosing the equipped pet again still ends in a cheer.
void ShopSubscene::ActivatePet(int petId) {
    Player* player = Player::Instance();
    if (!player) return;
    if (Object* previous = ElementAt(player->Pet())) {
        if (Pet* pet = previous->GetComponent<Pet>()) pet->Standby();
    }
    if (Object* element = ElementAt(petId)) {
        if (Pet* pet = element->GetComponent<Pet>()) {
            // Repeats what PreparePetList does for owned pets, as one bought since then still
            // stands as a black silhouette.
            pet->SetState(Pet::PetState::Show);
            pet->SetColor(Color(1.f));
            pet->Rewarded();
        }
    }
    player->SetPet(petId);
    player->Save();
    // Sent last, so a listener that reads the profile finds the new pet already set and saved.
    EventMessenger::Broadcast(Message::UpdatePet);
}

void ShopSubscene::OnActivate(int elementId) {
    // An element that is not owned is ignored here, so neither the row nor the profile changes.
    if (!IsOwned(elementId)) return;
    if (m_shopMode == ShopMode::Skin) {
        ActivateSkin(elementId);
    } else {
        ActivatePet(elementId);
    }
}

}  // namespace Tavrin
