// The leaderboards kept on this computer: ordering, ties, the cap, the file across runs, and
// damaged, hostile or cut-short files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/services/AtomicFile.h"
#include "platform/services/LocalLeaderboards.h"
#include "tests/framework/LogCapture.h"
#include "tests/framework/TempDir.h"

namespace {

using Platform::LeaderboardEntry;
using Platform::LocalLeaderboards;

// Reports scores to boards kept in a temporary directory and reads them back, in the same object
// or in a second one opened on the same path, which stands for the next run. Other tests plant a
// file first and check whether it is taken over or set aside, using the captured log to tell a
// quiet start from a complaint. The last one kills a writing process to show that the file on disk
// stays whole.
class LocalLeaderboardsTest : public ::testing::Test {
protected:
    std::string File() const { return dir.File(LocalLeaderboards::FILE_NAME); }
    // Reduces a board to its scores in rank order, for tests where names and times do not matter.
    std::vector<int64_t> Scores(const LocalLeaderboards& boards, const std::string& id) const {
        std::vector<int64_t> out;
        for (const LeaderboardEntry& e : boards.Entries(id)) out.push_back(e.score);
        return out;
    }

    TestSupport::TempDir dir;
    TestSupport::LogCapture log;
};

TEST_F(LocalLeaderboardsTest, HigherScoresRankFirstAndAmongEqualOnesTheEarliest) {
    LocalLeaderboards boards(File());
    EXPECT_TRUE(boards.Report("Score", "ana", 20, 1000));
    EXPECT_TRUE(boards.Report("Score", "ben", 35, 1001));
    EXPECT_TRUE(boards.Report("Score", "cid", 20, 999));   // same score, earlier: above ana
    EXPECT_TRUE(boards.Report("Score", "dan", 20, 1000));  // same score and moment: by name, after ana
    EXPECT_TRUE(boards.Report("Score", "ana", 40, 2000));
    // The later time makes no difference: ana already has a 20 from time 1000, so the report
    // returns false and the board stays as it was.
    EXPECT_FALSE(boards.Report("Score", "ana", 20, 3000)) << "a score a player holds is not entered twice";
    const std::vector<LeaderboardEntry> expected = {
        {"ana", 40, 2000}, {"ben", 35, 1001}, {"cid", 20, 999}, {"ana", 20, 1000}, {"dan", 20, 1000}};
    EXPECT_EQ(boards.Entries("Score"), expected);
    // ana holds places 1 and 4; the rank is that of the best entry. For a player or a board that
    // is not there it is 0, so real ranks start at 1.
    EXPECT_EQ(boards.Rank("Score", "ana"), 1);
    EXPECT_EQ(boards.Rank("Score", "cid"), 3);
    EXPECT_EQ(boards.Rank("Score", "eve"), 0);
    EXPECT_EQ(boards.Rank("Perfect", "ana"), 0);
    EXPECT_TRUE(boards.Entries("Perfect").empty());
}

TEST_F(LocalLeaderboardsTest, ABoardKeepsItsBestHundredAndRefusesWhatWouldNotMakeIt) {
    LocalLeaderboards boards(File());
    // The time equals the score, so after the loop the board holds 150 down to 51, and its last
    // entry was made at time 51.
    for (int64_t score = 1; score <= 150; ++score) boards.Report("CumulativeScore", "ana", score, score);
    std::vector<int64_t> expected;
    for (int64_t score = 150; score > 50; --score) expected.push_back(score);
    EXPECT_EQ(Scores(boards, "CumulativeScore"), expected);
    // The last place holds 51 by now, so a 50 is refused even with the earliest time.
    EXPECT_FALSE(boards.Report("CumulativeScore", "ben", 50, 0)) << "equal to the last, and later: does not make it";
    // Ties with ana's 51 from time 51, but time 0 is earlier. ben takes index 99, ana's entry
    // drops out, and the size stays at 100.
    EXPECT_TRUE(boards.Report("CumulativeScore", "ben", 51, 0)) << "equal to the last, but earlier: pushes it out";
    EXPECT_EQ(boards.Entries("CumulativeScore").size(), 100u);
    EXPECT_EQ(boards.Entries("CumulativeScore")[99], (LeaderboardEntry{"ben", 51, 0}));
    EXPECT_FALSE(boards.Report("CumulativeScore", "ben", 0, 5));
    EXPECT_FALSE(boards.Report("CumulativeScore", "ben", -3, 5));
    // The score of 5 would be acceptable; it is the empty board id, and in the next line the empty
    // name, that is refused.
    EXPECT_FALSE(boards.Report("", "ben", 5, 5));
    EXPECT_FALSE(boards.Report("Score", "", 5, 5));
}

TEST_F(LocalLeaderboardsTest, TheBoardsAreTheSameInTheNextRun) {
    {
        // The inner block ends this object before the second one opens the file, so nothing can be
        // passed on except through the disk.
        LocalLeaderboards boards(File());
        boards.Report("Score", "ana", 12, 1700000000);
        boards.Report("Perfect", "ana", 3, 1700000001);
        boards.Report("Perfect", "\xec\x9a\xb0\xec\xa7\x84", 9, 1700000002);  // a Korean name
    }
    LocalLeaderboards again(File());
    EXPECT_EQ(again.Entries("Score"), (std::vector<LeaderboardEntry>{{"ana", 12, 1700000000}}));
    EXPECT_EQ(again.Rank("Perfect", "\xec\x9a\xb0\xec\xa7\x84"), 1);
    EXPECT_EQ(again.Rank("Perfect", "ana"), 2);
    // A sound file must load without any log line; the tests for damaged files rely on that
    // difference.
    EXPECT_TRUE(log.Lines().empty());
}

// Builds the inside of a JSON list with names a0, a1 and so on, all at time 1. The score is pasted
// in as raw text, so a caller can pass digits of any length. Entries(2) gives two objects with
// score 7, joined by one comma.
std::string Entries(int count, const std::string& score = "7") {
    std::string out;
    for (int i = 0; i < count; ++i) out += std::string(i ? "," : "") + "{\"name\":\"a" + std::to_string(i) + "\",\"score\":" + score + ",\"time\":1}";
    return out;
}
// Wraps entries into an otherwise valid file of version 1 with the single board "Score", so that
// in a bad case only the entries are at fault.
std::string Board(const std::string& entries) { return "{\"version\":1,\"boards\":{\"Score\":[" + entries + "]}}"; }

TEST_F(LocalLeaderboardsTest, AnUnusableFileIsKeptAsideWithAWarningAndReplaced) {
    struct Case {
        const char* name;
        std::string text;
    };
    // Some texts fail as JSON, others parse and break one rule. 18446744073709551615 is 2^64 - 1,
    // which fits an unsigned 64-bit number but not the signed score. The 65-letter name and the
    // 101 entries are each one past the limit. The 100000 nested brackets could exhaust the stack
    // of a parser that recurses without a bound.
    const std::vector<Case> cases = {
        {"not JSON", "{\"version\":1,\"boards\":{"},
        {"empty", ""},
        {"a list at the top", "[1,2,3]"},
        {"an unknown version", "{\"version\":7,\"boards\":{}}"},
        {"a huge score", Board("{\"name\":\"a\",\"score\":99999999999999999999999,\"time\":1}")},
        {"a score past 64 bits", Board("{\"name\":\"a\",\"score\":18446744073709551615,\"time\":1}")},
        {"a fractional score", Board("{\"name\":\"a\",\"score\":1.5,\"time\":1}")},
        {"a score in words", Board("{\"name\":\"a\",\"score\":\"12\",\"time\":1}")},
        {"a zero score", Board("{\"name\":\"a\",\"score\":0,\"time\":1}")},
        {"a date after the year 9999", Board("{\"name\":\"a\",\"score\":3,\"time\":999999999999999}")},
        {"a name that is not UTF-8", Board("{\"name\":\"a\xff\xfe\",\"score\":3,\"time\":1}")},
        {"a lone surrogate", Board("{\"name\":\"\\udc00\",\"score\":3,\"time\":1}")},
        {"an overlong name", Board("{\"name\":\"" + std::string(65, 'x') + "\",\"score\":3,\"time\":1}")},
        {"an entry without a time", Board("{\"name\":\"a\",\"score\":3}")},
        {"101 entries", Board(Entries(101))},
        {"a million entries", Board(Entries(1000000))},
        {"deep nesting", std::string(100000, '[') + std::string(100000, ']')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Also removes the ".bad" copy of the previous case, so the comparison below sees only
        // this one.
        std::filesystem::remove_all(dir.Path());
        std::filesystem::create_directories(dir.Path());
        ASSERT_TRUE(Platform::WriteFileAtomically(File(), c.text));
        log.Clear();
        // Opening is enough: the constructor or the first read must set the bad file aside and
        // leave an empty board.
        LocalLeaderboards boards(File());
        EXPECT_TRUE(boards.Entries("Score").empty());
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].severity, Platform::Debug::Severity::Warning);
        EXPECT_NE(log.Lines()[0].text.find("kept as"), std::string::npos) << log.Lines()[0].text;
        EXPECT_EQ(dir.Read(std::string(LocalLeaderboards::FILE_NAME) + ".bad"), c.text) << "the player's file is kept as it was";
        // Replaced by a file the next run reads without a word.
        log.Clear();
        // Opened with no report made in between, so the replacement must already be in place or
        // the log would not stay empty.
        LocalLeaderboards next(File());
        EXPECT_TRUE(log.Lines().empty());
        EXPECT_TRUE(next.Report("Score", "ana", 3, 1));
    }
}

TEST_F(LocalLeaderboardsTest, ACorrectBoardWithTheMostEntriesIsRead) {
    // Both limits at once: 100 entries, each with the largest signed 64-bit score. All tie on
    // score and time, and the file lists them by number (a2 before a10), not in the text order of
    // the names. It is still accepted without a warning.
    ASSERT_TRUE(Platform::WriteFileAtomically(File(), Board(Entries(100, "9223372036854775807"))));
    LocalLeaderboards boards(File());
    EXPECT_EQ(boards.Entries("Score").size(), 100u);
    EXPECT_EQ(boards.Entries("Score")[0].score, INT64_MAX);
    EXPECT_TRUE(log.Lines().empty());
}

// A child process reports rising scores as fast as it can and is killed at some moment; the
// file must then be the one before or the one after some report, never anything in between.
TEST_F(LocalLeaderboardsTest, AProcessKilledDuringReportsLeavesACompleteFile) {
    int killedAfterReports = 0;
    // The wait before the kill differs by trial, from 20 to under 80 milliseconds: trial 1 waits
    // 27919 microseconds, trial 8 waits 20000 + 63352 % 60000 = 23352. This spreads the kills over
    // different moments of a write.
    for (int trial = 0; trial < 12; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        std::filesystem::remove_all(dir.Path());
        std::filesystem::create_directories(dir.Path());
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            LocalLeaderboards boards(File());
            // The loop has no exit, so the child never returns into the test framework or runs the
            // destructor that belongs to the parent's directory.
            for (int64_t score = 1;; ++score) boards.Report("Score", "ana", score, score);
        }
        ::usleep(static_cast<useconds_t>(20000 + trial * 7919 % 60000));
        ::kill(child, SIGKILL);
        // Waiting here means the writer is gone before the file is examined. The status then
        // confirms that it died from a signal and did not end by itself.
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        // A kill in the middle of a write can leave a temporary file behind; it is cleared before
        // the board is opened.
        Platform::RemoveStrayTemporaries(dir.Path());
        log.Clear();
        LocalLeaderboards boards(File());
        EXPECT_TRUE(log.Lines().empty()) << (log.Lines().empty() ? "" : log.Lines()[0].text);
        EXPECT_FALSE(dir.Exists(std::string(LocalLeaderboards::FILE_NAME) + ".bad"));
        // What is there is the state after report N: N down to N - 99, best first.
        const std::vector<LeaderboardEntry>& entries = boards.Entries("Score");
        for (size_t i = 1; i < entries.size(); ++i) ASSERT_EQ(entries[i].score, entries[0].score - static_cast<int64_t>(i));
        // An empty board is allowed, since the kill may come before the first report is on disk.
        if (!entries.empty()) {
            // After report N there are N entries up to the cap: 37 for N = 37, and 100 for N =
            // 250, running from 250 down to 151.
            EXPECT_EQ(entries.size(), std::min<size_t>(100, entries[0].score));
            ++killedAfterReports;
        }
    }
    // Without this the test would also pass if every child died too early. At least 7 of the 12
    // trials must have found entries.
    EXPECT_GT(killedAfterReports, 6) << "most kills should land after some reports were written";
}

}  // namespace
