/*
 * Checks a mission table's JSON and keeps its missions in a map ordered by id. Parse takes all or
 * nothing: it empties the table, reads each mission into a local map and moves that over only at
 * the end, so the first bad mission leaves the table empty and not loaded. Pointers from Find lead
 * into the map and end with the next Parse or Clear. UnreachableIds relies on the id order to find
 * the first gap.
 */
#include "game/progression/MissionTable.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "game/progression/AssetJson.h"

namespace Tavrin {
namespace {

using nlohmann::json;

// Must name the last enumerator of Condition; a condition added after it would be refused as
// unknown until this is changed too.
constexpr int32_t LAST_CONDITION = static_cast<int32_t>(Condition::CumulativePerfect);

// A member that may be absent (read as 0) but, when present, must be a 32-bit whole number.
bool ReadInt(const json& mission, const char* name, int32_t& out, size_t index, std::string& error) {
    const auto it = mission.find(name);
    if (it == mission.end()) {
        out = 0;
        return true;
    }
    if (!AssetJson::IsInt32(*it)) {
        error = fmt::format("mission {} has {} = {}, which is not a whole number", index + 1, name, it->dump());
        return false;
    }
    out = it->get<int32_t>();
    return true;
}

// `index` counts from 0 and the messages from 1. `out` may be partly filled on failure, so it is
// of use only after true.
bool ReadMission(const json& entry, size_t index, Mission& out, std::string& error) {
    if (!entry.is_object()) {
        error = fmt::format("mission {} is {}, not an object", index + 1, entry.type_name());
        return false;
    }
    // ReadInt would read an absent m_id as 0 and the message would then complain of an id nobody
    // wrote, so absence is reported separately.
    if (!entry.contains("m_id")) {
        error = fmt::format("mission {} has no m_id", index + 1);
        return false;
    }
    // Read as a plain number and cast only after the range check below, so the enum never holds an
    // undeclared value. An absent m_condition is 0, which is Score.
    int32_t condition = 0;
    // The chain stops at the first failure, so `error` names the first bad member in this order.
    if (!ReadInt(entry, "m_id", out.m_id, index, error) || !ReadInt(entry, "m_condition", condition, index, error) ||
        !ReadInt(entry, "m_goalPoints", out.m_goalPoints, index, error) ||
        !ReadInt(entry, "m_waitingTime", out.m_waitingTime, index, error) ||
        !ReadInt(entry, "m_rewards", out.m_rewards, index, error)) {
        return false;
    }
    // The profile keeps -1 for "no mission left", and ids count up from 1.
    if (out.m_id < 1) {
        error = fmt::format("mission {} has m_id {}; ids start at 1", index + 1, out.m_id);
        return false;
    }
    if (condition < 0 || condition > LAST_CONDITION) {
        error = fmt::format("mission {} (m_id {}) has an unknown m_condition {}", index + 1, out.m_id, condition);
        return false;
    }
    // Progress starts at 0 and completion is an exact match, so a goal of 0 or less would be
    // complete before the round began, or never.
    if (out.m_goalPoints < 1) {
        error = fmt::format("mission {} (m_id {}) has m_goalPoints {}; a goal is at least 1", index + 1, out.m_id,
                            out.m_goalPoints);
        return false;
    }
    out.m_condition = static_cast<Condition>(condition);
    return true;
}

}  // namespace

bool MissionTable::Parse(std::string_view text, std::string& error) {
    // Runs before any check, so a reload with bad text loses the old missions as well.
    Clear();
    json root;
    if (!AssetJson::Parse(text, root, error)) return false;
    if (!root.is_object()) {
        error = fmt::format("the top level is {}, not an object", root.type_name());
        return false;
    }
    const auto list = root.find("m_missions");
    if (list == root.end() || !list->is_array()) {
        error = list == root.end() ? "it has no \"m_missions\" member" : "\"m_missions\" is not an array";
        return false;
    }
    std::map<int32_t, Mission> missions;
    // Remembers where each id first stood, so that a repeat can name both places: an id at indexes
    // 2 and 5 is reported as missions 3 and 6.
    std::map<int32_t, size_t> positions;
    for (size_t i = 0; i < list->size(); ++i) {
        Mission mission;
        if (!ReadMission((*list)[i], i, mission, error)) return false;
        // emplace does not replace an existing entry, so on a repeat `at` still points to the
        // first position.
        const auto [at, added] = positions.emplace(mission.m_id, i);
        if (!added) {
            error = fmt::format("m_id {} is given twice (missions {} and {})", mission.m_id, at->second + 1, i + 1);
            return false;
        }
        missions.emplace(mission.m_id, mission);
    }
    m_missions = std::move(missions);
    // An empty m_missions array gets here too: the table is then loaded with no missions, which is
    // not the same as never loaded.
    m_loaded = true;
    return true;
}

void MissionTable::Clear() {
    m_missions.clear();
    m_loaded = false;
}

const Mission* MissionTable::Find(int32_t id) const {
    const auto it = m_missions.find(id);
    return it == m_missions.end() ? nullptr : &it->second;
}

// With ids 1, 2, 4 and 5, `expected` stops at 3 and the result is "4, 5": everything after the
// first gap is listed, even ids that follow one another. A table without id 1 lists all its ids,
// and an empty table gives an empty text.
std::string MissionTable::UnreachableIds() const {
    std::string ids;
    int32_t expected = 1;
    for (const auto& [id, mission] : m_missions) {
        if (id == expected && ids.empty()) {
            ++expected;
            continue;
        }
        ids += ids.empty() ? std::to_string(id) : ", " + std::to_string(id);
    }
    return ids;
}

}  // namespace Tavrin
