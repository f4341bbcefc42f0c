#pragma once
// The platform's persistent store of integers by key (the player's switches). One small text
// file, "preferences" in the application data directory, read once when first used (and again
// only if the data directory changes) and rewritten atomically after every change.
//
// Why write-through: the store holds a handful of integers and changes only when the player
// flips a switch or signs in, so a write per change costs nothing noticeable, needs no hook on
// pause or quit, and a process killed in the background (as phones do) loses nothing.
//
// A missing file reads as all defaults. A truncated or garbled one reads as all defaults with a
// warning, and is kept beside the store as "preferences.bad" so nothing the player had is lost
// silently. Main thread only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Platform {

class PreferenceStore {
public:
    static constexpr const char* FILE_NAME = "preferences";
    static constexpr const char* BAD_SUFFIX = ".bad";
    // A store past this size is refused unread as damaged (one holds a handful of keys).
    static constexpr size_t MAX_FILE_BYTES = 1 << 20;

    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    // Keys are non-empty and hold no line breaks; others are refused with an error line.
    static void SetInt(const std::string& key, int32_t value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes the store now; false (with an error line) when it cannot, or when it has no file.
    static bool Save();

    // Binds the store to a file of one's choice (tools, tests); until Close it no longer follows
    // the data directory.
    static void Open(const std::string& path);
    // Forgets the binding and what was read; the next use reads again.
    static void Close();
    // The file in use; empty while the store lives in memory only (no engine, no data directory).
    static const std::string& FilePath();
};

}  // namespace Platform
