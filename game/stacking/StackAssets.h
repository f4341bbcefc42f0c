#pragma once
// Where the stacking play's designer data lives: assets/stacking/ beside the working directory
// (tests and the installed game run from the repository root), else the source tree's copy.
#include <string>

namespace Tavrin::StackAssets {

std::string Path(const std::string& fileName);

}  // namespace Tavrin::StackAssets
