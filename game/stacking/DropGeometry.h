#pragma once
// The arithmetic of a drop, kept apart from the scene objects so every threshold can be checked
// on plain numbers. Everything here is single precision, as on the board: the strict comparisons
// (a miss is strictly beyond the block, a perfect drop strictly inside the tolerance) decide
// which side of a boundary an exact value falls on, so they must not change.
#include "platform/core/Math.h"

namespace Tavrin {

class ContentConfigure;

namespace DropGeometry {

enum class DropOutcome { Miss, Perfect, Trim };

// `distance` between the dropped block and the block below along the sliding axis; `size` is
// their common size on that axis.
DropOutcome Decide(float distance, float size, float perfectRange);

// The cut along one axis: the part that stays on the block below and the overhang that falls.
struct TrimResult {
    float keptCenter;
    float keptSize;
    float pieceCenter;
    float pieceSize;
    bool droppedBelow;  // the dropped block lay on the negative side of the base (c < a)
};
TrimResult Trim(float baseCenter, float baseSize, float droppedCenter);

// The widening of a perfect drop from the eighth in a row: one horizontal size grows by `bonus`,
// capped at the largest size. False (and `size` unchanged) when the block is already full size.
bool ScaleUp(float& sizeX, float& sizeZ, float largestX, float largestZ, float bonus);

// Where a block of `newScale` sits so that it keeps the edge away from the start block.
Platform::Vector3 Alignment(const Platform::Vector3& position, const Platform::Vector3& newScale,
                            const Platform::Vector3& baseDeployPosition, const Platform::Vector3& baseDeployScale,
                            const Platform::Vector3& startDeployPosition);

// Half the length of the sliding path, which is centred on the anchor's origin.
inline float PathHalfSpan(float startSizeOnAxis, float blockSizeOnAxis) {
    return 0.85f * startSizeOnAxis + 0.85f * blockSizeOnAxis;
}

// The speed of a new block, stepping the floor-driven counter as a side effect.
float BlockSpeed(const ContentConfigure& tuning, int currentFloor, int scaleUpCount, int& speedIncrease);

// The pet's size for a top block of the given width and depth.
float PetScale(float baseSizeX, float baseSizeZ);

}  // namespace DropGeometry
}  // namespace Tavrin
