// The drop: the decision (miss, perfect, trim), the two landings, the cut, the perfect effect and
// the widening of long combos.
#include <algorithm>
#include <cmath>

#include "framework/core/Log.h"
#include "framework/core/ObjectPoolManager.h"
#include "game/stacking/Block.h"
#include "game/stacking/BoardServices.h"
#include "game/stacking/CameraController.h"
#include "game/stacking/ContentConfigure.h"
#include "game/stacking/DropGeometry.h"
#include "game/stacking/Piece.h"
#include "game/stacking/PlayStack.h"
#include "platform/core/Object.h"
#include "platform/render/ParticleSystem.h"

namespace Tavrin {

using DropGeometry::DropOutcome;
using Platform::Vector3;

namespace {
// Blocks slide along x or z, so the Vector3 index is 0 or 2 and the height is left out of the
// measuring.
int AxisOf(bool fromX) { return fromX ? 0 : 2; }
}  // namespace

// Judges the sliding block against the base along the sliding axis only. A miss ends the round
// before the score, the camera and the recorded stack data are touched; a landing enters the
// perfect or the trim state, and OnEnterPerfect or OnEnterTrim does the placing.
void PlayStack::DropBlock() {
    ActivateScoreGuide();
    Block* block = m_curBlock.Get();
    Entity* base = m_baseBlock.Get();
    if (!block || !base) {
        Orvix::Log::Error("[" + GetObject().Name() + "] A drop without a sliding block; the round ends");
        SetState(STATE_GAME_OVER);
        return;
    }
    const int axis = AxisOf(m_isFromX);
    const float size = block->DeployScale()[axis];
    const float range = BoardServices::Tuning().m_perfectRange;
    float distance = std::fabs(block->Position()[axis] - base->Position()[axis]);

    if (DropGeometry::Decide(distance, size, range) == DropOutcome::Miss) {
        block->GetObject().SetActive(false);
        // The hidden block is replaced by an uncut piece with its colour, transform and texture
        // coordinates. If the pool gives none, the round ends all the same.
        if (Piece* piece = Orvix::ObjectPoolManager::InstantiateWithPool<Piece>(m_leftBlockTemplate)) {
            piece->Activate();
            piece->SetColor(block->GetColor());
            m_pieceList.push_back(piece);
            piece->CopyTransform(*block);
            piece->CopyUVs(*block);
        }
        BoardServices::PlaySfx("split");
        SetState(STATE_GAME_OVER);
        return;
    }

    block->Inactivate();
    // Measured again because the block has been inactivated since the first reading. The
    // comparison is strict: with a range of 0.1, a distance of 0.09 is perfect, while one equal to
    // the range is trimmed.
    distance = std::fabs(block->Position()[axis] - base->Position()[axis]);
    SetState(distance < range ? STATE_PERFECT : STATE_TRIM);

    if (CameraController* camera = m_cameraController.Get()) camera->UpdatePosition();
    // The base is read afresh instead of reusing the local pointer, since both landing handlers
    // make the landed block the new base; the old pointer still names the block beneath it.
    if (Entity* top = m_baseBlock.Get()) m_stackDataList.emplace_back(*top);
    UpdateScore();
    ScalingPet(true);
}

void PlayStack::OnEnterPerfect() {
    Block* block = m_curBlock.Get();
    Entity* base = m_baseBlock.Get();
    // The clip is picked before the count goes up, so a chain starts at clip 0. Past the last clip
    // it wraps: with 8 clips, the ninth perfect drop in a row plays clip 0 again.
    if (!m_comboSfxClips.empty()) {
        BoardServices::PlayClip(m_comboSfxClips[static_cast<size_t>(m_comboCount) % m_comboSfxClips.size()],
                                m_comboSfxVolume);
    }
    BoardServices::LightHaptics();
    ++m_perfectCount;
    ++m_comboCount;
    if (!block || !base) return;
    // Snaps the block over the base in x and z and keeps its own height, so errors within the
    // perfect range do not add up.
    const Vector3 b = base->DeployPosition();
    block->SetPosition(Vector3(b.x, block->DeployPosition().y, b.z));
    // The count already includes this drop: the first three of a chain use layer 0, the fourth
    // layer 1, the fifth layer 2, and PlayPerfectFx holds higher numbers at the last layer.
    PlayPerfectFx(*block, m_comboCount >= 4 ? m_comboCount - 3 : 0);
    if (m_comboCount >= COMBO_TO_BLOCK_SCALEUP) {
        ++m_scaleUpCount;
        ScaleUp(*block);
    }
    // The base changes only after ScaleUp, whose Alignment call reads m_baseBlock as the block
    // underneath; changed earlier, the block would be aligned to itself.
    m_baseBlock = block;
    onDropBlock(true);
}

void PlayStack::OnEnterTrim() {
    BoardServices::PlaySfx("block_split");
    BoardServices::LightHaptics();
    m_comboCount = 0;
    m_scaleUpCount = 0;
    TrimBlock();
    if (Block* block = m_curBlock.Get()) m_baseBlock = block;
    onDropBlock(false);
}

void PlayStack::TrimBlock() {
    Block* block = m_curBlock.Get();
    Entity* base = m_baseBlock.Get();
    if (!block || !base) return;
    const int axis = AxisOf(m_isFromX);
    const float a = base->DeployPosition()[axis];
    const float b = base->DeployScale()[axis];
    const float c = block->Position()[axis];
    const DropGeometry::TrimResult cut = DropGeometry::Trim(a, b, c);

    // Taken while the block still has its full size; only the size and centre along the sliding
    // axis are replaced below.
    Piece* piece = InstantiatePiece(*block);
    if (piece) {
        Vector3 scale = block->DeployScale();
        scale[axis] = cut.pieceSize;
        Vector3 position = block->Position();
        position[axis] = cut.pieceCenter;
        piece->SetScale(scale);
        piece->SetPosition(position);
    }
    Vector3 keptPosition = block->Position();
    keptPosition[axis] = cut.keptCenter;
    Vector3 keptScale = block->DeployScale();
    keptScale[axis] = cut.keptSize;
    block->SetPosition(keptPosition);
    block->SetScale(keptScale);
    // The block is already trimmed here, so a missing piece costs the texture split and the list
    // upkeep, not the cut.
    if (!piece) return;
    piece->SetRotation(block->Rotation());

    // The box's texture runs toward -x but toward +z, so the parts go in opposite orders.
    if (m_isFromX) {
        base->AjustUVsforpiecesFromX(*piece, *block, cut.droppedBelow);
    } else {
        base->AdjustUVsforpiecesFromZ(*block, *piece, cut.droppedBelow);
    }
    // A trim adds at most one piece, so dropping one from the front makes up for it. A piece that
    // is already gone only leaves the list.
    if (m_pieceList.size() > static_cast<size_t>(MAX_VISIBLE_BLOCK)) {
        Piece* oldest = m_pieceList.front().Get();
        m_pieceList.erase(m_pieceList.begin());
        if (oldest) Orvix::ObjectPoolManager::DestroyWithPool(&oldest->GetObject());
    }
}

Piece* PlayStack::InstantiatePiece(Entity& srcBody) {
    Piece* piece = Orvix::ObjectPoolManager::InstantiateWithPool<Piece>(m_leftBlockTemplate);
    if (!piece) {
        Orvix::Log::Error("[" + GetObject().Name() + "] The piece template gives no piece");
        return nullptr;
    }
    Platform::Object* anchor = m_pieceAnchor.Get();
    piece->GetTransform().SetParent(anchor ? &anchor->GetTransform() : nullptr, true);
    piece->GetTransform().SetLocalRotation(Platform::IdentityRotation());
    piece->CopyPropertices(srcBody);
    piece->Activate();
    m_pieceList.push_back(piece);
    return piece;
}

void PlayStack::PlayPerfectFx(Entity& block, int layer) {
    // Must come before the clamp: without templates the upper bound would be -1, below the lower
    // one, which std::clamp does not allow.
    if (m_perfectFxTemplates.empty()) return;
    layer = std::clamp(layer, 0, static_cast<int>(m_perfectFxTemplates.size()) - 1);
    const Vector3 position = block.GetTransform().Position() - Vector3(0.f, 0.25f, 0.f);
    Platform::Object* fx = Orvix::ObjectPoolManager::InstantiateWithPool(m_perfectFxTemplates[static_cast<size_t>(layer)],
                                                                         position, Platform::IdentityRotation());
    if (!fx) return;
    fx->GetTransform().SetParent(BlockAnchor(), true);
    fx->GetTransform().SetLocalRotation(Platform::IdentityRotation());
    if (Platform::ParticleSystem* particles = fx->GetComponentInChildren<Platform::ParticleSystem>(true)) {
        particles->SetStartColor(block.GetColor());
        particles->SetStartSize3D(Vector3(block.DeployScale().x * 2.1f, block.DeployScale().z * 2.1f, 1.f));
    }
}

// DropGeometry::ScaleUp changes sx and sz in place, with the default block scale as the limit, and
// returns false when there is nothing left to grow. The height stays as it is.
void PlayStack::ScaleUp(Entity& block) {
    float sx = block.DeployScale().x;
    float sz = block.DeployScale().z;
    const ContentConfigure& tuning = BoardServices::Tuning();
    if (!DropGeometry::ScaleUp(sx, sz, m_defaultBlockScale.x, m_defaultBlockScale.z, tuning.m_perfectScaleBonus)) {
        Orvix::Log::Trace("Can't scale up. The size is already maximum.");
        return;
    }
    const Vector3 scale(sx, block.DeployScale().y, sz);
    block.Adjust(Alignment(block, scale), scale, 0.5f);
    BoardServices::PlaySfx("block_scaleup");
}

Vector3 PlayStack::Alignment(const Vector3& position, const Vector3& blockScale) const {
    const Entity* base = m_baseBlock.Get();
    const Entity* start = m_startBlock.Get();
    if (!base || !start) return position;
    return DropGeometry::Alignment(position, blockScale, base->DeployPosition(), base->DeployScale(),
                                   start->DeployPosition());
}

Vector3 PlayStack::Alignment(const Entity& block, const Vector3& blockScale) const {
    return Alignment(block.DeployPosition(), blockScale);
}

}  // namespace Tavrin
