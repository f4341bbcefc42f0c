#pragma once
// One recorded block of a tower, and a whole record with its JSON file form.
//
// The file is one JSON object {"m_stackData":[{"m_position":{"x":..,"y":..,"z":..},
// "m_scale":{...},"m_color":{"r":..,"g":..,"b":..,"a":..}}, ...]} with no whitespace between
// tokens. The reader matches members by name, leaves a missing number at 0, ignores members it
// does not know and accepts every JSON number form.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace Tavrin {

class Entity;

class StackData {
public:
    StackData() = default;
    StackData(const Platform::Vector3& position, const Platform::Vector3& scale, const Platform::Color& color)
        : m_position(position), m_scale(scale), m_color(color) {}
    explicit StackData(const Entity& entity);

    Platform::Vector3 m_position{0.f};
    Platform::Vector3 m_scale{0.f};
    Platform::Color m_color{0.f};
};

class StackRecordData {
public:
    // Why a text gave no record; anything but Ok means "build the demonstration tower". Missing
    // and Unreadable (not a regular file, or larger than MAX_FILE_BYTES) come from LoadFile only.
    enum class ParseResult { Ok, Empty, NotJson, NoStackData, NoBlocks, Missing, Unreadable };

    // Blocks beyond this many are left out with a warning: a tower in play is a few thousand
    // floors at most, and a record of this many loads, builds and merges in about 30 ms
    // (BM_RecordStack_LoadFile; the cost grows faster than the count, 10,000 take over 130 ms).
    static constexpr size_t MAX_BLOCKS = 3000;
    // A block takes about 130 bytes in the file, so this holds twice the limit's blocks and more.
    static constexpr size_t MAX_FILE_BYTES = 1 << 20;

    std::vector<StackData> m_stackData;

    // Appends the compact JSON form to `out` (cleared first).
    void ToJson(std::string& out) const;
    std::string ToJson() const;
    // Replaces m_stackData with the record in `text`. On any result but Ok m_stackData is left
    // empty, so a caller never sees half a record.
    // Blocks past MAX_BLOCKS are dropped (the tower's top) and counted in `trimmed`.
    ParseResult FromJson(std::string_view text, size_t* trimmed = nullptr);
    // FromJson of the file at `path`, read by the bounded reader; for Unreadable and NotJson
    // `reason` says why.
    ParseResult LoadFile(const std::string& path, std::string* reason = nullptr, size_t* trimmed = nullptr);
    // Before a record is written over `path`: a file there that holds no record (other than an
    // empty one) is kept aside first, so the player's copy is never lost. False, with `error`,
    // when it could not be moved; the caller then must not write.
    static bool KeepAsideIfUnreadable(const std::string& path, std::string* error = nullptr);

    static const char* Describe(ParseResult result);
};

}  // namespace Tavrin
