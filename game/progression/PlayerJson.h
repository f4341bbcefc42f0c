#pragma once
// The profile as JSON for players and support ("tavrin profile show"): every field under its
// own name in file order, the owned-item lists with their capacity and version, and for each
// current asset which list entry it is (the same object, not an equal one).
#include <nlohmann/json.hpp>

#include "game/progression/Player.h"

namespace Tavrin {

class PlayerJson {
public:
    static nlohmann::ordered_json ToJson(const Player& player);
};

}  // namespace Tavrin
