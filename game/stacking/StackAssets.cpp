/*
 * Turns a designer file's name into its path under the stacking assets.
 */
#include "game/stacking/StackAssets.h"

#include "platform/core/AssetPath.h"

namespace Tavrin::StackAssets {

std::string Path(const std::string& fileName) { return Platform::AssetPath("stacking/" + fileName); }

}  // namespace Tavrin::StackAssets
