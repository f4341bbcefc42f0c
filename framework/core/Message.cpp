/*
 * Maps an event value to the string the messenger keys its listeners by, as a reference into
 * static storage.
 */
#include "framework/core/Message.h"

#include <map>

namespace Tavrin {

const std::string& EnumName(Message message) {
    // Indexed by the enumerator's value, so order matters: Reload is 7 and reads s_names[7].
    static const std::string s_names[] = {"UpdateQuality", "UpdateSkin",  "UpdatePet", "UpdateScore",
                                          "UpdateGamePoints", "StartDragBlock", "UpdateBlockGroupStatus", "Reload",
                                          "Finish",        "Retry"};
    const auto index = static_cast<int32_t>(message);
    if (index >= 0 && index < static_cast<int32_t>(std::size(s_names))) return s_names[index];
    // Map nodes never move, so references returned earlier survive later inserts.
    static std::map<int32_t, std::string> s_numbers;
    auto it = s_numbers.find(index);
    if (it == s_numbers.end()) it = s_numbers.emplace(index, std::to_string(index)).first;
    return it->second;
}

}  // namespace Tavrin
