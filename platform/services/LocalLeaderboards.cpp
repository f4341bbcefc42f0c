/*
 * Keeps leaderboards in memory and mirrors them to one JSON file, read in the constructor and
 * rewritten whenever Report accepts a score. Each board is sorted best first, holds a player's
 * score of a given value once and has at most MAX_ENTRIES entries; Normalize sets this up after
 * parsing, Report preserves it, and Rank relies on the order. Report applies the limits that Parse
 * checks, so that what is saved can be loaded again.
 */
#include "platform/services/LocalLeaderboards.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/Debug.h"
#include "platform/runtime/JsonRead.h"
#include "platform/services/AtomicFile.h"

namespace Platform {
namespace {
using Json = nlohmann::json;
constexpr int FORMAT_VERSION = 1;
constexpr int64_t LATEST_TIME = 253402300799;  // 9999-12-31 23:59:59

// The order of a board: higher score first, then the earlier time, then the name. Sorting and
// inserting must both use it, or the binary search in Report would look in the wrong place.
bool Before(const LeaderboardEntry& a, const LeaderboardEntry& b) {
    if (a.score != b.score) return a.score > b.score;
    if (a.time != b.time) return a.time < b.time;
    return a.name < b.name;
}

// An integer within [low, high]; floats, huge numbers and other types are refused.
bool ReadInteger(const Json& value, int64_t low, int64_t high, int64_t& out) {
    // The library counts unsigned numbers as integers too, so they must be tested first: a value
    // above the int64_t maximum would otherwise turn negative in the conversion.
    if (value.is_number_unsigned()) {
        const uint64_t v = value.get<uint64_t>();
        if (v > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
        out = static_cast<int64_t>(v);
    } else if (value.is_number_integer()) {
        out = value.get<int64_t>();
    } else {
        return false;
    }
    return out >= low && out <= high;
}

bool ValidName(const std::string& name) { return !name.empty() && name.size() <= LocalLeaderboards::MAX_NAME_BYTES; }

// Sorted best first, one entry per player and score, the earliest kept.
void Normalize(std::vector<LeaderboardEntry>& entries) {
    std::sort(entries.begin(), entries.end(), Before);
    auto same = [](const LeaderboardEntry& a, const LeaderboardEntry& b) { return a.name == b.name && a.score == b.score; };
    std::vector<LeaderboardEntry> kept;
    kept.reserve(entries.size());
    for (LeaderboardEntry& e : entries) {
        // Equal pairs need not be neighbours: with one score, A at time 1, B at 2 and A at 3 sort
        // in that order. So each entry is compared with all those kept, and A at 3 is dropped. As
        // earlier times sort first, the earliest survives.
        if (std::none_of(kept.begin(), kept.end(), [&](const LeaderboardEntry& k) { return same(k, e); })) kept.push_back(std::move(e));
    }
    if (kept.size() > LocalLeaderboards::MAX_ENTRIES) kept.resize(LocalLeaderboards::MAX_ENTRIES);
    entries = std::move(kept);
}
}  // namespace

LocalLeaderboards::LocalLeaderboards(std::string path) : m_path(std::move(path)) { Load(); }

std::string LocalLeaderboards::Serialize(const std::map<std::string, std::vector<LeaderboardEntry>>& boards) {
    Json root = Json::object();
    root["version"] = FORMAT_VERSION;
    Json& out = root["boards"] = Json::object();
    for (const auto& [id, entries] : boards) {
        Json list = Json::array();
        for (const LeaderboardEntry& e : entries) list.push_back({{"name", e.name}, {"score", e.score}, {"time", e.time}});
        out[id] = std::move(list);
    }
    // Names are checked UTF-8 on the way in; replacing keeps a write from ever throwing.
    return root.dump(1, '\t', false, Json::error_handler_t::replace) + "\n";
}

// Each failure sets `error` and returns false through the comma operator. `boards` may then hold
// the boards read so far, so the caller must discard it, as Load does.
bool LocalLeaderboards::Parse(std::string_view text, std::map<std::string, std::vector<LeaderboardEntry>>& boards, std::string& error) {
    boards.clear();
    const Json root = ParseJson(text).value_or(Json(Json::value_t::discarded));
    if (root.is_discarded()) return error = "not JSON (or not UTF-8)", false;
    if (!root.is_object() || !root.contains("boards") || !root["boards"].is_object()) return error = "no boards", false;
    int64_t version = 0;
    // With FORMAT_VERSION at 1 the accepted range is just 1; a file of a higher version is refused
    // rather than half understood.
    if (!root.contains("version") || !ReadInteger(root["version"], 1, FORMAT_VERSION, version)) return error = "unknown version", false;
    const Json& list = root["boards"];
    if (list.size() > MAX_BOARDS) return error = "more than " + std::to_string(MAX_BOARDS) + " boards", false;
    for (const auto& [id, entries] : list.items()) {
        if (id.empty() || id.size() > MAX_NAME_BYTES) return error = "a board id is empty or too long", false;
        if (!entries.is_array()) return error = "board '" + id + "' is not a list", false;
        if (entries.size() > MAX_ENTRIES) return error = "board '" + id + "' has more than " + std::to_string(MAX_ENTRIES) + " entries", false;
        std::vector<LeaderboardEntry>& into = boards[id];
        for (const Json& item : entries) {
            LeaderboardEntry e;
            if (!item.is_object() || !item.contains("name") || !item["name"].is_string() || !item.contains("score") ||
                !item.contains("time")) {
                return error = "board '" + id + "' has an entry without name, score and time", false;
            }
            e.name = item["name"].get<std::string>();
            if (!ValidName(e.name)) return error = "board '" + id + "' has an empty or overlong name", false;
            if (!ReadInteger(item["score"], 1, std::numeric_limits<int64_t>::max(), e.score)) {
                return error = "board '" + id + "' has a score that is not a whole number from 1 up", false;
            }
            if (!ReadInteger(item["time"], 0, LATEST_TIME, e.time)) return error = "board '" + id + "' has an impossible date", false;
            into.push_back(std::move(e));
        }
        // The file may have been edited by hand, so neither its order nor the absence of
        // duplicates is taken for granted.
        Normalize(into);
    }
    return true;
}

void LocalLeaderboards::Load() {
    m_boards.clear();
    const FileRead file = ReadWholeFile(m_path, MAX_FILE_BYTES);
    // No file is the normal first start: the boards stay empty, without a warning.
    if (file.status == ReadStatus::Missing) return;
    // Holds the read error if the file could not be read; Parse replaces it when the content is at
    // fault.
    std::string error = file.reason;
    if (file.Ok() && Parse(file.bytes, m_boards, error)) return;
    m_boards.clear();
    std::string keepError;
    const std::optional<std::string> kept = KeepAside(m_path, &keepError);
    Debug::LogWarning("Leaderboards file " + m_path + " is unusable (" + error + "); " +
                      (kept ? "kept as " + *kept + " and started afresh" : "could not keep it aside (" + keepError + "); starting afresh"));
    // A fresh file is written only once the old one has been kept; otherwise loading leaves the
    // unusable file untouched.
    if (kept) Save();
}

bool LocalLeaderboards::Save() {
    std::string error;
    if (WriteFileAtomically(m_path, Serialize(m_boards), &error)) return true;
    Debug::LogError("Leaderboards could not be saved to " + m_path + ": " + error);
    return false;
}

// Returns whether the score entered the board. False covers invalid input, a repeated score of the
// same player, a new board beyond MAX_BOARDS and a score too low for a full board; none of these
// writes the file.
bool LocalLeaderboards::Report(const std::string& boardId, const std::string& name, int64_t score, int64_t time) {
    if (boardId.empty() || boardId.size() > MAX_NAME_BYTES || score < 1 || !ValidName(name)) return false;
    auto board = m_boards.find(boardId);
    if (board == m_boards.end()) {
        if (m_boards.size() >= MAX_BOARDS) return false;
        board = m_boards.emplace(boardId, std::vector<LeaderboardEntry>{}).first;
    }
    std::vector<LeaderboardEntry>& entries = board->second;
    // Checked before the time is looked at, so reporting a score again keeps its first date.
    for (const LeaderboardEntry& e : entries) {
        if (e.name == name && e.score == score) return false;
    }
    // The time is forced into the range Parse accepts, or one odd clock reading would make the
    // whole file unusable at the next start; -5 is stored as 0.
    LeaderboardEntry entry{name, score, std::clamp<int64_t>(time, 0, LATEST_TIME)};
    // Finds the first entry that ranks below the new one. With scores 900, 700 and 500, a later
    // 700 goes in at index 2, behind the earlier 700.
    auto at = std::upper_bound(entries.begin(), entries.end(), entry, Before);
    if (at == entries.end() && entries.size() >= MAX_ENTRIES) return false;
    entries.insert(at, std::move(entry));
    // A full board is one entry over the limit after the insertion, and the last, lowest one makes
    // way.
    if (entries.size() > MAX_ENTRIES) entries.pop_back();
    Save();
    return true;
}

const std::vector<LeaderboardEntry>& LocalLeaderboards::Entries(const std::string& boardId) const {
    // Gives an unknown board an empty list that lives as long as the program, so a reference can
    // be returned without creating the board.
    static const std::vector<LeaderboardEntry> s_none;
    auto board = m_boards.find(boardId);
    return board == m_boards.end() ? s_none : board->second;
}

int LocalLeaderboards::Rank(const std::string& boardId, const std::string& name) const {
    const std::vector<LeaderboardEntry>& entries = Entries(boardId);
    // The first match is the player's best, as the list is sorted. Places count entries, not
    // players: with A 900, A 800 and B 700, B ranks 3. A player not on the board gets 0.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].name == name) return static_cast<int>(i) + 1;
    }
    return 0;
}

}  // namespace Platform
