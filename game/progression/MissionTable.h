#pragma once
// One mission track's table: missions by id, read from a JSON text of the form
//   {"m_missions":[{"m_id":1,"m_condition":0,"m_goalPoints":10,"m_waitingTime":0,"m_rewards":20}, ...]}
// The whole text is checked before any mission is kept. A table with a mission it cannot trust
// (a member of the wrong type, an id missing, below 1 or given twice, an unknown condition, a
// goal below 1) is refused whole and leaves the track with no mission, so the player never
// chases a goal that was mistyped.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "game/progression/Mission.h"

namespace Tavrin {

class MissionTable {
public:
    // Replaces the table with the missions of `text`. False, with the reason in `error` and the
    // table left empty, when the text is not a usable table.
    bool Parse(std::string_view text, std::string& error);
    // Forgets every mission; the table counts as not loaded again.
    void Clear();

    // A table was read successfully (it may still hold no mission).
    bool IsLoaded() const { return m_loaded; }
    const Mission* Find(int32_t id) const;
    size_t Count() const { return m_missions.size(); }
    const std::map<int32_t, Mission>& Missions() const { return m_missions; }
    // Ids that are not reached from 1 by steps of one (the track ends at the first gap); empty
    // when the ids run 1, 2, 3, ... without a gap.
    std::string UnreachableIds() const;

private:
    std::map<int32_t, Mission> m_missions;
    bool m_loaded = false;
};

}  // namespace Tavrin
