/*
 * Fills one mission table per track and answers which mission a track is on and which follows it.
 * The tables hold the missions while the player's profile holds the current ids, so CurrentMission
 * joins the two afresh on each call. The static lookups also work before a manager or player
 * exists: CurrentMission then gives none, and NextIdAfterClaim simply counts on. A load that fails
 * empties its own track and leaves the other alone.
 */
#include "game/progression/MissionManager.h"

#include <fmt/format.h>

#include "framework/core/Log.h"
#include "framework/table/TextTable.h"
#include "game/progression/Player.h"
#include "platform/core/AssetPath.h"
#include "game/progression/AssetJson.h"
#include "platform/services/AtomicFile.h"

namespace Tavrin {
namespace {
const char* TrackName(MissionType type) { return type == MissionType::Normal ? "normal" : "cumulative"; }
}  // namespace

std::string MissionManager::DefaultTablePath(MissionType type) {
    return Platform::AssetPath(type == MissionType::Normal ? "missions/normal.json" : "missions/cumulative.json");
}

// The results are not looked at, so a normal table that fails does not keep the cumulative one
// from loading. The paths are read here, so a change to them afterwards needs a LoadTable call.
void MissionManager::OnInitialize() {
    LoadTable(MissionType::Normal, m_normal);
    LoadTable(MissionType::Cumulative, m_cumulative);
}

bool MissionManager::LoadTable(MissionType type, const std::string& path) {
    const Platform::FileRead file = Platform::ReadWholeFile(path, AssetJson::MAX_BYTES);
    if (!file.Ok()) {
        // Parse does its own clearing but is not reached on this path; without this line a failed
        // reload would leave the earlier missions in place.
        MutableTable(type).Clear();
        const std::string why = file.status == Platform::ReadStatus::Missing ? path + " cannot be read" : file.reason;
        Orvix::Log::Error(fmt::format("The {} mission table {}; the {} track has no missions", TrackName(type), why, TrackName(type)));
        return false;
    }
    return LoadTableText(type, file.bytes, path);
}

bool MissionManager::LoadTableText(MissionType type, std::string_view text, const std::string& nameForLog) {
    MissionTable& table = MutableTable(type);
    std::string error;
    if (!table.Parse(text, error)) {
        Orvix::Log::Error(fmt::format("The {} mission table {} is not used: {}; the {} track has no missions", TrackName(type),
                                      nameForLog, error, TrackName(type)));
        return false;
    }
    // A gap in the ids is only a warning. With ids 1, 2 and 4 the table stays in use, but the
    // track ends after 2, because the next mission is looked up as id + 1.
    const std::string unreachable = table.UnreachableIds();
    if (!unreachable.empty()) {
        Orvix::Log::Warning(fmt::format("The {} mission table {} skips an id, so missions {} are never reached",
                                        TrackName(type), nameForLog, unreachable));
    }
    Orvix::Log::Info(fmt::format("{} {} missions read from {}", table.Count(), TrackName(type), nameForLog));
    return true;
}

const MissionTable& MissionManager::Table(MissionType type) const {
    return type == MissionType::Normal ? m_normalDict : m_cumulativeDict;
}

const Mission* MissionManager::GetMission(MissionType type, int32_t id) const { return Table(type).Find(id); }

int32_t MissionManager::GetNextMissionId(MissionType type, int32_t id) const {
    // Adding 1 to the largest id would overflow, which is undefined for a signed integer.
    if (id == INT32_MAX) return -1;
    // From the end mark -1 this looks for id 0, which a table cannot hold as ids start at 1, so
    // the answer stays -1.
    const Mission* next = GetMission(type, id + 1);
    return next ? next->m_id : -1;
}

// The pointer leads into the manager's table and is good only until that table is loaded again or
// cleared, so use it at once and don't store it.
const Mission* MissionManager::CurrentMission(MissionType type) {
    const Player* player = Player::Instance();
    if (!player || !IsValidInstance()) return nullptr;
    return Instance()->GetMission(type, type == MissionType::Normal ? player->NormalMission() : player->CumulativeMission());
}

int32_t MissionManager::NextIdAfterClaim(MissionType type, int32_t id) {
    // A table that was read but is empty counts as loaded and ends the track. With missions 1 to
    // 3, a claim on 3 gives -1; with no table read it gives 4.
    if (IsValidInstance() && Instance()->Table(type).IsLoaded()) return Instance()->GetNextMissionId(type, id);
    // No id follows the largest one, and -1 stays the end of the track.
    if (id < 0 || id == INT32_MAX) return -1;
    return id + 1;
}

// `point` is used by the cumulative score text alone. Cumulative combos and perfects have no text
// and fall to the default, so callers must handle none.
std::optional<std::string> MissionManager::GetMissionText(const Mission& mission, int32_t point) {
    using Orvix::Table::TextTable;
    switch (mission.m_condition) {
        case Condition::Score: return TextTable::FormattedLocalize("mission_score", mission.m_goalPoints);
        case Condition::Perfect: return TextTable::FormattedLocalize("mission_perfect", mission.m_goalPoints);
        case Condition::Combo: return TextTable::FormattedLocalize("mission_combo", mission.m_goalPoints);
        case Condition::CumulativeScore:
            return TextTable::FormattedLocalize("mission_cumulative_score", point, mission.m_goalPoints);
        default: return std::nullopt;
    }
}

void MissionManager::UnlockWithRewardedVideo(MissionType type, RewardedVideo::Done done) {
    const Mission* waiting = CurrentMission(type);
    // With nothing to unlock no video is shown, and `done` hears false before this call returns.
    // `done` may be empty, so it is tested before each use.
    if (!waiting) {
        if (done) done(false);
        return;
    }
    // The id is copied because the pointer could be stale by the time the callback runs.
    const int32_t id = waiting->m_id;
    RewardedVideo::Show([type, id, done = std::move(done)](bool rewarded) {
        // The video plays for a while; look the mission up again rather than trust the old one.
        const Mission* mission = rewarded ? CurrentMission(type) : nullptr;
        // If the track moved from mission 4 to 5 during the video, 5 is not unlocked in its place
        // and `done` gets false, although the video was watched.
        const bool unlock = mission && mission->m_id == id;
        // Player::Instance() needs no test here: CurrentMission gives a mission only when there is
        // a player.
        if (unlock) Player::Instance()->UnlockMission(type, *mission);
        if (done) done(unlock);
    });
}

}  // namespace Tavrin
