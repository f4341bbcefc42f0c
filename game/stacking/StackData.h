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
    // Why a text gave no record; anything but Ok means "build the demonstration tower".
    enum class ParseResult { Ok, Empty, NotJson, NoStackData, NoBlocks, TooLarge };

    // A record larger than this is refused instead of building a tower no phone could draw.
    static constexpr size_t MAX_BLOCKS = 100000;

    std::vector<StackData> m_stackData;

    // Appends the compact JSON form to `out` (cleared first).
    void ToJson(std::string& out) const;
    std::string ToJson() const;
    // Replaces m_stackData with the record in `text`. On any result but Ok m_stackData is left
    // empty, so a caller never sees half a record.
    ParseResult FromJson(std::string_view text);

    static const char* Describe(ParseResult result);
};

}  // namespace Tavrin
