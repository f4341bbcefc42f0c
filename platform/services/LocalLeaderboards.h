#pragma once
// The leaderboards of this computer, in one file the player owns ("leaderboards.json" in the
// data directory). Each board keeps its best 100 entries: a player's name, the score and when it
// was reached. A score a player already holds on a board is not entered twice (the earlier date
// stands); higher scores rank first, and among equal scores the one reached first.
//
// Every change is written at once through the atomic writer, so a process killed during a report
// leaves the old file or the new one. A file that cannot be read (damaged, hostile, too large)
// is kept aside with a warning and replaced by an empty store. Main thread only.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

struct LeaderboardEntry {
    std::string name;
    int64_t score = 0;
    int64_t time = 0;  // seconds since 1970 (UTC)
    bool operator==(const LeaderboardEntry&) const = default;
};

class LocalLeaderboards {
public:
    static constexpr const char* FILE_NAME = "leaderboards.json";
    static constexpr size_t MAX_ENTRIES = 100;
    static constexpr size_t MAX_BOARDS = 32;
    static constexpr size_t MAX_NAME_BYTES = 64;
    static constexpr size_t MAX_FILE_BYTES = 1 << 20;

    // Reads `path` (a missing file is an empty store).
    explicit LocalLeaderboards(std::string path);

    // Enters the score; false when it did not make the board or was already there. Scores below
    // 1 and empty board ids are refused.
    bool Report(const std::string& boardId, const std::string& name, int64_t score, int64_t time);
    // Best first; empty for a board never reported to.
    const std::vector<LeaderboardEntry>& Entries(const std::string& boardId) const;
    // 1-based rank of the best entry of `name` on the board, or 0 when it has none.
    int Rank(const std::string& boardId, const std::string& name) const;
    const std::string& Path() const { return m_path; }

    // The file's text for these boards, and back; Parse refuses anything it would not write.
    static std::string Serialize(const std::map<std::string, std::vector<LeaderboardEntry>>& boards);
    static bool Parse(std::string_view text, std::map<std::string, std::vector<LeaderboardEntry>>& boards, std::string& error);

private:
    void Load();
    bool Save();

    std::string m_path;
    std::map<std::string, std::vector<LeaderboardEntry>> m_boards;
};

}  // namespace Platform
