// The one reader of every file the game reads: regular files only, never blocking, never past
// the caller's limit, each refusal with its reason.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/services/AtomicFile.h"
#include "tests/framework/TempDir.h"

namespace {

using Platform::FileRead;
using Platform::ReadStatus;
using TestSupport::TempDir;

// One kind of path that has to be refused, with the status and the reason expected for it. The
// reason is searched for inside the whole message, so the words around it are free to change.
struct HostileCase {
    // Becomes part of the test's name, where GoogleTest wants only letters, digits and
    // underscores.
    const char* name;
    // Makes what stands at the path; returns false when this machine cannot make it.
    std::function<bool(const TempDir&, const std::string& path)> make;
    ReadStatus status;
    const char* reason;
};

// Found by GoogleTest through the argument's namespace, so that a failure prints the case's name
// and not the bytes of the struct.
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class HostileFile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileFile, IsRefusedAtOnceWithItsReason) {
    TempDir dir;
    const std::string path = dir.File("player.dat");
    // A case that cannot be set up is skipped and not failed, because it says nothing about the
    // reader.
    if (!GetParam().make(dir, path)) GTEST_SKIP() << "cannot make " << GetParam().name << " here";
    // A steady clock, so that a change of the system time during the read cannot distort the
    // measurement.
    const auto start = std::chrono::steady_clock::now();
    // The "OneBytePastTheLimit" case is built around this limit of 4096; change the two together.
    const FileRead file = Platform::ReadWholeFile(path, 4096);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(file.status, GetParam().status);
    EXPECT_FALSE(file.Ok());
    EXPECT_TRUE(file.bytes.empty()) << "nothing of a refused file is handed on";
    EXPECT_NE(file.reason.find(GetParam().reason), std::string::npos) << file.reason;
    EXPECT_NE(file.reason.find(path), std::string::npos) << "the reason names the file: " << file.reason;
    // Not a speed target: a FIFO or /dev/zero read without the guard never returns at all.
    EXPECT_LT(elapsed, std::chrono::seconds(5));
}

// Two of these would not end if they were simply read: opening a FIFO waits for a writer, and
// /dev/zero has no end. What counts is the thing the path leads to, so the link to /dev/zero is
// reported as a character device and not as a link.
INSTANTIATE_TEST_SUITE_P(
    Kinds, HostileFile,
    ::testing::Values(
        HostileCase{"Fifo", [](const TempDir&, const std::string& p) { return ::mkfifo(p.c_str(), 0600) == 0; },
                    ReadStatus::NotRegular, "is a FIFO, not a regular file"},
        HostileCase{"SymlinkToDevZero",
                    [](const TempDir&, const std::string& p) { return ::symlink("/dev/zero", p.c_str()) == 0; },
                    ReadStatus::NotRegular, "is a character device, not a regular file"},
        HostileCase{"SymlinkLoop",
                    [](const TempDir& d, const std::string& p) {
                        // Each link names the other, so following them never arrives at a file.
                        // The first can be made before its target exists, because symlink does not
                        // check the target.
                        return ::symlink(d.File("b").c_str(), p.c_str()) == 0 && ::symlink(p.c_str(), d.File("b").c_str()) == 0;
                    },
                    ReadStatus::NotRegular, "is a symlink loop"},
        HostileCase{"Directory", [](const TempDir&, const std::string& p) { return std::filesystem::create_directory(p); },
                    ReadStatus::NotRegular, "is a directory, not a regular file"},
        HostileCase{"OneBytePastTheLimit",
                    [](const TempDir& d, const std::string&) {
                        // Written by name and not through the path argument; it is the same
                        // player.dat that the test body opens.
                        d.Write("player.dat", std::string(4097, 'x'));
                        return true;
                    },
                    ReadStatus::TooLarge, "is 4097 bytes, more than the 4096 bytes"},
        HostileCase{"Unreadable",
                    [](const TempDir& d, const std::string& p) {
                        d.Write("player.dat", "x");
                        // root reads whatever the mode says, so the case means nothing there.
                        return ::chmod(p.c_str(), 0) == 0 && ::geteuid() != 0;
                    },
                    ReadStatus::Unreadable, "Permission denied"}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

// The limit is inclusive: 4096 bytes pass here, while 4097 are refused above. An empty file is a
// success without bytes, so a caller must look at the status, not at the bytes, to tell it from a
// failure.
TEST(BoundedRead, AFileOfExactlyTheLimitAndAnEmptyOneAreRead) {
    TempDir dir;
    dir.Write("full", std::string(4096, 'a'));
    dir.Write("empty", "");
    const FileRead full = Platform::ReadWholeFile(dir.File("full"), 4096);
    ASSERT_TRUE(full.Ok()) << full.reason;
    EXPECT_EQ(full.bytes, std::string(4096, 'a'));
    EXPECT_TRUE(full.reason.empty());
    const FileRead empty = Platform::ReadWholeFile(dir.File("empty"), 4096);
    EXPECT_TRUE(empty.Ok());
    EXPECT_TRUE(empty.bytes.empty());
}

TEST(BoundedRead, ASymlinkToARegularFileIsFollowed) {
    TempDir dir;
    dir.Write("target", "bytes");
    ASSERT_EQ(::symlink(dir.File("target").c_str(), dir.File("link").c_str()), 0);
    // The bytes come from the link's target; a link is refused only for what it leads to.
    const FileRead file = Platform::ReadWholeFile(dir.File("link"), 100);
    ASSERT_TRUE(file.Ok()) << file.reason;
    EXPECT_EQ(file.bytes, "bytes");
}

TEST(BoundedRead, NothingThereIsMissingNotRefused) {
    TempDir dir;
    ASSERT_EQ(::symlink(dir.File("gone").c_str(), dir.File("dangling").c_str()), 0);
    dir.Write("file", "x");
    // Three ways of not being there: no entry at all, a link to nothing, and a path that goes
    // through a regular file as if it were a directory. POSIX reports the last as ENOTDIR and not
    // ENOENT, yet it has to count as missing too.
    for (const std::string& path : {dir.File("absent"), dir.File("dangling"), dir.File("file") + "/below"}) {
        const FileRead file = Platform::ReadWholeFile(path, 100);
        EXPECT_EQ(file.status, ReadStatus::Missing) << path << ": " << file.reason;
        // Missing is neither Ok nor Refused, so a caller can tell an absent file from a rejected
        // one.
        EXPECT_FALSE(file.Refused());
    }
}

TEST(BoundedRead, BinaryBytesComeBackWhole) {
    TempDir dir;
    std::string bytes;
    // 31 is odd, so the pattern runs through all 256 byte values, zero included, before it
    // repeats. 70000 bytes are more than 64 KiB, so a reader working in pieces of up to that size
    // has to join several.
    for (int i = 0; i < 70000; ++i) bytes += static_cast<char>(i * 31 % 256);
    dir.Write("blob", bytes);
    // The limit is exactly the file's size, so this also covers the inclusive bound for a larger
    // file.
    const FileRead file = Platform::ReadWholeFile(dir.File("blob"), bytes.size());
    ASSERT_TRUE(file.Ok()) << file.reason;
    EXPECT_EQ(file.bytes, bytes);
}

}  // namespace
