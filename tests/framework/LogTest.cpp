/*
 * Pins down the logger's line format, its severities and its threshold. The format is checked by
 * calling FormatLine directly; the other tests mostly write through the level functions and read
 * what a sink on the platform log received. LogCapture sets a fixed clock and the Trace level when
 * it is created and puts the level back when it dies, so a test that wants another clock or
 * threshold must set it after creating the capture.
 */
#include <gtest/gtest.h>

#include <regex>

#include "framework/core/Log.h"
#include "tests/framework/LogCapture.h"

using Orvix::Log;
using Platform::Debug::Severity;
using TestSupport::LogCapture;

namespace {

struct FormatCase {
    Log::Level level;
    int minute, second, millisecond;
    const char* message;
    const char* expected;
};

TEST(LogFormat, HeaderHasUnpaddedMinuteSecondMillisecondAndTheLevelName) {
    // Numbers are written without padding, so 0, 0 and 5 give 0:0:5. An empty message still leaves
    // the space after the closing bracket.
    const FormatCase cases[] = {
        {Log::Level::Trace, 7, 5, 42, "GAME START!!!", "[TASLEN] [7:5:42 - TRACE] GAME START!!!"},
        {Log::Level::Warn, 0, 0, 5, "x", "[TASLEN] [0:0:5 - WARN] x"},
        {Log::Level::Fatal, 59, 59, 999, "boom", "[TASLEN] [59:59:999 - FATAL] boom"},
        {Log::Level::Error, 10, 0, 100, "e", "[TASLEN] [10:0:100 - ERROR] e"},
        {Log::Level::Info, 1, 2, 0, "", "[TASLEN] [1:2:0 - INFO] "},
        // The logger substitutes nothing into the text.
        {Log::Level::Info, 3, 4, 7, "{0} {} %s", "[TASLEN] [3:4:7 - INFO] {0} {} %s"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(Log::FormatLine(c.level, c.minute, c.second, c.millisecond, c.message), c.expected);
    }
}

struct LevelCase {
    void (*write)(std::string_view);
    const char* name;
    Severity severity;
};

class LogLevels : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LogLevels, EachLevelReachesThePlatformLogAtItsSeverity) {
    LogCapture capture;
    GetParam().write("hello");
    // Stops the test here if nothing arrived, since the next lines index the first entry.
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].text, LogCapture::Line(GetParam().name, "hello"));
    EXPECT_EQ(capture.Lines()[0].severity, GetParam().severity);
}

// Five levels share three severities: Fatal and Error both arrive as Error, Info and Trace both as
// Info. Within such a pair only the name in the header tells the lines apart.
INSTANTIATE_TEST_SUITE_P(Levels, LogLevels, ::testing::Values(
    LevelCase{&Log::Fatal, "FATAL", Severity::Error},
    LevelCase{&Log::Error, "ERROR", Severity::Error},
    LevelCase{&Log::Warning, "WARN", Severity::Warning},
    LevelCase{&Log::Info, "INFO", Severity::Info},
    LevelCase{&Log::Trace, "TRACE", Severity::Info}));

TEST(LogThreshold, LinesAboveTheThresholdAreDropped) {
    struct Case {
        Log::Level threshold;
        size_t expectedLines;  // of the five levels written, Fatal first
    };
    const Case cases[] = {{Log::Level::Fatal, 1}, {Log::Level::Error, 2}, {Log::Level::Warn, 3},
                          {Log::Level::Info, 4}, {Log::Level::Trace, 5}};
    for (const Case& c : cases) {
        // A new capture for each threshold starts with no lines, and its destructor restores the
        // level before the next round.
        LogCapture capture;
        Log::SetLevel(c.threshold);
        Log::Fatal("f");
        Log::Error("e");
        Log::Warning("w");
        Log::Info("i");
        Log::Trace("t");
        ASSERT_EQ(capture.Lines().size(), c.expectedLines) << "threshold " << static_cast<int>(c.threshold);
        // Same order as the calls above, most severe first, so the lines that pass are a prefix of
        // these arrays. Threshold Warn expects 3 lines: FATAL, ERROR and WARN.
        const char* names[] = {"FATAL", "ERROR", "WARN", "INFO", "TRACE"};
        const char* texts[] = {"f", "e", "w", "i", "t"};
        for (size_t i = 0; i < c.expectedLines; ++i) EXPECT_EQ(capture.Lines()[i].text, LogCapture::Line(names[i], texts[i]));
    }
}

TEST(LogClock, AWarningFiveMillisecondsPastTheHour) {
    LogCapture capture;
    Log::SetClock([] { return Log::WallClock{0, 0, 5}; });
    Log::Warning("x");
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].text, "[TASLEN] [0:0:5 - WARN] x");
    EXPECT_EQ(capture.Lines()[0].severity, Severity::Warning);
}

TEST(LogThreshold, StartsAtTraceSoEverythingIsLogged) {
    // No test changes the level without restoring it, so the process still has its initial one.
    EXPECT_EQ(Log::GetLevel(), Log::Level::Trace);
}

TEST(LogClock, TheLocalClockFillsTheHeaderWithinItsRanges) {
    // Works without LogCapture, which would replace the local clock under test with a fixed one.
    Platform::Debug::SetStderrEnabled(false);
    std::vector<std::string> lines;
    const int sink = Platform::Debug::AddSink([&](Severity, std::string_view text) { lines.emplace_back(text); });
    Log::Warning("x");
    // The sink writes to a local vector, so it is removed before the first ASSERT, which could
    // return early and leave it registered.
    Platform::Debug::RemoveSink(sink);
    Platform::Debug::SetStderrEnabled(true);
    ASSERT_EQ(lines.size(), 1u);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[0], m, std::regex(R"(\[TASLEN\] \[(\d{1,2}):(\d{1,2}):(\d{1,3}) - WARN\] x)"))) << lines[0];
    // The pattern admits up to 99 here and only digits, so just the upper limits remain to be
    // checked.
    EXPECT_LT(std::stoi(m[1]), 60);
    EXPECT_LT(std::stoi(m[2]), 60);
    EXPECT_LT(std::stoi(m[3]), 1000);
    // No leading zeros: a one-digit value is written as one digit.
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(m[i].length() == 1 || m[i].str()[0] != '0') << lines[0];
}

}  // namespace
