// The play board's life: creation, reset, start and end of a round, the states, the tap input,
// the speed rule and bringing a new block. Drops are in PlayStackDrop.cpp, fever, continue, game
// points and the pet in PlayStackBonus.cpp.
#include "game/stacking/PlayStack.h"

#include <fmt/format.h>

#include <glm/geometric.hpp>

#include "framework/core/EventMessenger.h"
#include "framework/core/Log.h"
#include "framework/core/ObjectPoolManager.h"
#include "game/progression/Player.h"
#include "game/progression/SkinManager.h"
#include "game/stacking/Block.h"
#include "game/stacking/BoardServices.h"
#include "game/stacking/CameraController.h"
#include "game/stacking/ColorController.h"
#include "game/stacking/ContentConfigure.h"
#include "game/stacking/DropGeometry.h"
#include "game/stacking/Entity.h"
#include "game/stacking/Item.h"
#include "game/stacking/Piece.h"
#include "game/progression/Pet.h"
#include "platform/core/Application.h"
#include "platform/core/Input.h"
#include "platform/core/Object.h"
#include "platform/core/Templates.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/services/AtomicFile.h"
#include "platform/services/SaveFailures.h"
#include "platform/tween/Tween.h"

namespace Tavrin {

using Platform::Vector3;

namespace {
// The record list is reserved once so a round of this many floors appends without reallocating.
constexpr size_t RECORD_RESERVE = 4096;
}  // namespace

// Reserves room for the largest usual board. BringNewBlock trims the list to 80, and a fever then
// adds up to 50 before the next trim, so 130 blocks fit in the 144 reserved.
PlayStack::PlayStack() {
    m_blockList.reserve(MAX_VISIBLE_BLOCK + 64);
    m_pieceList.reserve(MAX_VISIBLE_BLOCK + 2);
    m_stackDataList.reserve(RECORD_RESERVE);
    m_itemObjects.reserve(32);
    m_bonusBlocks.reserve(FEVER_BLOCK_COUNT);
}

PlayStack::~PlayStack() = default;

// Builds the round as a state machine: start, bring a block, drop it, land as perfect or trimmed,
// then on to the next block or into fever. The first action runs on entering a state; the second
// is given the time spent in it.
bool PlayStack::Initialize() {
    m_initialized = true;
    AddState(STATE_START, nullptr, [this](double elapsed) {
        if (elapsed >= 1.0) {
            m_isGameRunning = true;
            SetState(STATE_BRING_NEW_BLOCK);
        }
        return true;
    });
    AddState(STATE_BRING_NEW_BLOCK, [this] {
        m_enableTouch = true;
        BringNewBlock();
        // Floor 0 passes this test too, so a fresh round places a point at floor 10, and reaching
        // floor 10 places the one for floor 20. The speech line below needs its extra check to
        // stay quiet on floor 0.
        if (m_currentFloor % 10 == 0) GenerateGamePoint(m_currentFloor + 10, true);
        if (m_currentFloor > 0 && m_currentFloor % 5 == 0) BoardServices::ShowPlayingSpeech(2.f);
    });
    // Touch goes off on entry, ahead of the update that drops, so a second tap cannot ask for
    // another drop of the same block.
    AddState(STATE_DROP, [this] { m_enableTouch = false; }, [this](double) {
        DropBlock();
        return true;
    });
    AddState(STATE_PERFECT, [this] { OnEnterPerfect(); }, [this](double elapsed) {
        UpdateAfterLanding(elapsed);
        return true;
    });
    AddState(STATE_TRIM, [this] { OnEnterTrim(); }, [this](double elapsed) {
        UpdateAfterLanding(elapsed);
        return true;
    });
    AddState(STATE_GAME_OVER, [this] {
        m_enableTouch = false;
        m_isGameRunning = false;
        onGameOver();
    });
    // Continue and fever need no update action: the routines they start choose the next state
    // themselves when they finish.
    AddState(STATE_CONTINUE, [this] { OnEnterContinue(); });
    AddState(STATE_FEVER, [this] { OnEnterFever(); });
    return true;
}

// Shared by both landing states. It holds the landing for a tenth of a second, then goes to fever
// when the player's gauge is full and otherwise brings the next block. Without a current player
// there is no fever.
void PlayStack::UpdateAfterLanding(double elapsed) {
    // The single-precision 0.1 widened to double, as the state time is compared in double.
    if (elapsed > static_cast<double>(0.1f)) {
        const Player* player = BoardServices::CurrentPlayer();
        SetState(player && player->IsFullFever() ? STATE_FEVER : STATE_BRING_NEW_BLOCK);
    }
}

void PlayStack::OnCreate() {
    Stack::OnCreate();
    if (Entity* start = m_startBlock.Get()) {
        m_blockYOffset = start->GetTransform().LocalScale().y;
        m_defaultBlockScale = start->GetTransform().LocalScale();
    }
    // Must be read before the first Reset, which moves the anchor and uses this position as the
    // end of the pet's drop in.
    if (Platform::Transform* pet = PetAnchor()) m_petAnchorStartPosition = pet->Position();
    EventMessenger::AddListener(Message::UpdateSkin, MessengerAction::Bind<&PlayStack::OnUpdateSkin>(this));
}

void PlayStack::OnStart() {
    Stack::OnStart();
    // The message reports later changes, so the skin already chosen has to be fetched once here.
    OnUpdateSkin();
    Reset();
}

void PlayStack::OnDestroy() {
    Stack::OnDestroy();
    EventMessenger::RemoveListener(Message::UpdateSkin, MessengerAction::Bind<&PlayStack::OnUpdateSkin>(this));
}

Platform::Transform* PlayStack::PetAnchor() const {
    Platform::Object* anchor = m_petAnchor.Get();
    return anchor ? &anchor->GetTransform() : nullptr;
}

Block* PlayStack::CurrentBlock() const { return m_curBlock.Get(); }

// Points whose object is gone are skipped, so out can hold fewer entries than ItemCount reports.
void PlayStack::GetItems(std::vector<Item*>& out) const {
    out.clear();
    for (const auto& entry : m_itemObjects) {
        if (Item* item = entry.second.Get()) out.push_back(item);
    }
}

// Ignored while a round runs. The running flag is not set here but by the update of STATE_START,
// one second after that state begins.
void PlayStack::StartGame() {
    if (!m_isGameRunning) SetState(STATE_START);
}

void PlayStack::ContinueGame() { SetState(STATE_CONTINUE); }

// Takes the board back to floor zero from any point of a round. Routines stop before the blocks
// are cleared because the fever and continue routines hold raw pointers to them, and the colours
// reset before the base is painted with the first block colour.
void PlayStack::Reset() {
    // A reset in the middle of a round (leaving it through the pause screen) must not let a
    // running fever or continue go on stacking, or a tap drop a block that went back to the pool.
    StopAllRoutines();
    m_enableTouch = false;
    m_jumpSequence.Kill();

    ShowReadyToFever(false);
    ClearBlocks();
    ClearItems();
    if (CameraController* camera = m_cameraController.Get()) camera->ResetCamera();
    Platform::Transform* pet = PetAnchor();
    // Tweens still running on the anchor are finished first, or they would go on overwriting the
    // position and scale set further down.
    if (pet) Platform::Tween::Complete(*pet);
    InitScoreGuide();
    m_currentFloor = m_currentPoints = m_perfectCount = m_comboCount = m_scaleUpCount = 0;
    m_isGameRunning = false;
    ColorController* colors = m_colorController.Get();
    if (colors) colors->Reset();
    // With the tower cleared, the fixed start block is again what the first block lands on.
    m_baseBlock = m_startBlock;
    const Platform::Color c = colors ? colors->BlockColor() : Platform::Color(1.f);
    PaintBase(c);
    Entity* start = m_startBlock.Get();
    if (start) start->AdjustUVs();
    if (pet && start) {
        pet->SetPosition(start->DeployPosition() + Vector3(0.f, 5.f, 0.f));
        pet->SetLocalScale(Vector3(0.f));
        // The handle is kept so that the next animated ScalingPet can complete this growth before
        // it starts its own. The move beside it needs no handle.
        m_petScaleTween = Platform::Tween::Scale(*pet, Vector3(1.f), 1.5f).SetEase(Platform::Ease::OutBounce);
        Platform::Tween::Move(*pet, m_petAnchorStartPosition, 1.5f).SetEase(Platform::Ease::OutBounce);
    }
    m_speedIncrease = 0;
}

// Callers must be ready for null, which comes back both when no entity could be made and when the
// entity is not a Block.
Block* PlayStack::InstantiateBlock(const Vector3& scale) {
    const Platform::Color color = m_colorController ? m_colorController->BlockColor() : Platform::Color(1.f);
    Entity* entity = Stack::InstantiateBlock(scale, color);
    if (!entity) return nullptr;
    Block* block = dynamic_cast<Block*>(entity);
    if (!block) Orvix::Log::Error("[" + GetObject().Name() + "] The block template carries no Block");
    return block;
}

// Adds what the base class does not know of: the round's floor records and the cut pieces, which
// are kept in their own list and go back to the pool here.
void PlayStack::ClearBlocks() {
    Stack::ClearBlocks();
    m_stackDataList.clear();
    for (const Platform::Ref<Piece>& ref : m_pieceList) {
        if (Piece* piece = ref.Get()) Orvix::ObjectPoolManager::DestroyWithPool(&piece->GetObject());
    }
    m_pieceList.clear();
}

// Counts one floor and tells the listeners. The bonus routines call it as each block appears, so
// the score climbs step by step although AddBonusBlocks has already placed the whole stack.
void PlayStack::UpdateScore() {
    ++m_currentFloor;
    onUpdateScore(m_currentFloor, m_currentPoints);
}

// Leaves the material as it is when there is no player, no skin manager or no texture for the
// chosen skin, so a failed lookup does not blank the blocks.
void PlayStack::OnUpdateSkin() {
    const Player* player = BoardServices::CurrentPlayer();
    if (!player || !SkinManager::IsValidInstance()) return;
    std::shared_ptr<Platform::Texture> skin = SkinManager::Instance()->GetSkin(player->Skin());
    if (!skin) {
        Orvix::Log::Warning(fmt::format("[{}] No texture for skin {}; the blocks keep their texture", GetObject().Name(),
                                        player->Skin()));
        return;
    }
    m_skinTexture = skin;
    if (m_refMaterial) m_refMaterial->SetMainTexture(m_skinTexture);
}

float PlayStack::UpdateBlockSpeed() {
    return DropGeometry::BlockSpeed(BoardServices::Tuning(), m_currentFloor, m_scaleUpCount, m_speedIncrease);
}

void PlayStack::OnUpdate() {
    Stack::OnUpdate();
    UpdatePetLookAt();
    HandleTouch();
}

void PlayStack::HandleTouch() {
    // Whether the UI covers the board is asked only of a frame that would drop: the answer looks
    // under the pointer, which lists the UI's hits.
    if (!m_enableTouch) return;
    // Phones take pointer presses alone and return before the keys and the automatic drop below
    // are reached.
    const Platform::RuntimePlatform platform = Platform::Application::Platform();
    if (platform == Platform::RuntimePlatform::Android || platform == Platform::RuntimePlatform::IPhone) {
        if (Platform::Input::GetPointerDown() && !BoardServices::IsCoveredUI()) {
            const Platform::Vector2 p = Platform::Input::PointerPosition();
            Orvix::Log::Trace(fmt::format("Touch position: ({:.1f}, {:.1f})", p.x, p.y));
            SetState(STATE_DROP);
        }
        return;
    }
    if (Platform::Input::GetKeyDown(Platform::Key::Space) || Platform::Input::GetPointerDown()) {
        if (!BoardServices::IsCoveredUI()) SetState(STATE_DROP);
        // Returns even when the UI swallowed the press, so the automatic drop cannot act on the
        // board in that same frame.
        return;
    }
    // Desktop test aid: with Shift held (or in test mode) the block drops itself, snapped onto
    // the block below, as soon as it passes within the tolerance.
    Block* block = m_curBlock.Get();
    Entity* base = m_baseBlock.Get();
    if (!block || !base || !(m_isTestMode || Platform::Input::GetKey(Platform::Key::LeftShift))) return;
    const Vector3 p = block->Position();
    const Vector3 q = base->DeployPosition();
    // Measured in the ground plane, because the sliding block rides above the base and its height
    // would otherwise count as a miss.
    const float distance = glm::length(Platform::Vector2(p.x - q.x, p.z - q.z));
    if (distance < BoardServices::Tuning().m_perfectRange * m_cheatRandomisation && !BoardServices::IsCoveredUI()) {
        block->SetEnabled(false);
        block->SetPosition(q + Vector3(0.f, 0.5f, 0.f));
        SetState(STATE_DROP);
    }
}

// Slides a new block in along the other ground axis than last time: on a fresh board m_isFromX
// starts false, so the first block moves along x and the second along z. The block takes the
// base's size, which is how a trim carries over to the floors above.
void PlayStack::BringNewBlock() {
    m_isFromX = !m_isFromX;
    Entity* base = m_baseBlock.Get();
    Entity* start = m_startBlock.Get();
    if (!base || !start) {
        Orvix::Log::Error("[" + GetObject().Name() + "] No base block to bring a new block onto");
        return;
    }
    Block* block = InstantiateBlock(base->DeployScale());
    if (!block) return;
    m_curBlock = block;
    block->EnableCastShadow(true);
    block->EnableReceiveShadow(true);

    const Vector3 basePosition = base->DeployPosition();
    const float y = basePosition.y + m_blockYOffset;
    // Kept in a variable for both the slide and the jump time, since UpdateBlockSpeed also steps
    // the speed counter and should run once per block.
    const float speed = UpdateBlockSpeed();
    const int axis = m_isFromX ? 0 : 2;
    const float f = DropGeometry::PathHalfSpan(start->DeployScale()[axis], block->DeployScale()[axis]);
    // The ends lie at plus and minus f around the world origin on the moving axis, while the other
    // axis keeps the base's place. With a base at (0.3, 4, -0.2), an offset of 0.5 and f of 3
    // along x, they are (3, 4.5, -0.2) and (-3, 4.5, -0.2).
    const Vector3 end1 = m_isFromX ? Vector3(f, y, basePosition.z) : Vector3(basePosition.x, y, f);
    const Vector3 end2 = m_isFromX ? Vector3(-f, y, basePosition.z) : Vector3(basePosition.x, y, -f);
    const Vector3 first = block->Activate(end1, end2, speed, [this](float duration) { OnBlockTurn(duration); });

    const Vector3 unit = m_isFromX ? Vector3(1.f, 0.f, 0.f) : Vector3(0.f, 0.f, 1.f);
    block->SetPosition(basePosition - f * unit + Vector3(0.f, m_blockYOffset, 0.f));
    block->SetRotation(base->Rotation());
    // The pet's jump lasts as long as the block needs to reach the first point of its path: 6
    // units at speed 3 give 2 seconds. It is measured from the block's current place, so the
    // position must be set first. A speed of zero gives a jump of zero length instead of a
    // division by zero.
    JumpTo(speed != 0.f ? glm::distance(block->DeployPosition(), first) / speed : 0.f);
    block->CopyUVs(*base);

    // Bonus blocks of fever and continue join the list without this check, so more than one
    // may be over the cap here; all of them go, or the board would grow by fifty every fever.
    while (m_blockList.size() > static_cast<size_t>(MAX_VISIBLE_BLOCK)) {
        Entity* oldest = m_blockList.front().Get();
        // Removed from the list before the null check, so a reference whose object is gone still
        // shortens the list and the loop ends.
        m_blockList.erase(m_blockList.begin());
        if (!oldest) continue;
        // A tween left running would go on changing the transform after the pool has handed the
        // object out again.
        Platform::Tween::Kill(oldest->GetTransform());
        Orvix::ObjectPoolManager::DestroyWithPool(&oldest->GetObject());
    }
    // Keeps shadow work to the top of the tower. With A, B and C as the last three blocks, C casts
    // and receives, B stops casting but still receives, and A stops receiving.
    const size_t n = m_blockList.size();
    if (n >= 2) {
        if (Entity* e = m_blockList[n - 2].Get()) e->EnableCastShadow(false);
    }
    if (n >= 3) {
        if (Entity* e = m_blockList[n - 3].Get()) e->EnableReceiveShadow(false);
    }
}

// Sets the closing picture: the points go, the camera draws back by the floor count, and the pet
// grows on top of the tower.
void PlayStack::GameEnd() {
    ClearItems();
    if (CameraController* camera = m_cameraController.Get()) camera->ZoomOut(m_currentFloor);
    Platform::Transform* pet = PetAnchor();
    Entity* base = m_baseBlock.Get();
    if (pet) {
        // Ends an unfinished jump or scale change first, so that it cannot pull the pet away from
        // the pose set next.
        Platform::Tween::Complete(*pet);
        const float y = base ? base->DeployPosition().y : 0.f;
        pet->SetPosition(Vector3(0.f, y + 0.3f, 0.f));
        Platform::Tween::Scale(*pet, Vector3(1.5f), 0.5f).SetEase(Platform::Ease::OutBack);
    }
    if (Pet* current = BoardServices::CurrentPet()) current->GameOver();
}

// Records are written when there are more of them than the tuned minimum: with a minimum of 10,
// ten floors return false and eleven are saved. A negative minimum counts as zero, so an empty
// round is not written. False covers both a short round and a failed write, but just the failure
// is reported.
bool PlayStack::Save(const std::string& fileName) {
    if (m_stackDataList.size() <= static_cast<size_t>(std::max(0, BoardServices::Tuning().m_minSaveFloor))) return false;
    StackRecordData record;
    record.m_stackData = m_stackDataList;
    const std::string path = Platform::Application::PersistentDataPath() + fileName + ".dat";
    std::string error;
    const std::string what = fileName == "highest" ? "your highest tower" : "your latest tower";
    // If the first call fails, the || skips the write, so the new record does not replace a file
    // that could not be kept aside. Both calls put their reason into the same error string.
    if (!StackRecordData::KeepAsideIfUnreadable(path, &error) || !Platform::WriteFileAtomically(path, record.ToJson(), &error)) {
        Platform::SaveFailures::Report(what, path, error);
        return false;
    }
    Platform::SaveFailures::Succeeded(what);
    return true;
}

// The effect is optional: without one on the scene object this does nothing and fever runs on.
void PlayStack::ShowReadyToFever(bool show) {
    Platform::ParticleSystem* effect = m_readyToFeverParticle.Get();
    if (!effect) return;
    effect->GetObject().SetActive(show);
    if (show) effect->Play();
}

}  // namespace Tavrin
