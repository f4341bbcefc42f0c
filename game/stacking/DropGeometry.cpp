/*
 * Pure calculations for one drop: Decide classifies the offset, Trim computes the cut, ScaleUp and
 * Alignment widen and re-centre a block, and the last two functions derive a speed and a pet size.
 * Nothing is stored here; ScaleUp and BlockSpeed change state only through their reference
 * parameters.
 */
#include "game/stacking/DropGeometry.h"

#include <algorithm>
#include <cmath>

#include "game/stacking/ContentConfigure.h"

namespace Tavrin::DropGeometry {

// With size 2.5 and tolerance 0.05, an offset of 0.04 is Perfect, 0.05 is Trim, and exactly 2.5 is
// still Trim, with nothing kept.
DropOutcome Decide(float distance, float size, float perfectRange) {
    if (distance > size / 2.f + size / 2.f) return DropOutcome::Miss;
    if (distance < perfectRange) return DropOutcome::Perfect;
    return DropOutcome::Trim;
}

// Needs an offset no larger than baseSize, or keptSize turns negative. Base 0, size 3, dropped at
// 1: kept centre 0.5 and size 2, piece centre 2 and size 1, meeting at 1.5.
TrimResult Trim(float baseCenter, float baseSize, float droppedCenter) {
    const float d = std::fabs(baseCenter - droppedCenter);
    const float e = droppedCenter < baseCenter ? -1.f : 1.f;
    TrimResult r;
    r.pieceSize = d;
    r.pieceCenter = baseCenter + e * (baseSize + d) / 2.f;
    r.keptCenter = baseCenter + e * d / 2.f;
    r.keptSize = baseSize - d;
    r.droppedBelow = droppedCenter < baseCenter;
    return r;
}

bool ScaleUp(float& sizeX, float& sizeZ, float largestX, float largestZ, float bonus) {
    if (sizeX >= largestX && sizeZ >= largestZ) return false;
    // An axis over its limit is left alone, as the min would shrink it.
    if (sizeX > largestX) {
        sizeZ = std::min(sizeZ + bonus, largestZ);
    } else if (sizeZ > largestZ) {
        sizeX = std::min(sizeX + bonus, largestX);
    } else if (sizeX < sizeZ) {
        sizeX = std::min(sizeX + bonus, largestX);
    } else {
        // Equal sizes grow in z first, then x catches up on the next call.
        sizeZ = std::min(sizeZ + bonus, largestZ);
    }
    return true;
}

Platform::Vector3 Alignment(const Platform::Vector3& position, const Platform::Vector3& newScale,
                            const Platform::Vector3& baseDeployPosition, const Platform::Vector3& baseDeployScale,
                            const Platform::Vector3& startDeployPosition) {
    // Growing from 2 to 2.2 with the start on the negative side shifts the centre by -0.1, so the
    // far edge stays at +1.
    const float x = startDeployPosition.x < baseDeployPosition.x ? (baseDeployScale.x - newScale.x) / 2.f
                                                                  : (newScale.x - baseDeployScale.x) / 2.f;
    const float z = startDeployPosition.z < baseDeployPosition.z ? (baseDeployScale.z - newScale.z) / 2.f
                                                                  : (newScale.z - baseDeployScale.z) / 2.f;
    return position + Platform::Vector3(x, 0.f, z);
}

float BlockSpeed(const ContentConfigure& tuning, int currentFloor, int scaleUpCount, int& speedIncrease) {
    float speed = tuning.m_defaultBlockSpeed;
    if (scaleUpCount >= 1) {
        speed += tuning.m_defaultBlockSpeed * static_cast<float>(scaleUpCount) * tuning.m_blockSpeedIncreaseRateByCombo;
    }
    // A zero step would divide by zero; the tuning loader refuses it, this only keeps a
    // hand-made configuration from crashing.
    const int step = tuning.m_blockSpeedIncreaseScore != 0 ? tuning.m_blockSpeedIncreaseScore : 1;
    // Call once per block, as the counter moves. At floor 10 with step 5, a counter of 3 becomes
    // 4, giving 7 + 0.4 without a combo. Reaching the maximum count wraps it to 0.
    if (currentFloor % step == 0) {
        ++speedIncrease;
        if (speedIncrease >= tuning.m_maxSpeedIncreaseCount) speedIncrease = 0;
    }
    return std::min(speed + tuning.m_blockSpeedDelta * static_cast<float>(speedIncrease), tuning.m_maxBlockSpeed);
}

float PetScale(float baseSizeX, float baseSizeZ) {
    // The narrower side decides: 1.25 gives 0.5.
    return std::clamp(std::min(baseSizeX, baseSizeZ) / 2.5f, 0.25f, 1.f);
}

}  // namespace Tavrin::DropGeometry
