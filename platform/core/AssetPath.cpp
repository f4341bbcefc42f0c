#include "platform/core/AssetPath.h"

#include <filesystem>

namespace Platform {

std::string AssetPath(const std::string& relative) {
    const std::string local = "assets/" + relative;
    std::error_code ec;
    if (std::filesystem::exists(local, ec)) return local;
#ifdef TAVRIN_SOURCE_DIR
    const std::string built = std::string(TAVRIN_SOURCE_DIR) + "/" + local;
    if (std::filesystem::exists(built, ec)) return built;
#endif
    return local;  // missing: the reader reports it with this path
}

}  // namespace Platform
