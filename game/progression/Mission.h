#pragma once
// A mission record of the two mission tracks, as the mission tables hold it. The profile keeps
// each track's current id, progress and unlock wait; the mission manager owns the tables.
#include <cstdint>

namespace Tavrin {

enum class MissionType : int32_t { Normal = 0, Cumulative = 1 };

// What a mission counts.
enum class Condition : int32_t {
    Score = 0,
    Perfect = 1,
    Combo = 2,
    CumulativeScore = 3,
    CumulativeCombo = 4,
    CumulativePerfect = 5,
};

struct Mission {
    int32_t m_id = 0;
    Condition m_condition = Condition::Score;
    int32_t m_goalPoints = 0;
    int32_t m_waitingTime = 0;  // carried in the table; the wait is computed from the id
    int32_t m_rewards = 0;      // carried in the table; the reward paid is the main scene's
};

}  // namespace Tavrin
