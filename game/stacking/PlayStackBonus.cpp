// Around the drop-and-trim loop: the bonus blocks of fever and continue, the game points, the
// score markers, and the pet anchor's jumps, scale and look direction.
#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "framework/core/Log.h"
#include "framework/core/ObjectPoolManager.h"
#include "game/progression/Player.h"
#include "game/stacking/Block.h"
#include "game/stacking/BoardServices.h"
#include "game/stacking/CameraController.h"
#include "game/stacking/ColorController.h"
#include "game/stacking/ContentConfigure.h"
#include "game/stacking/DropGeometry.h"
#include "game/stacking/Item.h"
#include "game/stacking/PlayStack.h"
#include "game/progression/Pet.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/TextMesh.h"
#include "platform/runtime/Format.h"
#include "platform/tween/Tween.h"

namespace Tavrin {

using Platform::Vector3;

// Stacks the blocks in one go at zero visible size and leaves it to the caller to reveal them one
// by one. m_baseBlock moves up with each block, so the tower's top is at its final height before
// the first one shows. The result refers to a member that the next call clears, and it can be
// shorter than count if a block cannot be made.
std::vector<Block*>& PlayStack::AddBonusBlocks(int count) {
    m_bonusBlocks.clear();
    Entity* current = m_curBlock.Get();
    if (!current) current = m_baseBlock.Get();
    if (count <= 0 || !current) return m_bonusBlocks;
    const float continueScale = BoardServices::Tuning().m_continueScale;
    // Spreads the gap to m_continueScale evenly: from width 2 to 3 in 5 blocks adds 0.2 to each. A
    // block already wider than that gives a negative step, which the max below turns into zero, so
    // bonus blocks do not narrow the tower. The check above keeps count from being zero here.
    const float stepX = (continueScale - current->DeployScale().x) / static_cast<float>(count);
    const float stepZ = (continueScale - current->DeployScale().z) / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        Entity* base = m_baseBlock.Get();
        if (!base) break;
        const Vector3 scale = base->DeployScale() + Vector3(std::max(0.f, stepX), 0.f, std::max(0.f, stepZ));
        Block* block = InstantiateBlock(scale);
        if (!block) break;
        block->SetEnabled(false);
        block->CopyUVs(*base);
        block->AdjustUVs();
        // Fifty bonus blocks must not all take part in shadowing; as after BringNewBlock, only
        // the top block casts and the top two receive.
        block->EnableCastShadow(false);
        block->EnableReceiveShadow(false);
        block->SetPosition(Alignment(base->DeployPosition() + Vector3(0.f, m_blockYOffset, 0.f), scale));
        // Hides the block until its reveal. The next pass still takes its size from DeployScale,
        // so that value must not follow the visible scale.
        block->GetTransform().SetLocalScale(Vector3(0.f));
        m_baseBlock = block;
        m_stackDataList.emplace_back(*block);
        m_bonusBlocks.push_back(block);
    }
    const size_t n = m_blockList.size();
    // Counts down from the top: k of 1 casts and receives, k of 2 just receives. The test against
    // n keeps the unsigned n - k from wrapping when the list holds fewer than two blocks.
    for (size_t k = 1; k <= 2 && k <= n; ++k) {
        if (Entity* e = m_blockList[n - k].Get()) {
            e->EnableReceiveShadow(true);
            if (k == 1) e->EnableCastShadow(true);
        }
    }
    return m_bonusBlocks;
}

// The streak from before the miss does not carry over, so the combo and the widening count start
// again from zero.
void PlayStack::OnEnterContinue() {
    m_comboCount = 0;
    m_scaleUpCount = 0;
    onDropBlock(false);
    BoardServices::ShowPlayingSpeech(2.f);
    StartRoutine(ContinueImpl());
}

Platform::Routine PlayStack::ContinueImpl() {
    const int steps = BoardServices::Tuning().m_continueStep;
    BoardServices::PlaySfx("continue");
    if (CameraController* camera = m_cameraController.Get()) camera->UpdatePosition(steps);
    std::vector<Block*>& bonus = AddBonusBlocks(steps);
    ScalingPet(true);
    // With 5 steps and 5 blocks the jump lasts 5 * 0.2 + 5 * 0.1 = 1.5 seconds. The reveal takes
    // about 0.5 and the wait after it another 1.5, so the pet has landed before the next block
    // comes.
    const float duration = static_cast<float>(steps) * 0.2f + static_cast<float>(bonus.size()) * 0.1f;
    JumpTo(duration);
    for (size_t i = 0; i < bonus.size(); ++i) {
        bonus[i]->PlayScaleUp();
        UpdateScore();
        co_await Platform::WaitSeconds(0.1f);
    }
    // Empties the member list behind the reference, so it keeps no raw pointers to blocks that
    // BringNewBlock may later give back to the pool.
    bonus.clear();
    co_await Platform::WaitSeconds(duration);
    m_speedIncrease = 0;
    onDropBlock(false);
    SetState(STATE_BRING_NEW_BLOCK);
}

void PlayStack::OnEnterFever() {
    m_comboCount = 0;
    m_scaleUpCount = 0;
    // The gauge must be emptied on entry, or UpdateAfterLanding would find it still full at the
    // next landing and start another fever.
    if (Player* player = BoardServices::CurrentPlayer()) player->ResetFever();
    onDropBlock(false);
    BoardServices::ShowPlayingSpeech(2.f);
    StartRoutine(FeverImpl(FEVER_BLOCK_COUNT));
}

// Runs fever in three phases: a second of charging, the burst that reveals the blocks, and a
// landing jump. The running flag stays off until the end, which makes UpdatePetLookAt turn the pet
// to its resting direction meanwhile.
Platform::Routine PlayStack::FeverImpl(int blockCount) {
    // Get ready.
    BoardServices::PlaySfx("fever_ready");
    if (ColorController* colors = m_colorController.Get()) colors->SetFeverMode(true);
    m_jumpSequence.Kill();
    m_enableTouch = false;
    m_isGameRunning = false;
    Platform::Transform* pet = PetAnchor();
    // Has to come before AddBonusBlocks, which moves m_baseBlock to the top of the new stack; the
    // pet must wait on the old top.
    if (pet && m_baseBlock) pet->SetPosition(m_baseBlock->DeployPosition() + Vector3(0.f, 0.25f, 0.f));
    std::vector<Block*>& bonus = AddBonusBlocks(blockCount);
    // Asks for the scale without starting a tween, since the squash below does the animating. The
    // base is already the top bonus block, so s fits the floor the pet will land on.
    float s = ScalingPet(false);
    ShowReadyToFever(true);
    if (pet) Platform::Tween::Scale(*pet, Vector3(1.5f * s, 0.5f * s, s), 1.f);
    // For 50 blocks i passes at 12, 16 and so on up to 48, ten points in all. The floor count has
    // not moved yet, so a fever begun at floor 20 places them at floors 32 to 68.
    for (int i = 10; i <= blockCount; ++i) {
        if (i % 4 == 0) GenerateGamePoint(m_currentFloor + i, false);
    }
    co_await Platform::WaitSeconds(1.f);

    // Burst.
    ShowReadyToFever(false);
    s = ScalingPet(false);
    const float count = static_cast<float>(bonus.size());
    if (pet) {
        const float settle = count * 0.05f;
        // The squash turns into a stretch within 0.2 seconds and then settles to s, over 2.5
        // seconds for 50 blocks. The callback looks the anchor up again because it runs later,
        // when the object may be gone.
        Platform::Tween::Scale(*pet, Vector3(0.5f * s, 1.5f * s, s), 0.2f).OnComplete([this, s, settle] {
            if (Platform::Transform* anchor = PetAnchor()) Platform::Tween::Scale(*anchor, Vector3(s), settle);
        });
    }
    BoardServices::PlaySfx("fever_start");
    Platform::TweenHandle flyUp;
    if (pet && !bonus.empty()) {
        flyUp = Platform::Tween::Move(*pet, bonus.back()->DeployPosition() + Vector3(0.f, 2.f, 0.f), count * 0.05f * 1.2f)
                    .SetEase(Platform::Ease::OutQuad);
    }
    if (CameraController* camera = m_cameraController.Get()) {
        camera->SetSpeedMode(true);
        // Comes to 3 for 50 blocks: the 2.5 seconds of the reveal plus the half second of the
        // landing jump.
        camera->UpdatePosition(blockCount, static_cast<float>(blockCount) * 0.05f + 0.5f);
    }
    // Drawn once per fever, so its blocks share one way of appearing.
    const bool flyIn = Platform::Random::Value() >= 0.5f;
    for (size_t k = 0; k < bonus.size(); ++k) {
        if (flyIn) {
            bonus[k]->PlayGenerate(static_cast<int>(k));
        } else {
            bonus[k]->PlayScaleUp();
        }
        UpdateScore();
        co_await Platform::WaitSeconds(DELAY_TIME);
    }
    // The fly-up outlasts the blocks by a fifth; left running it would finish after the landing
    // jump and leave the pet hanging two units above the tower.
    flyUp.Kill();
    JumpTo(0.5f);
    bonus.clear();
    co_await Platform::WaitSeconds(0.5f);

    if (CameraController* camera = m_cameraController.Get()) camera->SetSpeedMode(false);
    if (ColorController* colors = m_colorController.Get()) colors->SetFeverMode(false);
    // Cleared before the state change, because entering STATE_BRING_NEW_BLOCK works out the next
    // block's speed from this counter.
    m_speedIncrease = 0;
    m_isGameRunning = true;
    onDropBlock(false);
    SetState(STATE_BRING_NEW_BLOCK);
}

void PlayStack::GenerateGamePoint(int floor, bool withAnimation) {
    Platform::Object* object = Orvix::ObjectPoolManager::InstantiateWithPool(m_gamePointTemplate);
    if (!object) return;
    Item* item = object->GetComponent<Item>();
    if (!item) {
        Orvix::Log::Error("[" + GetObject().Name() + "] The game point template carries no Item");
        // The object was already taken from the pool, so it is handed back rather than left on the
        // board with nothing tracking it.
        Orvix::ObjectPoolManager::DestroyWithPool(object);
        return;
    }
    Platform::Transform& t = object->GetTransform();
    t.SetParent(BlockAnchor(), true);
    if (withAnimation) {
        t.SetLocalScale(Vector3(0.f));
        Platform::Tween::Scale(t, Vector3(1.f), 1.f).SetEase(Platform::Ease::OutBack);
    } else {
        t.SetLocalScale(Vector3(1.f));
    }
    // A floor is half a unit high, so a point for floor 20 sits at height 10 on the tower's axis.
    t.SetLocalPosition(Vector3(0.f, static_cast<float>(floor) * 0.5f, 0.f));
    // Set again on each placement, since a pooled item may still hold the callback from its last
    // use.
    item->OnCollectCallback = [this](Item& collected) { OnCollectGamePoint(collected); };
    m_itemObjects.emplace_back(object->HandleSlot(), item);
    if (ColorController* colors = m_colorController.Get()) item->SetColor(colors->GetRandomBlockColor());
}

void PlayStack::OnCollectGamePoint(Item& item) {
    ++m_currentPoints;
    BoardServices::PlaySfx("coin");
    BoardServices::AcquireGamePoints(item.GetTransform().Position());
    const uint32_t id = item.GetObject().HandleSlot();
    for (auto it = m_itemObjects.begin(); it != m_itemObjects.end(); ++it) {
        if (it->first == id) {
            // Erasing makes the iterator invalid, so the loop must end here. The remaining points
            // keep their placement order.
            m_itemObjects.erase(it);
            break;
        }
    }
    // Comes last: the position and the key are read from the item first, and its entry is gone by
    // now, so ClearItems will not return the same object twice.
    Orvix::ObjectPoolManager::DestroyWithPool(&item.GetObject());
}

void PlayStack::ClearItems() {
    for (const auto& entry : m_itemObjects) {
        if (Item* item = entry.second.Get()) Orvix::ObjectPoolManager::DestroyWithPool(&item->GetObject());
    }
    m_itemObjects.clear();
}

// Writes the label on one line and the score below it, with a dash for zero or less. A score of
// 1234 reads "1,234" in an English culture.
void PlayStack::SetMarkerText(Platform::TextMesh* text, const char* labelId, int score) {
    if (!text) return;
    m_markerScratch = BoardServices::Localize(labelId);
    m_markerScratch += '\n';
    if (score <= 0) {
        m_markerScratch += '-';
    } else {
        Platform::FormatValueTo(m_markerScratch, Platform::Culture::Current(), Platform::FormatArg(score), "n0");
    }
    text->SetText(m_markerScratch);
}

void PlayStack::InitScoreGuide() {
    const Player* player = BoardServices::CurrentPlayer();
    struct Marker {
        Platform::Object* anchor;
        Platform::TextMesh* text;
        int score;
        const char* label;
    };
    const Marker markers[] = {
        {m_highScoreAnchor.Get(), m_highScoreText.Get(), player ? player->HighestScore() : 0, "highest_score"},
        {m_latestScoreAnchor.Get(), m_latestScoreText.Get(), player ? player->RecentScore() : 0, "recent_score"},
    };
    for (const Marker& m : markers) {
        if (!m.anchor) continue;
        m.anchor->SetActive(true);
        Platform::Transform& t = m.anchor->GetTransform();
        // Killed rather than completed, as the position is set outright just below. This also
        // stops a climb that ActivateScoreGuide started in the last round.
        Platform::Tween::Kill(t);
        if (m.score <= 0) {
            t.SetPosition(Vector3(0.f, 0.255f, 0.f));
        } else {
            t.SetPosition(Vector3(0.f, 5.f, 0.f));
            Platform::Tween::MoveY(t, 0.255f, 1.f).SetEase(Platform::Ease::InQuad);
        }
        SetMarkerText(m.text, m.label, m.score);
    }
    m_isActivatedScoreGuide = false;
}

// Sends the markers up to their scores once; further calls do nothing until InitScoreGuide clears
// the flag.
void PlayStack::ActivateScoreGuide() {
    if (m_isActivatedScoreGuide) return;
    const Player* player = BoardServices::CurrentPlayer();
    const std::pair<Platform::Object*, int> markers[] = {
        {m_highScoreAnchor.Get(), player ? player->HighestScore() : 0},
        {m_latestScoreAnchor.Get(), player ? player->RecentScore() : 0},
    };
    for (const auto& [anchor, score] : markers) {
        if (!anchor) continue;
        // Finishes the marker's drop to the foot of the tower, so the climb starts from there. A
        // score of 20 then climbs to 20 * 0.5 + 0.255 = 10.255.
        Platform::Tween::Complete(anchor->GetTransform());
        if (score > 0) {
            Platform::Tween::MoveY(anchor->GetTransform(), static_cast<float>(score) * 0.5f + 0.255f, 3.f)
                .SetEase(Platform::Ease::InQuad);
        }
    }
    m_isActivatedScoreGuide = true;
}

// Starts a hop to the top of the tower, stopping the last one where it is, so the pet sets off
// from its current place. BringNewBlock and the block's turns pass in the travel time, which keeps
// the hops in step with the block.
void PlayStack::JumpTo(float duration) {
    m_jumpSequence.Kill();
    BoardServices::PlaySfx("jump");
    Platform::Transform* pet = PetAnchor();
    Entity* base = m_baseBlock.Get();
    if (pet && base) {
        m_jumpSequence = Platform::Tween::Jump(*pet, base->DeployPosition() + Vector3(0.f, 0.25f, 0.f), 1.f, 1, duration);
    }
    if (Pet* current = BoardServices::CurrentPet()) current->Jump(duration);
}

void PlayStack::OnBlockTurn(float duration) { JumpTo(duration); }

// Returns the scale that suits the base block, or 1 without a base, whether or not it animates, so
// fever can build its own squash and stretch on the value.
float PlayStack::ScalingPet(bool withAnimation) {
    const Entity* base = m_baseBlock.Get();
    const float s = base ? DropGeometry::PetScale(base->DeployScale().x, base->DeployScale().z) : 1.f;
    Platform::Transform* pet = PetAnchor();
    if (withAnimation && pet) {
        m_petScaleTween.Complete();
        m_petScaleTween = Platform::Tween::Scale(*pet, Vector3(s), 0.75f).SetEase(Platform::Ease::InBack);
    }
    return s;
}

void PlayStack::UpdatePetLookAt() {
    Platform::Transform* pet = PetAnchor();
    if (!pet) return;
    const Block* block = m_curBlock.Get();
    Platform::Quaternion target;
    if (!block || !m_isGameRunning) {
        target = Platform::QuaternionFromEuler(Vector3(-20.f, -135.f, 0.f));
    } else {
        Vector3 direction = block->GetTransform().Position() - pet->Position();
        // Height is dropped so the pet turns about the vertical and does not tip up towards the
        // block. If nothing is left, the block is straight above and gives no direction, so the
        // pet keeps its rotation.
        direction.y = 0.f;
        if (direction == Vector3(0.f)) return;
        target = Platform::LookRotation(direction, Vector3(0.f, 1.f, 0.f));
    }
    // Turns by a share of the angle still left, 5 percent per frame at 60 frames a second. The
    // clamp stops a frame longer than a third of a second from turning past the target.
    pet->SetRotation(glm::slerp(pet->Rotation(), target, Platform::Clamp01(3.f * Platform::Time::DeltaTime())));
}

}  // namespace Tavrin
