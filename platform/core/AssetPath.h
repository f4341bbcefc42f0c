#pragma once
// Where the data files in assets/ are: beside the working directory when the game is started
// from the project (as the scripts and tests do), else in the source tree it was built from.
#include <string>

namespace Platform {

// `relative` is a path inside assets/, such as "texts/texts.json".
std::string AssetPath(const std::string& relative);

}  // namespace Platform
