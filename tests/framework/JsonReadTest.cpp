// JSON the game did not write: the whole byte range or nothing, and members read by type and range
// with one warning naming the file, the member and the value used.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/JsonRead.h"

namespace {

using Platform::JsonFields;
using Platform::ParseJson;

// Filled by Collect, which is handed to JsonFields as a plain function and so has no object of its
// own to write to. Each line is stored as a string of its own, independent of the view passed in.
std::vector<std::string> s_warnings;
void Collect(std::string_view line) { s_warnings.emplace_back(line); }

struct ParseCase {
    const char* name;
    // A std::string rather than a C string, so a case can carry NUL bytes.
    std::string bytes;
    const char* error;  // nullptr: accepted
};

// GoogleTest finds this overload by argument type and prints the case name instead of the raw
// contents of the struct.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class WholeRange : public ::testing::TestWithParam<ParseCase> {};

TEST_P(WholeRange, IsParsedOrRefusedWithItsPlace) {
    // None of the expected fragments occurs in this text, so a refusal that left the error unset
    // would fail the search below.
    std::string error = "untouched";
    const auto value = ParseJson(GetParam().bytes, &error);
    if (!GetParam().error) {
        EXPECT_TRUE(value.has_value()) << error;
        return;
    }
    EXPECT_FALSE(value.has_value());
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}

// The explicit lengths keep the bytes after an embedded NUL, where construction from a C string
// would stop. In NulThenGarbage the object fills offsets 0 to 17, the NUL sits at 18 and seven
// letters follow, which makes 26. GoogleTest builds the test names from the last argument, so case
// names must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Texts, WholeRange,
    ::testing::Values(ParseCase{"Number", "123", nullptr}, ParseCase{"TrailingWhiteSpace", "{\"a\":1}\r\n\t ", nullptr},
                      ParseCase{"NulAfterANumber", std::string("123\0", 4), "a NUL byte at offset 3"},
                      ParseCase{"NulThenGarbage", std::string("{\"m_stackData\":[]}\0garbage", 26), "a NUL byte at offset 18"},
                      ParseCase{"NulInsideAString", std::string("[\"a\0b\"]", 7), "a NUL byte at offset 3"},
                      ParseCase{"TwoValues", "{} {}", "not valid JSON"}, ParseCase{"Empty", "", "not valid JSON"},
                      ParseCase{"CutShort", "{\"a\":[1,2", "not valid JSON"},
                      ParseCase{"NotUtf8", "[\"\xff\xfe\"]", "not valid JSON"},
                      ParseCase{"DeepNesting", std::string(100000, '[') + std::string(100000, ']'), nullptr}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

class Fields : public ::testing::Test {
protected:
    Fields() { s_warnings.clear(); }
    // Keeps the document in m_root so that it outlives the returned JsonFields. The text must be
    // valid JSON, and a test that calls this twice replaces the document behind its first result.
    JsonFields Read(const char* text) {
        m_root = *ParseJson(text);
        return JsonFields(m_root, "tuning.json", Collect);
    }
    nlohmann::json m_root;
};

TEST_F(Fields, WrongTypesGiveTheFallbackWithOneWarningEach) {
    const JsonFields f = Read(R"({"name":5,"count":"7","speed":true,"flag":1,"list":{},"child":[]})");
    EXPECT_EQ(f.String("name", "Dawn"), "Dawn");
    EXPECT_EQ(f.Int("count", 3), 3);
    EXPECT_EQ(f.Float("speed", 7.f, 0.f, 10.f), 7.f);
    EXPECT_TRUE(f.Bool("flag", true));
    EXPECT_EQ(f.Array("list"), nullptr);
    EXPECT_EQ(f.Object("child"), nullptr);
    // Six members are read and each gives one line, including the two that have no fallback and
    // return null.
    ASSERT_EQ(s_warnings.size(), 6u);
    EXPECT_EQ(s_warnings[0], "tuning.json: \"name\" must be a string, not a whole number; using \"Dawn\"");
    EXPECT_EQ(s_warnings[1], "tuning.json: \"count\" must be a whole number, not a string; using 3");
    EXPECT_EQ(s_warnings[2], "tuning.json: \"speed\" must be a number, not a boolean; using 7");
    EXPECT_EQ(s_warnings[3], "tuning.json: \"flag\" must be true or false, not a whole number; using true");
}

// Absence is not an error: the fallback comes back without a warning, unlike a member that is
// present with the wrong type.
TEST_F(Fields, MissingMembersAreQuiet) {
    const JsonFields f = Read("{}");
    EXPECT_EQ(f.Int("a", 4, 0, 10), 4);
    EXPECT_EQ(f.String("b", "x"), "x");
    EXPECT_EQ(f.Object("c"), nullptr);
    EXPECT_FALSE(f.Has("a"));
    EXPECT_TRUE(s_warnings.empty());
}

struct RangeCase {
    const char* json;
    int expected;
    const char* warning;  // nullptr: none
};

// Adds only the parameter interface, because Fields already derives from ::testing::Test and
// TestWithParam would bring in that base a second time.
class IntRange : public Fields, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(IntRange, IsClampedWithTheValueNamed) {
    const JsonFields f = Read(GetParam().json);
    // The fallback 7 differs from both bounds, so a clamped result cannot be mistaken for it.
    EXPECT_EQ(f.Int("m_continueStep", 7, 0, 100), GetParam().expected);
    if (!GetParam().warning) {
        EXPECT_TRUE(s_warnings.empty());
        return;
    }
    ASSERT_EQ(s_warnings.size(), 1u);
    EXPECT_EQ(s_warnings[0], GetParam().warning);
}

// Both bounds are inside the range and pass without a warning. A whole number outside goes to the
// nearer bound, so -1 gives 0 and 2147483647 gives 100. 7.5 is neither clamped nor rounded: it has
// the wrong type and yields the fallback, and only the warning text shows that the 7 was not made
// by cutting off the fraction.
INSTANTIATE_TEST_SUITE_P(
    Values, IntRange,
    ::testing::Values(
        RangeCase{R"({"m_continueStep":100})", 100, nullptr}, RangeCase{R"({"m_continueStep":0})", 0, nullptr},
        RangeCase{R"({"m_continueStep":2147483647})", 100,
                  "tuning.json: \"m_continueStep\" is 2147483647, outside 0 to 100; using 100"},
        RangeCase{R"({"m_continueStep":-1})", 0, "tuning.json: \"m_continueStep\" is -1, outside 0 to 100; using 0"},
        // The largest unsigned 64-bit number must not wrap round to -1.
        RangeCase{R"({"m_continueStep":18446744073709551615})", 100,
                  "tuning.json: \"m_continueStep\" is 18446744073709551615, outside 0 to 100; using 100"},
        RangeCase{R"({"m_continueStep":-9223372036854775808})", 0,
                  "tuning.json: \"m_continueStep\" is -9223372036854775808, outside 0 to 100; using 0"},
        RangeCase{R"({"m_continueStep":7.5})", 7,
                  "tuning.json: \"m_continueStep\" must be a whole number, not a number; using 7"}));

TEST_F(Fields, FloatsOutsideTheRangeOrTheFloatTypeAreClamped) {
    // The 0 is written as a whole number and still counts as a number for Float. 1e300 fits a
    // double but lies far beyond the float range, so it has to end at the upper bound rather than
    // as infinity.
    const JsonFields f = Read(R"({"slow":0,"fast":1e300,"minus":-1e300,"ok":2.5})");
    EXPECT_EQ(f.Float("slow", 7.f, 0.5f, 100.f), 0.5f);
    EXPECT_EQ(f.Float("fast", 7.f, 0.5f, 100.f), 100.f);
    EXPECT_EQ(f.Float("minus", 7.f, 0.5f, 100.f), 0.5f);
    EXPECT_EQ(f.Float("ok", 7.f, 0.5f, 100.f), 2.5f);
    ASSERT_EQ(s_warnings.size(), 3u);
    EXPECT_EQ(s_warnings[0], "tuning.json: \"slow\" is 0, outside 0.5 to 100; using 0.5");
}

TEST_F(Fields, NestedFieldsNameTheirPlaceAndANonObjectHasNoMembers) {
    const JsonFields f = Read(R"({"m_palettes":[{"m_name":1}]})");
    // The label passed here appears between the file name and the member in the warning below.
    const JsonFields palette = f.Nested((*f.Array("m_palettes"))[0], "m_palettes[0]");
    EXPECT_EQ(palette.String("m_name", ""), "");
    ASSERT_EQ(s_warnings.size(), 1u);
    EXPECT_EQ(s_warnings[0], "tuning.json: m_palettes[0]: \"m_name\" must be a string, not a whole number; using \"\"");
    // A root that is not an object acts like an empty one: Has is false and Int gives its
    // fallback.
    const nlohmann::json number = 5;
    const JsonFields none(number, "x.json", Collect);
    EXPECT_FALSE(none.Has("a"));
    EXPECT_EQ(none.Int("a", 2), 2);
}

}  // namespace
