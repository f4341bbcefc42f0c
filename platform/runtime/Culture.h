#pragma once
// A culture: how one region writes numbers, percentages and dates. The symbols and patterns come
// from ICU's data for the locale; the formatting rules on top of them (group sizes taken from the
// locale's pattern and applied to every number, rounding half away from zero) are ours, see
// Format.h.
#include <memory>
#include <string>
#include <string_view>

namespace Platform {

struct CivilDate {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
};

class Culture {
public:
    // The culture numbers and dates are written in. At first use: the system's preferred locale,
    // else "en-US".
    static const Culture& Current();
    // Selects the culture for a locale tag ("de-DE", "fr", "pt_BR.UTF-8"). A tag ICU does not
    // know logs a warning and leaves the current culture unchanged; returns whether it changed.
    static bool SetCurrent(std::string_view tag);
    // Back to the system's choice (used by tests to undo SetCurrent).
    static void UseSystem();
    // The culture of a tag, or nullptr when ICU has no data for its language. Cultures live until
    // the process ends, so the reference may be kept.
    static const Culture* Find(std::string_view tag);
    // Find(tag), falling back to "en-US".
    static const Culture& Get(std::string_view tag);

    ~Culture();
    Culture(const Culture&) = delete;
    Culture& operator=(const Culture&) = delete;

    const std::string& Name() const { return m_name; }  // "de-DE"

    const std::string& GroupSeparator() const { return m_groupSeparator; }
    const std::string& DecimalSeparator() const { return m_decimalSeparator; }
    const std::string& NegativeSign() const { return m_negativeSign; }
    const std::string& PercentSymbol() const { return m_percentSymbol; }
    const std::string& PerMilleSymbol() const { return m_perMilleSymbol; }
    const std::string& NaNSymbol() const { return m_nanSymbol; }
    const std::string& InfinitySymbol() const { return m_infinitySymbol; }
    // What stands before and after the digits of a percentage ("" and "\u00a0%" in German).
    const std::string& PercentPrefix() const { return m_percentPrefix; }
    const std::string& PercentSuffix() const { return m_percentSuffix; }
    int PrimaryGroupSize() const { return m_primaryGroup; }      // 3
    int SecondaryGroupSize() const { return m_secondaryGroup; }  // 3 (2 in India)
    int NumberDecimalDigits() const { return m_numberDecimals; }
    int PercentDecimalDigits() const { return m_percentDecimals; }

    // The long date form: "Monday, June 15, 2009", "Montag, 15. Juni 2009", "2009년 6월 15일 월요일".
    std::string LongDate(const CivilDate& date) const;
    // Today's date on the device's clock, in its time zone.
    static CivilDate Today();

private:
    struct DateFormatter;
    Culture() = default;
    static std::unique_ptr<Culture> Create(std::string_view tag);

    std::string m_name;
    std::string m_icuName;
    std::string m_groupSeparator = ",";
    std::string m_decimalSeparator = ".";
    std::string m_negativeSign = "-";
    std::string m_percentSymbol = "%";
    std::string m_perMilleSymbol = "\xe2\x80\xb0";
    std::string m_nanSymbol = "NaN";
    std::string m_infinitySymbol = "\xe2\x88\x9e";
    std::string m_percentPrefix;
    std::string m_percentSuffix = "%";
    int m_primaryGroup = 3;
    int m_secondaryGroup = 3;
    int m_numberDecimals = 3;
    int m_percentDecimals = 0;
    mutable std::unique_ptr<DateFormatter> m_dateFormatter;
};

}  // namespace Platform
