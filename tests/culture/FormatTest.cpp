// Composite formats as the game's texts use them, per culture.
#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/Format.h"

using Platform::Culture;
using Platform::Format;
using Platform::FormatArg;

namespace {

const char NBSP[] = "\xc2\xa0";         // no-break space
const char NNBSP[] = "\xe2\x80\xaf";    // narrow no-break space

// Joins pieces at run time. Written as one literal, the escape \xa0 followed by the digits 234
// would be read as a single long hex escape, because such an escape takes every hex digit after
// it.
std::string S(std::initializer_list<const char*> parts) {
    std::string out;
    for (const char* p : parts) out += p;
    return out;
}

// One value written under one culture. The value is stored as a double in both cases, which holds
// every int exactly, and "integer" decides whether it is handed to Format as an int or as a
// double.
struct Case {
    const char* culture;
    const char* format;
    double value;
    bool integer;
    std::string expected;
};

// GoogleTest prints the parameter of a failed test through this operator; without it the struct
// would appear as raw bytes.
std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.culture << " " << c.format << " " << c.value; }

class OneValue : public ::testing::TestWithParam<Case> {};

TEST_P(OneValue, WritesAsTheCultureDoes) {
    const Case& c = GetParam();
    const Culture& culture = Culture::Get(c.culture);
    // Get answers an unknown tag with en-US, so the name is checked first. Otherwise a culture
    // that is not there would be judged by the wrong rules.
    ASSERT_EQ(culture.Name(), c.culture);
    const std::string got = c.integer ? Format(culture, c.format, static_cast<int>(c.value)) : Format(culture, c.format, c.value);
    EXPECT_EQ(got, c.expected);
}

// Both the separator and the group size come from the culture. hi-IN groups the last three digits
// and then pairs, so 12345678 becomes 1,23,45,678, and pt-PT uses a no-break space where pt-BR
// uses a point.
INSTANTIATE_TEST_SUITE_P(GroupSeparators, OneValue, ::testing::Values(
    Case{"en-US", "{0:n0}", 1234567, true, "1,234,567"},
    Case{"de-DE", "{0:n0}", 1234567, true, "1.234.567"},
    Case{"fr-FR", "{0:n0}", 1234567, true, S({"1", NNBSP, "234", NNBSP, "567"})},
    Case{"ru-RU", "{0:n0}", 1234567, true, S({"1", NBSP, "234", NBSP, "567"})},
    Case{"ko-KR", "{0:n0}", 1234567, true, "1,234,567"},
    Case{"es-ES", "{0:n0}", 1234567, true, "1.234.567"},
    Case{"it-IT", "{0:n0}", 1234567, true, "1.234.567"},
    Case{"pt-BR", "{0:n0}", 1234567, true, "1.234.567"},
    Case{"pt-PT", "{0:n0}", 1234567, true, S({"1", NBSP, "234", NBSP, "567"})},
    // Every number of four digits or more is grouped, short ones too.
    Case{"es-ES", "{0:n0}", 1234, true, "1.234"},
    Case{"en-US", "{0:n0}", 999, true, "999"},
    Case{"en-US", "{0:n0}", 0, true, "0"},
    Case{"en-US", "{0:n0}", -1234, true, "-1,234"},
    Case{"de-DE", "{0:n2}", 1234.5, false, "1.234,50"},
    Case{"hi-IN", "{0:n0}", 12345678, true, "1,23,45,678"}));

// The value is multiplied by 100 before it is rounded and grouped: 12.5 becomes 1250 and reads
// 1,250.0%, and 0.12345 becomes 12.345 and reads 12.3%. The culture decides where the sign stands
// and whether a no-break space parts it from the number; tr-TR puts it in front.
INSTANTIATE_TEST_SUITE_P(Percentages, OneValue, ::testing::Values(
    Case{"en-US", "{0:p1}", 0.5, false, "50.0%"},
    Case{"ko-KR", "{0:p1}", 0.5, false, "50.0%"},
    Case{"de-DE", "{0:p1}", 0.5, false, S({"50,0", NBSP, "%"})},
    Case{"fr-FR", "{0:p1}", 0.5, false, S({"50,0", NBSP, "%"})},
    Case{"es-ES", "{0:p1}", 0.5, false, S({"50,0", NBSP, "%"})},
    Case{"ru-RU", "{0:p1}", 0.5, false, S({"50,0", NBSP, "%"})},
    Case{"it-IT", "{0:p1}", 0.5, false, "50,0%"},
    Case{"pt-BR", "{0:p1}", 0.5, false, "50,0%"},
    Case{"tr-TR", "{0:p1}", 0.5, false, "%50,0"},
    Case{"en-US", "{0:p1}", 0.12345, false, "12.3%"},
    Case{"en-US", "{0:p1}", 12.5, false, "1,250.0%"},
    Case{"en-US", "{0:p0}", 1, true, "100%"}));

INSTANTIATE_TEST_SUITE_P(Rounding, OneValue, ::testing::Values(
    // Half away from zero, on the value the double really holds.
    Case{"en-US", "{0:n0}", 2.5, false, "3"},
    Case{"en-US", "{0:n0}", -2.5, false, "-3"},
    Case{"en-US", "{0:F2}", 0.125, false, "0.13"},
    Case{"en-US", "{0:F2}", 1.005, false, "1.00"},
    Case{"en-US", "{0:n0}", 999.5, false, "1,000"},
    Case{"en-US", "{0:F1}", -0.04, false, "0.0"},
    // Custom patterns round the 15-digit form, so 1.005 reads as written.
    Case{"en-US", "{0:0.00}", 1.005, false, "1.01"}));

INSTANTIATE_TEST_SUITE_P(CustomPatterns, OneValue, ::testing::Values(
    Case{"en-US", "{0:00}", 7, true, "07"},
    Case{"en-US", "{0:00}", 123, true, "123"},
    Case{"en-US", "{0:00}", 0, true, "00"},
    Case{"en-US", "{0:00}", -5, true, "-05"},
    Case{"en-US", "{0:00}", 7.6, false, "08"},
    Case{"fr-FR", "{0:#,##0.00}", 1234.5, false, S({"1", NNBSP, "234,50"})},
    Case{"en-US", "{0:0.#}", 2, true, "2"},
    Case{"en-US", "{0:0.#}", 2.25, false, "2.3"},
    Case{"en-US", "{0:#.##}", 0.5, false, ".5"},
    Case{"en-US", "{0:0%}", 0.25, false, "25%"},
    Case{"en-US", "{0:#,##0,K}", 1234567, true, "1,235K"},
    Case{"en-US", "{0:0.00;(0.00);zero}", -1.5, false, "(1.50)"},
    Case{"en-US", "{0:0.00;(0.00);zero}", 0, true, "zero"},
    Case{"en-US", "{0:x'#'0}", 5, true, "x#5"},
    Case{"en-US", "{0:0.0E+00}", 12345, true, "1.2E+04"}));

// G turns to exponent form once the exponent reaches the precision, 15 for a double by default, or
// falls to -5: 1e14 stays plain and 1e15 does not. With G3, 1234.5 has exponent 3 and becomes
// 1.23E+03, while 12.345 stays plain. E writes at least three exponent digits, G at least two. In
// hexadecimal, -1 shows the 32 bits of an int.
INSTANTIATE_TEST_SUITE_P(StandardForms, OneValue, ::testing::Values(
    Case{"en-US", "{0}", 1.5, false, "1.5"},
    Case{"de-DE", "{0}", 1.5, false, "1,5"},
    Case{"en-US", "{0}", -42, true, "-42"},
    Case{"en-US", "{0:D5}", 42, true, "00042"},
    Case{"en-US", "{0:X}", 255, true, "FF"},
    Case{"en-US", "{0:x8}", -1, true, "ffffffff"},
    Case{"en-US", "{0:E2}", 12345.0, false, "1.23E+004"},
    Case{"de-DE", "{0:e1}", 0.00012, false, "1,2e-004"},
    Case{"en-US", "{0:F0}", 1234.5, false, "1235"},
    Case{"en-US", "{0:G}", 1e15, false, "1E+15"},
    Case{"en-US", "{0:G}", 1e14, false, "100000000000000"},
    Case{"en-US", "{0:G}", 0.0001, false, "0.0001"},
    Case{"en-US", "{0:G}", 0.00001, false, "1E-05"},
    Case{"en-US", "{0:G3}", 1234.5, false, "1.23E+03"},
    Case{"en-US", "{0:G3}", 12.345, false, "12.3"}));

TEST(Format, FloatsShowTheirShortestForm) {
    const Culture& en = Culture::Get("en-US");
    // Widened to a double, 0.1f is about 0.10000000149, so a float must be written by its own
    // precision to read 0.1.
    EXPECT_EQ(Format(en, "{0}", 0.1f), "0.1");
    EXPECT_EQ(Format(en, "{0}", 0.1), "0.1");
    EXPECT_EQ(Format(en, "{0:F3}", 0.1f), "0.100");
}

TEST(Format, TheGamesCompositeTexts) {
    const Culture& en = Culture::Get("en-US");
    const Culture& de = Culture::Get("de-DE");
    const int seconds = 3725;
    // 3725 seconds split into 3725 / 3600 = 1 hour, 125 / 60 = 2 minutes and 5 seconds.
    EXPECT_EQ(Format(en, "{0:00}:{1:00}:{2:00}", seconds / 3600, seconds % 3600 / 60, seconds % 60), "01:02:05");
    EXPECT_EQ(Format(en, "{0:n0}/{1:n0}", 120, 1500), "120/1,500");
    EXPECT_EQ(Format(de, "{0:n0}/{1:n0}", 120, 1500), "120/1.500");
    EXPECT_EQ(Format(en, "{0} / {1}", 3, 10), "3 / 10");
    EXPECT_EQ(Format(en, "Reach floor {0}!", 50), "Reach floor 50!");
    // Items are picked by index and not by position, so a translated text may put its arguments in
    // another order.
    EXPECT_EQ(Format(en, "{1} agreed on {0}", "June 15, 2009", std::string("Tavrin")), "Tavrin agreed on June 15, 2009");
    EXPECT_EQ(Format(en, "{0} {0}", true), "True True");
}

// "ok" is the result expected from FormatTo, which leaves text in the output even when it returns
// false.
struct TextCase {
    const char* format;
    const char* expected;
    bool ok;
};

TEST(Format, BracesAndBrokenItems) {
    // A positive width pads on the left and a negative one on the right, to five characters in
    // all. An index past the arguments, an item left open, an index that is no number and a stray
    // brace all come back as written, with false. Doubled braces inside an item belong to its
    // pattern: {{0}} stands for {0}, which writes 42 as {42}.
    const TextCase cases[] = {
        {"{{0}}", "{0}", true},
        {"{0,5}|", "   42|", true},
        {"{0,-5}|", "42   |", true},
        {"{0:n0}%", "42%", true},
        {"{1}", "{1}", false},
        {"a {0", "a {0", false},
        {"{x}", "{x}", false},
        {"a } b", "a } b", false},
        {"{0:{{0}}}", "{42}", true},
        {"", "", true},
    };
    const Culture& en = Culture::Get("en-US");
    for (const TextCase& c : cases) {
        std::string out;
        const FormatArg arg(42);
        // FormatTo is used because it reports success. Exactly one argument is passed, which is
        // what puts {1} out of range.
        const bool ok = Platform::FormatTo(out, en, c.format, &arg, 1);
        EXPECT_EQ(out, c.expected) << c.format;
        EXPECT_EQ(ok, c.ok) << c.format;
    }
}

TEST(Format, HostilePrecisionsAreBounded) {
    // The size of the output must not follow whatever number the format text asks for. F99 yields
    // fewer than 50 characters, and a width of 100000 makes the item count as broken, so it comes
    // back as written.
    const Culture& en = Culture::Get("en-US");
    const std::string wide = Format(en, "{0:F99}", 1.0);
    EXPECT_LT(wide.size(), 50u);
    EXPECT_EQ(wide.substr(0, 4), "1.00");
    EXPECT_EQ(Format(en, "{0,100000}", 1), "{0,100000}");
}

TEST(Format, NotANumberAndInfinity) {
    const Culture& en = Culture::Get("en-US");
    EXPECT_EQ(Format(en, "{0:n0}", std::numeric_limits<double>::quiet_NaN()), "NaN");
    EXPECT_EQ(Format(en, "{0:n0}", -std::numeric_limits<double>::infinity()), "-\xe2\x88\x9e");
}

TEST(Format, ReusesTheCallersBuffer) {
    const Culture& en = Culture::Get("en-US");
    std::string out;
    out.reserve(64);
    const char* before = out.data();
    const FormatArg args[] = {FormatArg(12), FormatArg(34), FormatArg(56)};
    for (int i = 0; i < 10; ++i) {
        out.clear();
        ASSERT_TRUE(Platform::FormatTo(out, en, "{0:00}:{1:00}:{2:00}", args, 3));
    }
    EXPECT_EQ(out, "12:34:56");
    // clear() keeps the reserved space and the 8 characters fit into it, so an unchanged pointer
    // shows that the text was written in place, without a new allocation.
    EXPECT_EQ(out.data(), before);
}

}  // namespace
