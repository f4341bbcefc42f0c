#include "game/stacking/StackAssets.h"

#include <filesystem>

namespace Tavrin::StackAssets {

std::string Path(const std::string& fileName) {
    const std::string local = "assets/stacking/" + fileName;
    std::error_code ec;
    if (std::filesystem::exists(local, ec)) return local;
#ifdef TAVRIN_SOURCE_DIR
    return std::string(TAVRIN_SOURCE_DIR) + "/" + local;
#else
    return local;
#endif
}

}  // namespace Tavrin::StackAssets
