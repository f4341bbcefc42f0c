#pragma once
// The two mission tables (normal and cumulative) and the mission texts. The tables are read once,
// in the scene's initialisation pass, from JSON files in assets/missions/; a missing or unusable
// table is logged and leaves its track with no mission, and the other managers go on. The
// current mission of each track, its progress and its wait live in the profile.
#include <cstdint>
#include <optional>
#include <string>

#include "framework/core/SingletonBehaviour.h"
#include "game/progression/Mission.h"
#include "game/progression/MissionTable.h"
#include "game/progression/RewardedVideo.h"

namespace Tavrin {

class MissionManager : public Orvix::Generic::SingletonBehaviour<MissionManager> {
public:
    // The table files; set before the initialisation pass to read others.
    std::string m_normal = DefaultTablePath(MissionType::Normal);
    std::string m_cumulative = DefaultTablePath(MissionType::Cumulative);

    static std::string DefaultTablePath(MissionType type);

    // Reads one table from `path` (logging why when it cannot be used) or from text.
    bool LoadTable(MissionType type, const std::string& path);
    bool LoadTableText(MissionType type, std::string_view text, const std::string& nameForLog);

    const Mission* GetNormalMission(int32_t id) const { return m_normalDict.Find(id); }
    const Mission* GetCumulativeMission(int32_t id) const { return m_cumulativeDict.Find(id); }
    const Mission* GetMission(MissionType type, int32_t id) const;
    // The id of mission id + 1 of that track, or -1 when there is none.
    int32_t GetNextMissionId(MissionType type, int32_t id) const;
    const MissionTable& Table(MissionType type) const;
    // The current ids live in the profile; these only accept one.
    void SetNormalMission(int32_t) {}
    void SetCumulativeMission(int32_t) {}

    // The mission the profile's track is on, or none (no table, an id not in it, or -1).
    static const Mission* CurrentMission(MissionType type);
    // The id a claim on mission `id` moves the track to. With its table read, the next mission
    // or -1 after the last; before the tables are read (or when one could not be), id + 1, so
    // a claim never ends a track because the tables were not there to ask.
    static int32_t NextIdAfterClaim(MissionType type, int32_t id);

    // The mission's localised description; none for a condition that has no text.
    static std::optional<std::string> GetMissionText(const Mission& mission, int32_t point = 0);

    // Shows a rewarded video and, when it was watched, unlocks the waiting mission of that track
    // and saves. `done` learns whether the mission was unlocked.
    static void UnlockWithRewardedVideo(MissionType type, RewardedVideo::Done done = {});

protected:
    void OnInitialize() override;

private:
    MissionTable& MutableTable(MissionType type) { return type == MissionType::Normal ? m_normalDict : m_cumulativeDict; }

    MissionTable m_normalDict;
    MissionTable m_cumulativeDict;
};

}  // namespace Tavrin
