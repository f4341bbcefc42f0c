/*
 * Checks the log file writer, first as a plain object and then installed as a receiver of the
 * platform log. Written files are read back whole and compared byte for byte, which fixes the line
 * format, appending and rotation. The last test covers paths that cannot be opened, where logging
 * must carry on without the file.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/core/Log.h"
#include "platform/services/PlatformLogFile.h"
#include "tests/framework/LogCapture.h"
#include "tests/framework/TempDir.h"

using Platform::PlatformLogFile;
using Platform::Debug::Severity;
using TestSupport::LogCapture;
using TestSupport::TempDir;

namespace {

TEST(PlatformLogFileTest, LinesCarryTheirSeverityLetter) {
    TempDir dir;
    {
        PlatformLogFile file(dir.File("log"));
        ASSERT_TRUE(file.IsOpen());
        file.Write(Severity::Error, "e");
        file.Write(Severity::Warning, "w");
        file.Write(Severity::Info, "i");
        // An empty message still produces a line with its letter and the space after it.
        file.Write(Severity::Info, "");
    }
    EXPECT_EQ(dir.Read("log"), "E e\nW w\nI i\nI \n");
}

TEST(PlatformLogFileTest, AppendsToWhatAnEarlierRunWrote) {
    TempDir dir;
    // The temporary is destroyed at the end of the statement, which closes the file before the
    // next line opens it again.
    PlatformLogFile(dir.File("log")).Write(Severity::Info, "first run");
    PlatformLogFile(dir.File("log")).Write(Severity::Info, "second run");
    EXPECT_EQ(dir.Read("log"), "I first run\nI second run\n");
}

TEST(PlatformLogFileTest, RotatesBeforePassingItsLimit) {
    TempDir dir;
    constexpr size_t LIMIT = 64;
    // Stays open while the files are read below, so a line has to reach the disk as soon as it is
    // written.
    PlatformLogFile file(dir.File("log"), LIMIT);
    // Each line is "I line-NN\n", 10 bytes: six fit, the seventh starts a new file.
    for (int i = 10; i < 24; ++i) file.Write(Severity::Info, "line-" + std::to_string(i));
    const std::string current = dir.Read("log");
    const std::string rotated = dir.Read("log.1");
    // Fourteen lines make three files: 10 to 15, 16 to 21, then 22 and 23. Only one rotated file
    // is kept, so the first six lines are gone.
    EXPECT_EQ(rotated, "I line-16\nI line-17\nI line-18\nI line-19\nI line-20\nI line-21\n");
    EXPECT_EQ(current, "I line-22\nI line-23\n");
    EXPECT_LE(rotated.size(), LIMIT);
    // A line longer than the limit still gets written, alone in its file.
    const std::string big(100, 'x');
    // With its letter, space and line break this takes 103 bytes. The 20 bytes already in the file
    // are rotated out first, so the long line starts an empty one.
    file.Write(Severity::Error, big);
    EXPECT_EQ(dir.Read("log"), "E " + big + "\n");
    EXPECT_EQ(dir.Read("log.1"), current);
}

TEST(PlatformLogFileTest, InstalledFileReceivesThePlatformLog) {
    TempDir dir;
    LogCapture capture;  // silences standard error and fixes the logger's clock
    ASSERT_TRUE(PlatformLogFile::Install(dir.Path()));
    ASSERT_NE(PlatformLogFile::Installed(), nullptr);
    EXPECT_EQ(PlatformLogFile::Installed()->Path(), dir.File("tavrin.log"));
    Orvix::Log::Error("broken");
    Orvix::Log::Warning("careful");
    // Reaches the file as it is, while the two lines before it also carry the framework logger's
    // own prefix behind the severity letter.
    Platform::Debug::Log("engine line");
    PlatformLogFile::Uninstall();
    // Must not show up in the comparison below, which lists exactly three lines.
    Platform::Debug::Log("after uninstall");
    EXPECT_EQ(PlatformLogFile::Installed(), nullptr);
    EXPECT_EQ(dir.Read("tavrin.log"), "E " + LogCapture::Line("ERROR", "broken") + "\nW " + LogCapture::Line("WARN", "careful") +
                                          "\nI engine line\n");
}

TEST(PlatformLogFileTest, AFileThatCannotBeOpenedDropsLinesQuietly) {
    TempDir dir;
    LogCapture capture;
    // The parent folders do not exist and are not created.
    PlatformLogFile file(dir.File("no/such/dir/log"));
    EXPECT_FALSE(file.IsOpen());
    file.Write(Severity::Error, "lost");
    // Install() takes a directory. A failed attempt must leave nothing installed, and the line
    // logged next still reaches the other receivers.
    EXPECT_FALSE(PlatformLogFile::Install(dir.File("missing/")));
    EXPECT_EQ(PlatformLogFile::Installed(), nullptr);
    Platform::Debug::Log("still fine");
    EXPECT_TRUE(capture.Contains("still fine"));
}

}  // namespace
