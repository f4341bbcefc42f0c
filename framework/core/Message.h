#pragma once
// The game's events. The messenger knows an event by its enumerator's name ("UpdateGamePoints").
#include <cstdint>
#include <string>

namespace Tavrin {

enum class Message : int32_t {
    UpdateQuality = 0,
    UpdateSkin = 1,
    UpdatePet = 2,
    UpdateScore = 3,
    UpdateGamePoints = 4,
    StartDragBlock = 5,
    UpdateBlockGroupStatus = 6,
    Reload = 7,
    Finish = 8,
    Retry = 9,
};

// The enumerator's name; a value outside the enumeration reads as its number.
const std::string& EnumName(Message message);

}  // namespace Tavrin
