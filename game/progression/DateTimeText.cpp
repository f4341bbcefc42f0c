/*
 * Converts between seconds since 1970 and date-and-time text. Write splits the seconds into days
 * and a time of day and turns the days into a calendar date. Parse collects up to six numbers and
 * an optional AM or PM mark, works out which numbers are year, month and day, checks the ranges
 * and adds everything up again. Only when both the day and the month could be a month does the
 * culture's order decide. CultureOrder takes that order from ICU's short date pattern and keeps it
 * in a static map without a lock, so it counts on one caller at a time.
 */
#include "game/progression/DateTimeText.h"

#include <array>
#include <cctype>
#include <fmt/format.h>
#include <map>
#include <memory>
#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>

#include "platform/runtime/Culture.h"

namespace Tavrin {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's civil algorithms).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Years run from March here, so January and February belong to the year before and a leap day
    // falls at the very end of its year.
    y -= m <= 2;
    // An era is 400 years, or 146097 days. Taking off 399 first makes negative years round down:
    // year -1 gives era -1, where plain division would give 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Months count from March as 0, and (153 * month + 2) / 5 is the number of days before each: 0
    // for March, 31 for April, 61 for May.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the day count from 0000-03-01 to 1970-01-01. For 1970-01-01 itself the era is 4
    // and the day of the era 135080, so 584388 + 135080 - 719468 gives 0.
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. The last day of an era, 146096, becomes
    // 146096 - 100 + 4 - 1 = 145999 and so year 399; divided directly it would land in year 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // Values 0 to 9 are March to December, 10 and 11 are January and February; those two belong to
    // the next calendar year, which the line below adds back.
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2);
}

bool IsLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month indexes the array, so it must already be known to lie in 1 to 12.
int DaysInMonth(int64_t y, int m) {
    static const int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : DAYS[m - 1];
}

// The AM and PM designators the cultures write after (or, in East Asia, before) the time.
struct Designator {
    const char* text;
    bool pm;
};
// A closing dot is part of an entry: "vorm." is matched, while a bare "vorm" is an unknown word
// that makes Parse refuse the text.
const Designator DESIGNATORS[] = {
    {"a. m.", false}, {"p. m.", true}, {"a.m.", false}, {"p.m.", true}, {"am", false}, {"pm", true},
    {"\xec\x98\xa4\xec\xa0\x84", false}, {"\xec\x98\xa4\xed\x9b\x84", true},  // Korean
    {"\xe4\xb8\x8a\xe5\x8d\x88", false}, {"\xe4\xb8\x8b\xe5\x8d\x88", true},  // Chinese
    {"\xe5\x8d\x88\xe5\x89\x8d", false}, {"\xe5\x8d\x88\xe5\xbe\x8c", true},  // Japanese
    {"\xcf\x80\xce\xbc", false}, {"\xce\xbc\xce\xbc", true},                  // Greek
    {"\xcf\x80.\xce\xbc.", false}, {"\xce\xbc.\xce\xbc.", true},
    {"\xd8\xb5", false}, {"\xd9\x85", true},                                  // Arabic
    {"sa", false}, {"ch", true},                                              // Vietnamese
    {"vorm.", false}, {"nachm.", true}, {"fm", false}, {"em", true}, {"de.", false}, {"du.", true},
    {"ap.", false}, {"ip.", true},
};
// Words a general form may carry that say nothing about the time: the ISO separator, a UTC
// mark, the Bulgarian year and hour marks.
const char* const IGNORED[] = {"t", "z", "utc", "\xd0\xb3.", "\xd1\x87."};

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

bool IsSeparator(char c) { return c == ' ' || c == '/' || c == '-' || c == '.' || c == ':' || c == ',' || c == '\t'; }

}  // namespace

std::string DateTimeText::Write(int64_t utcSeconds) {
    // Rounds towards the earlier day, so the second of the day is never negative: -1 gives day -1
    // and second 86399, written as 1969-12-31 23:59:59.
    int64_t days = utcSeconds >= 0 ? utcSeconds / 86400 : -((-utcSeconds + 86399) / 86400);
    const int64_t secondOfDay = utcSeconds - days * 86400;
    int64_t y;
    int m, d;
    CivilFromDays(days, y, m, d);
    // The year comes first and is padded to four digits, which is how Parse knows a leading year
    // without asking the culture.
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", y, m, d, secondOfDay / 3600, (secondOfDay / 60) % 60,
                       secondOfDay % 60);
}

std::optional<int64_t> DateTimeText::Parse(std::string_view text) {
    // The order is looked up before the text is examined, so the first call for a culture builds
    // an ICU formatter and later ones find the cached answer.
    return Parse(text, CultureOrder(Platform::Culture::Current().Name()));
}

// Separators are not held against a layout, only the sequence of the numbers counts: "2009 6 15 13
// 45" reads like "2009-06-15 13:45". An unknown word, a seventh number or a second AM or PM mark
// gives none.
std::optional<int64_t> DateTimeText::Parse(std::string_view text, DateOrder ambiguousOrder) {
    // Split into runs of digits and words; separators only divide them.
    struct Number {
        int64_t value;
        size_t digits;
    };
    // At most six numbers belong to a date and time; a fixed array keeps a parse free of the
    // heap, as the mission display asks every frame.
    std::array<Number, 6> numbers{};
    size_t count = 0;
    std::optional<bool> pm;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            int64_t value = 0;
            size_t digits = 0;
            while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
                // Six digits keep the value below a million, far from overflow, and refuse
                // run-together forms such as "20090615".
                if (++digits > 6) return std::nullopt;
                value = value * 10 + (text[i] - '0');
                ++i;
            }
            // A seventh number has no slot, so a time with a fraction, "2009-06-15 13:45:30.123",
            // is refused rather than cut.
            if (count == numbers.size()) return std::nullopt;
            numbers[count++] = {value, digits};
            continue;
        }
        // A designator may contain separators ("p. m."), so try those before splitting.
        bool matched = false;
        for (const Designator& des : DESIGNATORS) {
            const std::string_view word = des.text;
            if (text.size() - i < word.size() || !EqualsIgnoringAsciiCase(text.substr(i, word.size()), word)) continue;
            const size_t after = i + word.size();
            // The mark must end at a separator, a digit or the end of the text; otherwise "sa"
            // would match the start of "sat". A digit is allowed because some cultures put the
            // mark directly before the hour.
            const bool bounded = after == text.size() || IsSeparator(text[after]) ||
                                 std::isdigit(static_cast<unsigned char>(text[after]));
            if (!bounded) continue;
            if (pm.has_value()) return std::nullopt;
            pm = des.pm;
            i = after;
            matched = true;
            break;
        }
        if (matched) continue;
        if (IsSeparator(c)) {
            ++i;
            continue;
        }
        // The character here is neither a digit nor a separator, so `end` moves on by at least one
        // and the outer loop makes progress. In "2009-06-15T13:45:30Z" the words found are "T" and
        // "Z".
        size_t end = i;
        while (end < text.size() && !IsSeparator(text[end]) && !std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        // Take a trailing dot with the word ("г.").
        if (end < text.size() && text[end] == '.') ++end;
        const std::string_view word = text.substr(i, end - i);
        bool ignored = false;
        for (const char* known : IGNORED) ignored = ignored || EqualsIgnoringAsciiCase(word, known);
        if (!ignored) {
            // Tried again without the dot, so "UTC." is accepted as well, while entries that carry
            // a dot of their own matched above.
            std::string_view bare = word;
            if (!bare.empty() && bare.back() == '.') bare.remove_suffix(1);
            for (const char* known : IGNORED) ignored = ignored || EqualsIgnoringAsciiCase(bare, known);
        }
        if (!ignored) return std::nullopt;
        i = end;
    }
    // Five numbers are a time without seconds, which then count as 0; a date alone has three and
    // is refused.
    if (count != 5 && count != 6) return std::nullopt;

    int64_t year;
    int64_t month;
    int64_t day;
    const Number& a = numbers[0];
    const Number& b = numbers[1];
    const Number& c = numbers[2];
    if (a.digits >= 3 || a.value > 31) {
        year = a.value, month = b.value, day = c.value;
    } else {
        year = c.value;
        // Two-digit years belong to this century: "15.06.09" is 2009.
        if (c.digits <= 2) year += 2000;
        bool dayFirst;
        // A number above 12 can only be the day: "15/06/2009" is day first and "6/15/2009" month
        // first in every culture.
        if (a.value > 12) {
            dayFirst = true;
        } else if (b.value > 12) {
            dayFirst = false;
        } else {
            // "5/6/2009" is 6 May for a month-first culture and 5 June for the others; a
            // year-first culture counts as day first here, as the year stands last in this text.
            dayFirst = ambiguousOrder != DateOrder::MonthDayYear;
        }
        month = dayFirst ? b.value : a.value;
        day = dayFirst ? a.value : b.value;
    }
    // The Thai culture counts years in the Buddhist era (2552 is 2009); no claim time of this
    // game lies in a Gregorian year that late.
    if (year >= 2400) year -= 543;
    int64_t hour = numbers[3].value;
    const int64_t minute = numbers[4].value;
    const int64_t second = count == 6 ? numbers[5].value : 0;
    if (pm.has_value()) {
        if (hour > 12) return std::nullopt;
        // The remainder turns 12 into 0 before the half day is added: 12 AM is hour 0, 12 PM is 12
        // and 1 PM is 13.
        hour = (hour % 12) + (*pm ? 12 : 0);
    }
    if (year < 1 || year > 9999 || month < 1 || month > 12) return std::nullopt;
    // Needs the month check above it, since DaysInMonth indexes by month. 29 February passes for
    // 2008 and is refused for 2009.
    if (day < 1 || day > DaysInMonth(year, static_cast<int>(month))) return std::nullopt;
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
    // For 2009-06-15 13:45:30 this is 14410 days * 86400 + 49530 seconds = 1245073530.
    return DaysFromCivil(year, static_cast<int>(month), static_cast<int>(day)) * 86400 + hour * 3600 + minute * 60 + second;
}

DateTimeText::DateOrder DateTimeText::CultureOrder(const std::string& cultureName) {
    static std::map<std::string, DateOrder> s_cache;
    auto it = s_cache.find(cultureName);
    if (it != s_cache.end()) return it->second;
    // Stays the answer when ICU yields no pattern-based format, and for patterns that put the day
    // before the month, such as "dd.MM.yy".
    DateOrder order = DateOrder::DayMonthYear;
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateInstance(icu::DateFormat::kShort, icu::Locale::createCanonical(cultureName.c_str())));
    if (auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get())) {
        icu::UnicodeString pattern;
        simple->toPattern(pattern);
        const int32_t d = pattern.indexOf(u'd');
        // The capital M matters: in ICU patterns a small m stands for minutes.
        const int32_t m = pattern.indexOf(u'M');
        const int32_t y = pattern.indexOf(u'y');
        // The year is tested first because in "y/MM/dd" the month also stands before the day and
        // would pass for a month-first form.
        if (y >= 0 && m >= 0 && y < m) {
            order = DateOrder::YearMonthDay;
        } else if (m >= 0 && d >= 0 && m < d) {
            order = DateOrder::MonthDayYear;
        }
    }
    s_cache.emplace(cultureName, order);
    return order;
}

}  // namespace Tavrin
