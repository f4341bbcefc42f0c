#pragma once
// The mission start times of the profile as text. They are written in one form that reads back
// exactly, "2009-06-15 13:45:30" (the general date-and-time form of the ISO-dated cultures, which
// the runtime's parser reads in every culture), and read in that form and in the general forms
// other cultures write: "6/15/2009 1:45:30 PM", "15.06.2009 13:45:30", "15/06/2009 13:45:30",
// "2009/6/15 13:45:30", "2009-06-15 오후 1:45:30", "15/6/2552 13:45:30" (Buddhist era), ...
// A day and month that could be either way round follow the current culture's order.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Tavrin {

class DateTimeText {
public:
    enum class DateOrder { MonthDayYear, DayMonthYear, YearMonthDay };

    // The text of a UTC time given in whole seconds since 1970.
    static std::string Write(int64_t utcSeconds);
    // Seconds since 1970 of the text read as a UTC time; none when it is not a date and time.
    static std::optional<int64_t> Parse(std::string_view text);
    static std::optional<int64_t> Parse(std::string_view text, DateOrder ambiguousOrder);

    // The order of day, month and year in the short date form of a culture ("en-US": month
    // first; "de-DE": day first; "ja-JP": year first).
    static DateOrder CultureOrder(const std::string& cultureName);
};

}  // namespace Tavrin
