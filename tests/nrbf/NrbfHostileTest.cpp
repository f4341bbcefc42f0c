/*
 * Feeds malformed serialized object graphs to ReadGraph and checks how it refuses them: the error
 * starts with a byte position and names the reason, the graph stays empty, and memory use stays
 * small. Most inputs are byte strings chained together with Bytes and kept in one table, which a
 * single parameterized test walks. The plain tests after it approach the same reader from input it
 * accepts: a graph nested 63 deep, two runtime files cut short at successive lengths, and one of
 * them with single bytes altered.
 */
#include <gtest/gtest.h>

#include "platform/runtime/NrbfReader.h"
#include "platform/services/AtomicFile.h"
#include "tests/nrbf/AllocationProbe.h"
#include "tests/nrbf/NrbfBytes.h"

using namespace Platform::Nrbf;
using NrbfTest::Bytes;

namespace {

// Only the bytes of the read result are passed on, so a fixture that could not be read has to be
// noticed by the caller. That is why the tests below assert that the string is not empty before
// they loop over it.
std::string Fixture(const char* name) {
    return Platform::ReadWholeFile(std::string(TAVRIN_SOURCE_DIR) + "/tests/nrbf/data/" + name, 1 << 20).bytes;
}

// One row of the table. The name ends up in the gtest test name, so it may hold only letters,
// digits and underscores and has to be unique among the rows.
struct HostileCase {
    const char* name;
    // A std::string rather than a C string, because serialized records contain zero bytes.
    std::string bytes;
    const char* error;  // a part of the expected message
};

// Builds a chain of Box objects with ids 1 to depth. Each record's single member is filled by the
// record that follows it, so every step of the loop goes one level deeper, and the final null
// closes the innermost box. Nested(2) is box 1 holding box 2 holding null. The header names object
// 1, the outermost box, as the root.
std::string Nested(int depth) {
    Bytes b;
    b.Header(1);
    for (int i = 1; i <= depth; ++i) b.ObjectClass(i, "Box", {"inner"});
    b.Null();
    b.End();
    return b;
}

const uint8_t STRING_ARRAY = static_cast<uint8_t>(RecordType::ArraySingleString);

// Bytes calls append in file order and the result converts to std::string, so a row reads like the
// file it describes. Each row should break one rule only, since the test looks for that rule's
// message. Rows that are about running out of data leave out End(): with it,
// string_longer_than_file would have more than the 3 bytes its message counts.
std::vector<HostileCase> Cases() {
    using R = RecordType;
    // Some rows depend on exact numbers. In rank_product_overflow three dimensions of 0x10000
    // multiply to 2^48, which is 0 in 32 bits, so a wrapped product would look like an empty
    // array. In null_run_of_int_longer_than_array one null plus a run of 4 makes 5 entries for 4
    // slots. The prefix ff ff ff 7f announces 268435455 bytes with 3 present; "abc" needs its own
    // Raw call because its letters are hex digits and would be read as part of the \x7f escape.
    return {
        {"empty", "", "the file is empty"},
        {"not_a_graph", "PK\x03\x04 zip file", "not a serialized object graph"},
        {"header_only", Bytes().Header(), "ends before its end record"},
        {"bad_version", Bytes().Record(R::SerializedStreamHeader).I32(1).I32(-1).I32(2).I32(0).End(), "format version 2.0"},
        {"huge_array_without_data", Bytes().Header().Record(R::ArraySingleObject).I32(1).I32(0x7fffffff).End(), "over the limit"},
        {"huge_primitive_array", Bytes().Header().Record(R::ArraySinglePrimitive).I32(1).I32(1 << 20).U8(8).End(), "only"},
        {"negative_array_length", Bytes().Header().Record(R::ArraySingleObject).I32(1).I32(-1).End(), "negative array length"},
        {"huge_rank", Bytes().Header().Record(R::BinaryArray).I32(1).U8(2).I32(1000).End(), "array rank 1000"},
        {"rank_product_overflow",
         Bytes().Header().Record(R::BinaryArray).I32(1).U8(2).I32(3).I32(0x10000).I32(0x10000).I32(0x10000).U8(2).End(), "over the limit"},
        {"nested_10000", Nested(10000), "nested deeper than 64"},
        {"self_cycle", Bytes().Header().ObjectClass(1, "Node", {"next"}).Ref(1).End(), "reference cycle"},
        {"long_cycle",
         Bytes().Header().ObjectClass(1, "Node", {"next"}).Ref(2).Record(R::ClassWithId).I32(2).I32(1).Ref(3)
             .Record(R::ClassWithId).I32(3).I32(1).Ref(1).End(),
         "reference cycle"},
        {"duplicate_id", Bytes().Header().ObjectClass(1, "Pair", {"a", "b"}).String(5, "x").String(5, "y").End(), "defined twice"},
        {"duplicate_library", Bytes().Header().Library(2, "A").Library(2, "B").String(1, "x").End(), "library id 2 is defined twice"},
        {"dangling_reference", Bytes().Header().ObjectClass(1, "Holder", {"it"}).Ref(77).End(), "never defines"},
        {"missing_root", Bytes().Header(5).String(1, "x").End(), "root object 5"},
        {"null_run_longer_than_array",
         Bytes().Header().Record(R::ArraySingleObject).I32(1).I32(4).Record(R::ObjectNullMultiple256).U8(9).End(), "overruns"},
        {"null_run_of_int_longer_than_array",
         Bytes().Header().Record(R::ArraySingleObject).I32(1).I32(4).Null().Record(R::ObjectNullMultiple).I32(4).End(), "overruns"},
        {"null_run_in_member", Bytes().Header().ObjectClass(1, "Holder", {"it"}).Record(R::ObjectNullMultiple256).U8(2).End(),
         "outside an array"},
        {"unknown_record_0x13", Bytes().Header().U8(0x13).End(), "unknown record type 0x13"},
        {"unknown_record_0xff", Bytes().Header().U8(0xff).End(), "unknown record type 0xff"},
        {"unknown_record_in_member", Bytes().Header().ObjectClass(1, "Holder", {"it"}).U8(0x20).End(), "unknown record type 0x20"},
        {"remoting_record", Bytes().Header().Record(R::MethodCall).End(), "MethodCall"},
        {"reference_at_top_level", Bytes().Header().Ref(1).End(), "MemberReference record cannot stand at the top level"},
        {"length_prefix_five_ff", Bytes().Header().Record(R::BinaryObjectString).I32(1).Raw("\xff\xff\xff\xff\xff").End(),
         "malformed string length"},
        {"string_longer_than_file", Bytes().Header().Record(R::BinaryObjectString).I32(1).Raw("\xff\xff\xff\x7f").Raw("abc"),
         "only 3 bytes are left"},
        {"invalid_utf8", Bytes().Header().String(1, "ok\xc0\x80").End(), "not valid UTF-8"},
        {"invalid_utf8_char_member",
         Bytes().Header().Record(R::SystemClassWithMembersAndTypes).I32(1).Str("C").I32(1).Str("c").U8(0).U8(3).Raw("\xed\xa0\x80").End(),
         "character that is not valid UTF-8"},
        {"huge_member_count", Bytes().Header().Record(R::SystemClassWithMembersAndTypes).I32(1).Str("C").I32(0x7fffffff).End(),
         "over the limit"},
        {"member_count_beyond_file", Bytes().Header().Record(R::SystemClassWithMembersAndTypes).I32(1).Str("C").I32(60000).End(),
         "more than the file can hold"},
        {"many_members_repeated_without_values",
         [] {
             // Declares a class of 3000 members and then gives none of their values. The count
             // passes as plausible because the names and types really are in the file; it is the
             // values that cannot fit in the short ClassWithId record that remains.
             Bytes b;
             b.Header().Record(R::SystemClassWithMembersAndTypes).I32(1).Str("Wide").I32(3000);
             for (int i = 0; i < 3000; ++i) b.Str("");
             // Member types come as separate runs, not interleaved: first one type byte per
             // member, then the primitive code of each member whose type was 0, here all 3000.
             for (int i = 0; i < 3000; ++i) b.U8(0);
             for (int i = 0; i < 3000; ++i) b.U8(1);
             // The explicit conversion makes the lambda return a std::string instead of a Bytes.
             return std::string(b.Record(R::ClassWithId).I32(2).I32(1));
         }(),
         "bytes are left"},
        {"undefined_library", Bytes().Header().Record(R::ClassWithMembersAndTypes).I32(1).Str("C").I32(0).I32(9).End(),
         "library id 9 is used before it is defined"},
        {"class_id_without_metadata", Bytes().Header().Record(R::ClassWithId).I32(1).I32(4).End(), "has no class record before it"},
        {"bad_primitive_code",
         Bytes().Header().Record(R::SystemClassWithMembersAndTypes).I32(1).Str("C").I32(1).Str("x").U8(0).U8(18).End(),
         "invalid primitive type 18"},
        {"bad_binary_type", Bytes().Header().Record(R::SystemClassWithMembersAndTypes).I32(1).Str("C").I32(1).Str("x").U8(9).End(),
         "unknown member type 9"},
        {"object_id_zero", Bytes().Header(0).String(0, "x").End(), "object id 0"},
        {"string_array_with_class_inside_cycle",
         Bytes().Header().U8(STRING_ARRAY).I32(1).I32(1).Ref(1).End(), "reference cycle"},
    };
}

// Used by the TEST_P only. The TEST cases below share the suite name but derive from
// testing::Test, and since the table's tests are listed as Table/HostileFile, a filter on
// HostileFile.* selects just the plain ones.
class HostileFile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileFile, IsAFormatErrorThatSaysWhy) {
    const HostileCase& c = GetParam();
    Graph g;
    std::string error;
    NrbfTest::AllocationProbe probe;
    EXPECT_FALSE(ReadGraph(c.bytes, g, error));
    EXPECT_NE(error.find(c.error), std::string::npos) << "got: " << error;
    // With a start position of 0, rfind can match at index 0 only, so this is a test for the
    // prefix.
    EXPECT_EQ(error.rfind("at byte ", 0), 0u) << error;
    // A refused file must not leave the objects read before the error behind in the graph.
    EXPECT_TRUE(g.objects.empty());
    // Nothing a hostile file says makes the reader reserve much: far under a megabyte here.
    EXPECT_LT(probe.LargestBlock(), 1u << 20) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, HostileFile, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

// An array of 0x7fffffff entries would take about 2 GB even at one byte each. The table test
// bounds the largest single block; this one bounds the sum, so many small allocations that add up
// would fail here too.
TEST(HostileFile, HugeArrayDeclarationIsRefusedWhileAllocatingUnderAMegabyte) {
    const std::string bytes = Bytes().Header().Record(RecordType::ArraySingleObject).I32(1).I32(0x7fffffff).End();
    Graph g;
    std::string error;
    NrbfTest::AllocationProbe probe;
    EXPECT_FALSE(ReadGraph(bytes, g, error));
    EXPECT_LT(probe.TotalBytes(), 1u << 20);
}

TEST(HostileFile, NestingUpToTheLimitIsRead) {
    Graph g;
    std::string error;
    EXPECT_TRUE(ReadGraph(Nested(63), g, error)) << error;
    // One object per box; the closing null adds none.
    EXPECT_EQ(g.objects.size(), 63u);
}

TEST(HostileFile, EveryTruncationOfARuntimeFileIsAFormatError) {
    for (const char* name : {"runtime_rich.dat", "runtime_fresh.dat"}) {
        const std::string bytes = Fixture(name);
        ASSERT_FALSE(bytes.empty()) << name;
        // Stops one short of the full size, because the whole file is valid. The last round drops
        // just the final byte.
        for (size_t cut = 0; cut < bytes.size(); ++cut) {
            Graph g;
            std::string error;
            ASSERT_FALSE(ReadGraph(std::string_view(bytes).substr(0, cut), g, error)) << name << " cut at " << cut;
            ASSERT_FALSE(error.empty());
        }
    }
}

TEST(HostileFile, EverySingleByteChangeOfARuntimeFileReadsOrFailsCleanly) {
    // Not every change is detectable (a changed number is still a number), but none may crash,
    // and whatever is accepted must be a graph whose references all resolve.
    const std::string original = Fixture("runtime_fresh.dat");
    ASSERT_FALSE(original.empty());
    int refused = 0;
    for (size_t at = 0; at < original.size(); ++at) {
        // XOR with a nonzero mask is sure to change the byte: the lowest bit, the highest bit, or
        // all eight. 0x41 becomes 0x40, 0xc1 and 0xbe.
        for (uint8_t flip : {0x01, 0x80, 0xff}) {
            std::string bytes = original;
            bytes[at] = static_cast<char>(static_cast<uint8_t>(bytes[at]) ^ flip);
            Graph g;
            std::string error;
            if (!ReadGraph(bytes, g, error)) {
                ++refused;
                continue;
            }
            for (const Object& o : g.objects) {
                for (const Value& v : o.values) {
                    // An object value is an index into g.objects, so one at or past the size would
                    // point at nothing.
                    if (v.kind == Value::Kind::Object) {
                        ASSERT_LT(v.object, g.objects.size());
                    }
                }
            }
        }
    }
    // Guards the test itself: a reader that accepted whatever it was given would otherwise pass.
    EXPECT_GT(refused, 0);
}

}  // namespace
