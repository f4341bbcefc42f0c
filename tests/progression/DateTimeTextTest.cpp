/*
 * Checks the conversion between date texts and seconds since 1970 in UTC. Parse is given texts in
 * the forms of many cultures along with an order for day, month and year, and gives either a time
 * or no value. Write produces a single year-first form, which Parse must read back under each
 * order, and CultureOrder picks the order from a culture's name.
 */
#include <gtest/gtest.h>

#include <optional>

#include "game/progression/DateTimeText.h"

using Tavrin::DateTimeText;
using Order = Tavrin::DateTimeText::DateOrder;

namespace {

// 14,410 days of 86,400 seconds up to 2009-06-15, plus 49,530 seconds for 13:45:30.
constexpr int64_t JUNE_15_2009_134530 = 1245073530;

struct FormCase {
    // Also becomes the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* culture;
    const char* text;
    int64_t expected;
};

class GeneralForms : public ::testing::TestWithParam<FormCase> {};

// Every form is read with day before month, yet "6/15/2009" must still give 15 June: 15 cannot be
// a month, so the given order yields.
TEST_P(GeneralForms, ReadAsTheSameUtcTime) {
    const std::optional<int64_t> t = DateTimeText::Parse(GetParam().text, Order::DayMonthYear);
    ASSERT_TRUE(t.has_value()) << GetParam().text;
    EXPECT_EQ(*t, GetParam().expected) << GetParam().text;
}

// The Thai year 2552 is 543 ahead, hence 2009. The midnight case expects 12:05 AM to be 00:05,
// which is 13 h 40 min 30 s before the reference time, while 12:00 PM stays at 12.
INSTANTIATE_TEST_SUITE_P(
    Cultures, GeneralForms,
    ::testing::Values(
        FormCase{"ours_sv", "2009-06-15 13:45:30", JUNE_15_2009_134530},
        FormCase{"en_US", "6/15/2009 1:45:30 PM", JUNE_15_2009_134530},
        FormCase{"invariant", "06/15/2009 13:45:30", JUNE_15_2009_134530},
        FormCase{"en_GB", "15/06/2009 13:45:30", JUNE_15_2009_134530},
        FormCase{"de_DE", "15.06.2009 13:45:30", JUNE_15_2009_134530},
        FormCase{"ja_JP", "2009/06/15 13:45:30", JUNE_15_2009_134530},
        FormCase{"zh_CN", "2009/6/15 13:45:30", JUNE_15_2009_134530},
        FormCase{"ko_KR", "2009-06-15 \xec\x98\xa4\xed\x9b\x84 1:45:30", JUNE_15_2009_134530},
        FormCase{"zh_TW", "2009/6/15 \xe4\xb8\x8b\xe5\x8d\x88 01:45:30", JUNE_15_2009_134530},
        FormCase{"nl_NL", "15-6-2009 13:45:30", JUNE_15_2009_134530},
        FormCase{"es_MX", "15/06/2009 01:45:30 p. m.", JUNE_15_2009_134530},
        FormCase{"th_TH", "15/6/2552 13:45:30", JUNE_15_2009_134530},
        FormCase{"bg_BG", "15.6.2009 \xd0\xb3. 13:45:30 \xd1\x87.", JUNE_15_2009_134530},
        FormCase{"iso", "2009-06-15T13:45:30Z", JUNE_15_2009_134530},
        FormCase{"no_seconds", "15.06.2009 13:45", JUNE_15_2009_134530 - 30},
        FormCase{"midnight_am", "6/15/2009 12:05:00 AM", JUNE_15_2009_134530 - (13 * 3600 + 40 * 60 + 30)},
        FormCase{"noon_pm", "6/15/2009 12:00:00 PM", JUNE_15_2009_134530 - (1 * 3600 + 45 * 60 + 30)},
        FormCase{"two_digit_year", "15/06/09 13:45:30", JUNE_15_2009_134530},
        FormCase{"leap_day", "2/29/2012 0:00:00 AM", 1330473600}),
    [](const ::testing::TestParamInfo<FormCase>& info) { return std::string(info.param.culture); });

// Both numbers could be a month here, so only the order decides; the two results lie 30 days
// apart.
TEST(DateTimeText, AmbiguousDayAndMonthFollowTheCultureOrder) {
    EXPECT_EQ(DateTimeText::Parse("05/06/2009 10:00:00", Order::MonthDayYear), 1241604000);  // 6 May
    EXPECT_EQ(DateTimeText::Parse("05/06/2009 10:00:00", Order::DayMonthYear), 1244196000);  // 5 June
}

TEST(DateTimeText, TextsThatAreNotADateAndTimeAreRefused) {
    const char* bad[] = {"",
                         "garbage",
                         "13/13/2009 10:00:00",
                         "2/30/2009 1:00:00 PM",
                         "6/15/2009 13:45:30 PM",
                         "6/15/2009 25:00:00",
                         "6/15/2009 10:61:00",
                         "Monday 6/15/2009 1:45:30 PM",
                         "1/2/3/4/5/6/7",
                         "6/15/2009",
                         "6/15/2009 1:45:30 PM PM",
                         "99999999999/1/1 0:00:00"};
    // The refusals cover impossible dates such as 30 February, an hour of 13 with PM, a date
    // without a time, and a year too large for 32 bits.
    for (const char* text : bad) EXPECT_FALSE(DateTimeText::Parse(text, Order::DayMonthYear).has_value()) << text;
}

TEST(DateTimeText, WrittenFormReadsBackExactlyInEveryCultureOrder) {
    const int64_t times[] = {0, JUNE_15_2009_134530, 951782400 /* 2000-02-29 */, 4102444799 /* 2099-12-31 23:59:59 */,
                             1709251199, 13569465599 /* 2399-12-31 23:59:59, the last year read as Gregorian */};
    for (int64_t t : times) {
        const std::string text = DateTimeText::Write(t);
        // The written form starts with a four-digit year, so the order passed in must make no
        // difference.
        for (Order order : {Order::MonthDayYear, Order::DayMonthYear, Order::YearMonthDay}) {
            EXPECT_EQ(DateTimeText::Parse(text, order), t) << text;
        }
    }
    EXPECT_EQ(DateTimeText::Write(JUNE_15_2009_134530), "2009-06-15 13:45:30");
    EXPECT_EQ(DateTimeText::Write(0), "1970-01-01 00:00:00");
}

TEST(DateTimeText, CultureOrderComesFromTheShortDateForm) {
    EXPECT_EQ(DateTimeText::CultureOrder("en-US"), Order::MonthDayYear);
    EXPECT_EQ(DateTimeText::CultureOrder("en-GB"), Order::DayMonthYear);
    EXPECT_EQ(DateTimeText::CultureOrder("de-DE"), Order::DayMonthYear);
    EXPECT_EQ(DateTimeText::CultureOrder("ja-JP"), Order::YearMonthDay);
    EXPECT_EQ(DateTimeText::CultureOrder("ko-KR"), Order::YearMonthDay);
}

}  // namespace
