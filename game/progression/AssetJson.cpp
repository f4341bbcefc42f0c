/*
 * Turns designer JSON text into a tree behind two cheap checks: size first, then bracket nesting,
 * and the tree builder runs only on text that passed both. ReadFile passes a file's bytes to the
 * same Parse, so both fail alike: false, a reason in `error`, and `out` left as it was. IsInt32 is
 * the test for a value that is about to be taken as an int32_t.
 */
#include "game/progression/AssetJson.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <filesystem>

#include "platform/runtime/JsonRead.h"
#include "platform/services/AtomicFile.h"

namespace Tavrin::AssetJson {
namespace {

// The deepest nesting of objects and arrays, counted outside strings. Scanning first keeps a
// hostile document of brackets from ever reaching the tree builder.
int NestingDepth(std::string_view text, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // The character after a backslash is skipped, so an escaped quote does not end the
                // string and brackets behind it stay uncounted.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            // Stops at the first level past the limit: with a limit of 16 the result is at most
            // 17, however long the text.
            if (deepest > limit) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

}  // namespace

bool Parse(std::string_view text, nlohmann::json& out, std::string& error) {
    if (text.size() > MAX_BYTES) {
        error = fmt::format("it is {} bytes long, more than the {} a table may have", text.size(), MAX_BYTES);
        return false;
    }
    if (NestingDepth(text, MAX_DEPTH) > MAX_DEPTH) {
        error = fmt::format("it nests objects and arrays deeper than {} levels", MAX_DEPTH);
        return false;
    }
    std::string why;
    std::optional<nlohmann::json> parsed = Platform::ParseJson(text, &why);
    if (!parsed) {
        error = "it is " + why;
        return false;
    }
    out = std::move(*parsed);
    return true;
}

bool ReadFile(const std::string& path, nlohmann::json& out, std::string& error) {
    const Platform::FileRead file = Platform::ReadWholeFile(path, MAX_BYTES);
    if (!file.Ok()) {
        error = file.status == Platform::ReadStatus::Missing ? "the file does not exist" : file.reason;
        return false;
    }
    return Parse(file.bytes, out, error);
}

bool IsInt32(const nlohmann::json& value) {
    // Compared as unsigned, because 18446744073709551615 taken as int64_t would turn into -1 and
    // pass.
    if (value.is_number_unsigned()) return value.get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX);
    // Any number form that is a whole number ("3e1", "12.0") is one.
    if (value.is_number_float()) {
        const double v = value.get<double>();
        // 30.5 floors to 30 and fails the first test; an infinity equals its own floor and is
        // stopped by the range.
        return std::floor(v) == v && v >= INT32_MIN && v <= INT32_MAX;
    }
    if (!value.is_number_integer()) return false;
    const int64_t v = value.get<int64_t>();
    return v >= INT32_MIN && v <= INT32_MAX;
}

}  // namespace Tavrin::AssetJson
