// The record file's JSON: the exact shape written, and reading other writers' files.
#include <gtest/gtest.h>

#include "game/stacking/StackData.h"

using namespace Tavrin;
using Platform::Color;
using Platform::Vector3;
using Result = StackRecordData::ParseResult;

namespace {

// Checks the record's JSON in memory, without a board or a file. ToJson has one exact output: no
// whitespace, a fixed member order and the shortest plain numbers for the values used here.
// FromJson is more lenient, taking other layouts, orders and number forms, and it replaces what
// the record held before. Its result separates a usable record from the different reasons for
// having none.
TEST(StackRecordJson, WritesTheCompactShapeInMemberOrder) {
    StackRecordData record;
    record.m_stackData.emplace_back(Vector3(0.f, 0.5f, 0.f), Vector3(2.f, 0.5f, 2.f), Color(1.f, 0.5f, 0.25f, 1.f));
    EXPECT_EQ(record.ToJson(),
              "{\"m_stackData\":[{\"m_position\":{\"x\":0,\"y\":0.5,\"z\":0},\"m_scale\":{\"x\":2,\"y\":0.5,\"z\":2},"
              "\"m_color\":{\"r\":1,\"g\":0.5,\"b\":0.25,\"a\":1}}]}");
}

// Writing an empty record works, but the same text reads back as NoBlocks rather than Ok.
TEST(StackRecordJson, AnEmptyRecordIsAnEmptyArray) {
    EXPECT_EQ(StackRecordData().ToJson(), "{\"m_stackData\":[]}");
}

TEST(StackRecordJson, RoundTripsEveryFloatExactly) {
    StackRecordData record;
    for (int i = 0; i < 50; ++i) {
        // The small second term gives values with no short decimal form: for i = 3 it adds 9e-7 to
        // 0.3. A writer that rounds to a few digits would lose it.
        const float f = 0.1f * static_cast<float>(i) + 1e-7f * static_cast<float>(i * i);
        record.m_stackData.emplace_back(Vector3(f, 0.5f * i, -f), Vector3(1.7f - f * 0.01f, 0.5f, 1e-6f),
                                        Color(f / 7.f, 0.3f, 0.7f, 1.f));
    }
    StackRecordData back;
    ASSERT_EQ(back.FromJson(record.ToJson()), Result::Ok);
    ASSERT_EQ(back.m_stackData.size(), record.m_stackData.size());
    for (size_t i = 0; i < record.m_stackData.size(); ++i) {
        // Compared exactly, not within a tolerance, since one lost bit is already a failure.
        EXPECT_EQ(back.m_stackData[i].m_position, record.m_stackData[i].m_position) << i;
        EXPECT_EQ(back.m_stackData[i].m_scale, record.m_stackData[i].m_scale) << i;
        EXPECT_EQ(back.m_stackData[i].m_color, record.m_stackData[i].m_color) << i;
    }
}

TEST(StackRecordJson, NonFiniteValuesAreWrittenAsZeroSoTheFileStaysReadable) {
    StackRecordData record;
    // Infinity and NaN have no form in JSON. The negative zero is there to check that its sign is
    // dropped as well.
    record.m_stackData.emplace_back(Vector3(std::numeric_limits<float>::infinity(), -0.f, 1.f), Vector3(1.f),
                                    Color(std::numeric_limits<float>::quiet_NaN(), 1.f, 1.f, 1.f));
    const std::string text = record.ToJson();
    EXPECT_EQ(text.find("inf"), std::string::npos);
    EXPECT_EQ(text.find("nan"), std::string::npos);
    // No other value in this record is negative, so a match could only come from the negative
    // zero.
    EXPECT_EQ(text.find("-0"), std::string::npos);
    StackRecordData back;
    ASSERT_EQ(back.FromJson(text), Result::Ok);
    EXPECT_EQ(back.m_stackData[0].m_position.x, 0.f);
}

TEST(StackRecordJson, ReadsOtherWhitespaceMemberOrderAndNumberForms) {
    const char* text = R"(
        {
          "m_extra": true,
          "m_stackData" : [
            { "m_color" : { "a" : 1E0, "b" : 2.5e-1, "g" : 0.5, "r" : 1 },
              "m_scale" : { "z" : 20e-1, "y" : 5E-1, "x" : 2.0 },
              "m_position" : { "z" : -0.0, "y" : 0.05e1, "x" : 0 },
              "m_note" : "ignored" },
            { "m_position" : { "y" : 1 } }
          ]
        }
    )";
    StackRecordData record;
    // Unknown members, in the record and in a block, are passed over and do not spoil the result.
    ASSERT_EQ(record.FromJson(text), Result::Ok);
    ASSERT_EQ(record.m_stackData.size(), 2u);
    const StackData& a = record.m_stackData[0];
    // 0.05e1 is 0.5, and -0.0 compares equal to 0.
    EXPECT_EQ(a.m_position, Vector3(0.f, 0.5f, 0.f));
    EXPECT_EQ(a.m_scale, Vector3(2.f, 0.5f, 2.f));
    EXPECT_EQ(a.m_color, Color(1.f, 0.5f, 0.25f, 1.f));
    // Missing members read as 0.
    const StackData& b = record.m_stackData[1];
    EXPECT_EQ(b.m_position, Vector3(0.f, 1.f, 0.f));
    EXPECT_EQ(b.m_scale, Vector3(0.f));
    EXPECT_EQ(b.m_color, Color(0.f));
}

struct BadFile {
    const char* name;
    const char* text;
    Result expected;
};

class StackRecordBadFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(StackRecordBadFile, GivesNoRecordAndSaysWhy) {
    StackRecordData record;
    record.m_stackData.emplace_back();  // left from an earlier read: must not survive
    // The kind of failure matters as well as the failure itself: each reason has its own result.
    EXPECT_EQ(record.FromJson(GetParam().text), GetParam().expected);
    EXPECT_TRUE(record.m_stackData.empty());
}

// Text of nothing but whitespace counts as Empty, not as NotJson. A top-level array is valid JSON,
// so it fails for lacking the member. Elements that are not objects are skipped, and when none is
// left the result is NoBlocks.
INSTANTIATE_TEST_SUITE_P(
    Files, StackRecordBadFile,
    ::testing::Values(BadFile{"Empty", "", Result::Empty}, BadFile{"Blank", " \n\t ", Result::Empty},
                      BadFile{"NotJson", "{\"m_stackData\":[{\"m_position\":", Result::NotJson},
                      BadFile{"Garbage", "\x01\x02\xff", Result::NotJson},
                      BadFile{"NoMember", "{\"stackData\":[]}", Result::NoStackData},
                      BadFile{"NotAnArray", "{\"m_stackData\":{}}", Result::NoStackData},
                      BadFile{"TopLevelArray", "[1,2,3]", Result::NoStackData},
                      BadFile{"NoBlocks", "{\"m_stackData\":[]}", Result::NoBlocks},
                      BadFile{"OnlyNonObjects", "{\"m_stackData\":[1,\"x\",null]}", Result::NoBlocks}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return info.param.name; });

TEST(StackRecordJson, NumbersBeyondTheFloatRangeReadAsZero) {
    StackRecordData record;
    // 1e300 and -1e39 are beyond a float's largest value, about 3.4e38, and "big" is no number.
    // Each reads as 0 instead of being limited, and the block still counts, so the result is Ok.
    ASSERT_EQ(record.FromJson(R"({"m_stackData":[{"m_scale":{"x":1e300,"y":"big","z":-1e39}}]})"), Result::Ok);
    EXPECT_EQ(record.m_stackData[0].m_scale, Vector3(0.f));
}

}  // namespace
