/*
 * Writes a graph holding one string and reads it back, with well-formed UTF-8 and with byte
 * sequences that are not. Malformed bytes must come back as the replacement character U+FFFD, so
 * the text read is always valid.
 */
#include <gtest/gtest.h>

#include "platform/runtime/NrbfReader.h"
#include "platform/runtime/NrbfText.h"
#include "platform/runtime/NrbfWriter.h"

using namespace Platform::Nrbf;

namespace {

struct TextCase {
    const char* name;
    std::string written;
    std::string read;  // what the reader gives back
};

class WrittenTexts : public ::testing::TestWithParam<TextCase> {};

// Whatever text a graph holds, the file written from it must be one the reader takes.
TEST_P(WrittenTexts, AlwaysReadBack) {
    const TextCase& c = GetParam();
    Graph graph;
    graph.root = graph.AddString(c.written);
    std::string bytes;
    std::string error;
    ASSERT_TRUE(WriteGraph(graph, bytes, &error)) << error;
    Graph back;
    ASSERT_TRUE(ReadGraph(bytes, back, error)) << error;
    EXPECT_EQ(back.objects[back.root].text, c.read);
    EXPECT_TRUE(IsValidUtf8(back.objects[back.root].text));
}

// Each malformed byte is replaced by itself: the two bytes of the cut-off sequence give two
// replacement characters, the three of the surrogate give three. The last argument turns each
// case's name into its test name, so names must be unique.
INSTANTIATE_TEST_SUITE_P(
    Table, WrittenTexts,
    ::testing::Values(TextCase{"well_formed", "/home/\xc3\xa9l\xc3\xa8ve/player.dat", "/home/\xc3\xa9l\xc3\xa8ve/player.dat"},
                      TextCase{"latin1_byte", "/home/caf\xe9/player.dat", "/home/caf\xef\xbf\xbd/player.dat"},
                      TextCase{"cut_off_sequence", "ab\xe2\x82", "ab\xef\xbf\xbd\xef\xbf\xbd"},
                      TextCase{"surrogate", "\xed\xa0\x80z", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbdz"}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

}  // namespace
