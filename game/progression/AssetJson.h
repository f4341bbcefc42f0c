#pragma once
// Designer data in assets/ read as one JSON document: the whole text is checked and parsed before
// any value is used, so a table cut short or edited by hand is refused whole instead of half
// applied. Parsing never throws.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace Tavrin::AssetJson {

// Far more than any table the game ships; a larger file is not a table.
inline constexpr size_t MAX_BYTES = 1 << 20;
// Objects and arrays inside one another; the game's tables need three or four.
inline constexpr int MAX_DEPTH = 16;

// Parses `text` into `out`. False, with the reason in `error`, when the text is larger than
// MAX_BYTES, nests deeper than MAX_DEPTH or is not valid JSON.
bool Parse(std::string_view text, nlohmann::json& out, std::string& error);
// The file at `path`, read whole and parsed as above; a missing file is an error too.
bool ReadFile(const std::string& path, nlohmann::json& out, std::string& error);

// A whole number fitting 32 bits, in any JSON number form ("30", "3e1", "30.0").
bool IsInt32(const nlohmann::json& value);

}  // namespace Tavrin::AssetJson
