/*
 * Checks that a MappedFile exposes a file's exact bytes, refuses whatever is not a regular file
 * with something in it, and passes its contents on when moved. Both tests write their files into a
 * TempDir, open them by path and compare Data() and Size() with what was written.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>

#include "platform/core/MappedFile.h"
#include "tests/framework/TempDir.h"

using Platform::MappedFile;

namespace {

TEST(MappedFile, AFileReadsAsItsBytesAndOnlyRegularNonEmptyFilesOpen) {
    TestSupport::TempDir dir;
    // The explicit length of 10 keeps the embedded zero; without it the string would end after
    // "font".
    const std::string bytes("font\0data\xff", 10);
    std::ofstream(dir.File("face.ttf"), std::ios::binary) << bytes;
    std::ofstream(dir.File("empty.ttf"), std::ios::binary);

    const MappedFile file = MappedFile::Open(dir.File("face.ttf"));
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.Data()), file.Size()), bytes);

    for (const std::string& refused : {dir.File("missing.ttf"), dir.File("empty.ttf"), dir.Path(), std::string("/dev/null")}) {
        SCOPED_TRACE(refused);
        const MappedFile none = MappedFile::Open(refused);
        EXPECT_FALSE(none.IsOpen());
        EXPECT_EQ(none.Size(), 0u);
    }
}

TEST(MappedFile, AMoveHandsTheBytesOverAndLeavesTheSourceEmpty) {
    TestSupport::TempDir dir;
    std::ofstream(dir.File("a"), std::ios::binary) << "first";
    std::ofstream(dir.File("b"), std::ios::binary) << "second!";
    MappedFile a = MappedFile::Open(dir.File("a"));
    MappedFile b = MappedFile::Open(dir.File("b"));
    // b already holds a mapping of 7 bytes, so this covers assignment onto an open file, and a
    // size left over from "second!" would show.
    b = std::move(a);
    EXPECT_FALSE(a.IsOpen());
    ASSERT_TRUE(b.IsOpen());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.Data()), b.Size()), "first");
    MappedFile c(std::move(b));
    EXPECT_FALSE(b.IsOpen());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(c.Data()), c.Size()), "first");
}

}  // namespace
