#pragma once
// Where the stacking play's designer data lives: assets/stacking/ beside the working directory
// (tests and the installed game run from the repository root), else the source tree's copy.
#include <cstddef>
#include <string>

namespace Tavrin::StackAssets {

std::string Path(const std::string& fileName);

// A designer file (tuning, colours, scene values) past this size is refused unread; the largest
// shipped one is under 2 KiB.
inline constexpr size_t MAX_FILE_BYTES = 1 << 20;

}  // namespace Tavrin::StackAssets
