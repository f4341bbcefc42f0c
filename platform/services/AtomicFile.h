#pragma once
// The one writer for every file the player owns (profile, stack records, preferences, share
// screenshot): write a temporary file beside the target, flush it to the device, rename it over
// the target. A crash or a full disk at any point leaves either the old file or the new one.
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

// Writes `bytes` to `path` atomically. On failure the old file is untouched, the temporary is
// removed, false is returned and `error` (when given) says what failed.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// The whole file, or nothing when it does not exist or cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Removes temporaries left in `directory` by a save that was cut short.
void RemoveStrayTemporaries(const std::string& directory);

// The suffix of temporaries, so tools and tests can recognise them.
inline constexpr std::string_view ATOMIC_TEMP_SUFFIX = ".tmp-save";

}  // namespace Platform
