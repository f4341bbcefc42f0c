/*
 * Checks the text helpers of the reader: the length prefix in front of strings, which stores seven
 * bits per byte with the lowest group first, and the UTF-8 functions. Both have a table of cases
 * around the values where the encoding grows or stops being legal, and a round trip that encodes a
 * value and decodes it again.
 */
#include <gtest/gtest.h>

#include "platform/runtime/NrbfText.h"

using namespace Platform::Nrbf;

namespace {

struct PrefixCase {
    uint32_t length;
    std::string encoded;
};

class LengthPrefix : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(LengthPrefix, EncodesInSevenBitGroupsAndDecodesBack) {
    const PrefixCase& c = GetParam();
    std::string out;
    // Lengths above 20000 are only decoded, since writing 0x7fffffff would mean building a 2 GB
    // string; an empty one stands in and its output is not compared. For 300 the low seven bits
    // are 0x2c, written as 0xac with the continuation bit, and the remaining 2 follows as 0x02.
    WriteLengthPrefixedString(out, std::string(c.length <= 20000 ? c.length : 0, 'a'));
    if (c.length <= 20000) {
        EXPECT_EQ(out.substr(0, c.encoded.size()), c.encoded);
    }
    uint32_t decoded = 0;
    // The return value is the number of prefix bytes consumed, which a caller needs to find where
    // the text starts.
    EXPECT_EQ(ReadLengthPrefix(c.encoded, decoded), c.encoded.size());
    EXPECT_EQ(decoded, c.length);
}

// 127 to 128 and 16383 to 16384 are the steps where the prefix gains a byte. The zero length is
// built with std::string(1, '\0') because a literal would end at its first zero byte and give an
// empty string.
INSTANTIATE_TEST_SUITE_P(Lengths, LengthPrefix,
                         ::testing::Values(PrefixCase{0, std::string(1, '\0')}, PrefixCase{1, "\x01"}, PrefixCase{127, "\x7f"},
                                           PrefixCase{128, "\x80\x01"}, PrefixCase{300, "\xac\x02"},
                                           PrefixCase{16383, "\xff\x7f"}, PrefixCase{16384, std::string("\x80\x80\x01", 3)},
                                           PrefixCase{0x7fffffffu, "\xff\xff\xff\xff\x07"}));

TEST(LengthPrefix, RefusesPrefixesLongerThanFiveBytesOrOverTheLimitOrCutOff) {
    // Four bytes carry 28 bits, so the fifth may add only three more to stay within 0x7fffffff:
    // 0x07 is the largest allowed, and 0x08 already sets bit 31.
    const std::string bad[] = {
        "\xff\xff\xff\xff\xff",          // a sixth byte would follow
        "\xff\xff\xff\xff\x08",          // 2^31
        "\xff\xff\xff\xff\x7f",          // far beyond
        "\x80",                          // cut off
        "\xff\xff",                      // cut off
        "",                              // nothing
    };
    for (const std::string& b : bad) {
        uint32_t length = 12345;
        // No valid prefix has zero bytes, so 0 can serve as the refusal.
        EXPECT_EQ(ReadLengthPrefix(b, length), 0u) << testing::PrintToString(b);
    }
}

struct Utf8Case {
    const char* name;
    std::string text;
    bool valid;
};

class Utf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8, AcceptsOnlyWellFormedText) {
    EXPECT_EQ(IsValidUtf8(GetParam().text), GetParam().valid);
}

// The invalid texts sit right beside valid ones: f4 8f bf bf is U+10FFFF, the last code point, and
// f4 90 80 80 would be the one after it. The overlong forms spell a small code point with more
// bytes than it needs, and ed a0 80 is the surrogate U+D800.
INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8,
    ::testing::Values(Utf8Case{"ascii", "player.dat", true}, Utf8Case{"empty", "", true},
                      Utf8Case{"latin", "\xc3\xa9\xc3\x9f", true}, Utf8Case{"korean", "\xec\x98\xa4\xed\x9b\x84", true},
                      Utf8Case{"emoji", "\xf0\x9f\x90\xbe", true}, Utf8Case{"max", "\xf4\x8f\xbf\xbf", true},
                      Utf8Case{"stray_continuation", "a\x80", false}, Utf8Case{"overlong_nul", "\xc0\x80", false},
                      Utf8Case{"overlong_three", "\xe0\x80\xaf", false}, Utf8Case{"surrogate", "\xed\xa0\x80", false},
                      Utf8Case{"beyond_max", "\xf4\x90\x80\x80", false}, Utf8Case{"cut_off", "\xe2\x82", false},
                      Utf8Case{"bad_lead", "\xff", false}, Utf8Case{"ascii_in_sequence", "\xe2\x41\x41", false}),
    [](const ::testing::TestParamInfo<Utf8Case>& info) { return std::string(info.param.name); });

TEST(Utf8, AppendEncodesEveryPlane) {
    // Covers encodings of one, two, three and four bytes.
    const uint32_t points[] = {0x24, 0xa2, 0x20ac, 0xac00, 0x1f43e, 0x10ffff};
    for (uint32_t cp : points) {
        std::string out;
        AppendUtf8(out, cp);
        uint32_t back = 0;
        // Equality with the full size shows that exactly one sequence was written, with nothing
        // after it.
        EXPECT_EQ(Utf8SequenceLength(out, &back), out.size());
        EXPECT_EQ(back, cp);
    }
}

}  // namespace
