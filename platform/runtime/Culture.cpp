/*
 * Turns a locale tag into a Culture: ICU supplies symbols and number patterns, which are reduced
 * here to separators, group sizes, decimal counts and percent affixes. A tag is normalised, looked
 * up in a process-wide registry and built on a miss, and callers receive a pointer to the stored
 * object. The current culture is such a pointer too, taken from the system's preferences at first
 * use if nothing was selected earlier. Long dates go another way: a calendar date becomes a day
 * count, then milliseconds handed to an ICU formatter made on first need.
 */
#include "platform/runtime/Culture.h"

#include <unicode/datefmt.h>
#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/uloc.h>

#include <ctime>
#include <map>
#include <set>

#include "platform/core/Debug.h"
#include "platform/runtime/SystemLocale.h"

namespace Platform {

// Defined here so the header needs no ICU types; the header only forward-declares it.
struct Culture::DateFormatter {
    std::unique_ptr<icu::DateFormat> longDate;
};

namespace {

// Owns the cultures found so far, keyed by normalised tag. Entries are held by unique_ptr and not
// erased here, so a pointer handed out stays valid while others are added.
std::map<std::string, std::unique_ptr<Culture>>& Registry() {
    static std::map<std::string, std::unique_ptr<Culture>> s_cultures;
    return s_cultures;
}

// Not owning: points into the registry or at Get's built-in culture. Null means nothing has been
// chosen yet, and Current() then resolves it.
const Culture* s_current = nullptr;

std::string Utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Languages ICU ships formatting data for.
bool IcuKnowsLanguage(const std::string& language) {
    // Built once, on the first call. Locales that share a language, such as en_US and en_GB,
    // collapse into one entry.
    static const std::set<std::string> s_languages = [] {
        std::set<std::string> languages;
        const int32_t count = uloc_countAvailable();
        for (int32_t i = 0; i < count; ++i) {
            char buffer[32] = {};
            // A fresh status for each locale, because ICU calls do nothing when handed a status
            // that already holds a failure.
            UErrorCode status = U_ZERO_ERROR;
            uloc_getLanguage(uloc_getAvailable(i), buffer, sizeof(buffer), &status);
            if (U_SUCCESS(status)) languages.insert(buffer);
        }
        return languages;
    }();
    return s_languages.count(language) != 0;
}

// Text outside the digits of an ICU number pattern ("#,##0 %" -> "", " %"), quotes removed and
// the percent sign replaced by the culture's symbol.
std::string PatternAffix(std::string_view affix, const std::string& percent) {
    std::string out;
    bool quoted = false;
    for (size_t i = 0; i < affix.size(); ++i) {
        const char c = affix[i];
        if (c == '\'') {
            // Two apostrophes in a row stand for one literal apostrophe, inside or outside quotes;
            // a single one only opens or closes a quoted run. A percent sign within quotes stays
            // as it is.
            if (i + 1 < affix.size() && affix[i + 1] == '\'') {
                out += '\'';
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == '%' && !quoted) {
            out += percent;
        } else {
            out += c;
        }
    }
    return out;
}

bool IsPatternDigit(char c) { return c == '#' || c == '0' || c == ',' || c == '.' || (c >= '1' && c <= '9'); }

// Cuts a pattern into the text before the digits, the digits, and the text after them. "#,##0 %"
// gives "", "#,##0" and " %". The results are views into the caller's pattern, which must outlive
// them.
void SplitPattern(std::string_view pattern, std::string_view& prefix, std::string_view& number, std::string_view& suffix) {
    // Whatever follows a semicolon is the pattern for negative numbers, which is not used.
    pattern = pattern.substr(0, pattern.find(';'));
    size_t first = 0;
    while (first < pattern.size() && !IsPatternDigit(pattern[first])) ++first;
    size_t last = pattern.size();
    while (last > first && !IsPatternDigit(pattern[last - 1])) --last;
    prefix = pattern.substr(0, first);
    number = pattern.substr(first, last - first);
    suffix = pattern.substr(last);
}

// Derives group sizes from the distances between commas. "#,##,##0.###" has its last comma at 4 of
// 8 integer characters, so primary is 8-4-1 = 3; the comma before it is at 1, so secondary is
// 4-1-1 = 2; decimals is 3. Without a comma both sizes are 0.
void ReadGrouping(std::string_view number, int& primary, int& secondary, int& decimals) {
    const size_t point = number.find('.');
    const std::string_view integer = number.substr(0, point);
    decimals = 0;
    if (point != std::string_view::npos) {
        // Optional (#) and required (0) places count alike, so this is the largest number of
        // decimals the pattern shows.
        for (char c : number.substr(point + 1)) decimals += (c == '#' || c == '0') ? 1 : 0;
    }
    const size_t lastComma = integer.rfind(',');
    if (lastComma == std::string_view::npos) {
        primary = secondary = 0;
        return;
    }
    primary = static_cast<int>(integer.size() - lastComma - 1);
    // With the comma at index 0, lastComma - 1 would wrap around and the search would find that
    // same comma again. A single comma makes the secondary size equal to the primary one.
    const size_t previous = lastComma == 0 ? std::string_view::npos : integer.rfind(',', lastComma - 1);
    secondary = previous == std::string_view::npos ? primary : static_cast<int>(lastComma - previous - 1);
    if (primary <= 0) primary = secondary = 0;
}

// days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so the leap day falls at the end of a year; January and
    // February belong to the year before.
    y -= m <= 2;
    // Eras are 400-year blocks of 146097 days. Subtracting 399 first makes the division round down
    // for negative years, which keeps yoe within 0..399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the day count of 1970-01-01 on this scale. That date gives era 4, yoe 369, doy 306
    // and doe 135080, and 4*146097 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Takes the first preferred tag that yields a culture; the Find call also leaves that culture in
// the registry for the Get that follows.
std::string SystemTag() {
    for (const std::string& tag : SystemLocale::Preferred()) {
        if (Culture::Find(tag) != nullptr) return tag;
    }
    return "en-US";
}

}  // namespace

// Must stay in this file, after DateFormatter is complete, because destroying the unique_ptr
// member needs the full type.
Culture::~Culture() = default;

std::unique_ptr<Culture> Culture::Create(std::string_view tag) {
    const std::string normal = SystemLocale::NormalizeTag(tag);
    if (normal.empty()) return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icu::Locale::forLanguageTag(normal, status);
    // A well-formed tag can name a language ICU has no data for, so parsing alone is not enough;
    // the language is checked as well.
    if (U_FAILURE(status) || locale.isBogus() || !IcuKnowsLanguage(locale.getLanguage())) return nullptr;

    std::unique_ptr<Culture> culture(new Culture());
    culture->m_name = normal;
    culture->m_icuName = locale.getName();

    icu::DecimalFormatSymbols symbols(locale, status);
    if (U_FAILURE(status)) return nullptr;
    culture->m_groupSeparator = Utf8(symbols.getSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol));
    culture->m_decimalSeparator = Utf8(symbols.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol));
    culture->m_negativeSign = Utf8(symbols.getSymbol(icu::DecimalFormatSymbols::kMinusSignSymbol));
    culture->m_percentSymbol = Utf8(symbols.getSymbol(icu::DecimalFormatSymbols::kPercentSymbol));
    culture->m_perMilleSymbol = Utf8(symbols.getSymbol(icu::DecimalFormatSymbols::kPerMillSymbol));
    culture->m_nanSymbol = Utf8(symbols.getSymbol(icu::DecimalFormatSymbols::kNaNSymbol));
    culture->m_infinitySymbol = Utf8(symbols.getSymbol(icu::DecimalFormatSymbols::kInfinitySymbol));

    std::unique_ptr<icu::NumberFormat> number(icu::NumberFormat::createInstance(locale, status));
    // If this fails, the group sizes and decimals keep the defaults from the header and creation
    // goes on.
    if (U_SUCCESS(status)) {
        if (auto* decimal = dynamic_cast<icu::DecimalFormat*>(number.get())) {
            icu::UnicodeString pattern;
            const std::string text = Utf8(decimal->toPattern(pattern));
            std::string_view prefix, digits, suffix;
            SplitPattern(text, prefix, digits, suffix);
            ReadGrouping(digits, culture->m_primaryGroup, culture->m_secondaryGroup, culture->m_numberDecimals);
        }
    }
    // Reset so a failure with the number pattern does not make the percent call fail too.
    status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> percent(icu::NumberFormat::createPercentInstance(locale, status));
    if (U_SUCCESS(status)) {
        if (auto* decimal = dynamic_cast<icu::DecimalFormat*>(percent.get())) {
            icu::UnicodeString pattern;
            const std::string text = Utf8(decimal->toPattern(pattern));
            std::string_view prefix, digits, suffix;
            SplitPattern(text, prefix, digits, suffix);
            // The percent pattern's grouping is read and dropped; the sizes from the number
            // pattern stay in force.
            int primary = 0, secondary = 0;
            ReadGrouping(digits, primary, secondary, culture->m_percentDecimals);
            culture->m_percentPrefix = PatternAffix(prefix, culture->m_percentSymbol);
            culture->m_percentSuffix = PatternAffix(suffix, culture->m_percentSymbol);
        }
    }
    return culture;
}

const Culture* Culture::Find(std::string_view tag) {
    const std::string normal = SystemLocale::NormalizeTag(tag);
    if (normal.empty()) return nullptr;
    auto& registry = Registry();
    auto it = registry.find(normal);
    if (it != registry.end()) return it->second.get();
    std::unique_ptr<Culture> culture = Create(normal);
    // A failed tag is not remembered, so asking for it again repeats the attempt.
    if (!culture) return nullptr;
    const Culture* found = culture.get();
    registry.emplace(normal, std::move(culture));
    return found;
}

const Culture& Culture::Get(std::string_view tag) {
    if (const Culture* culture = Find(tag)) return *culture;
    if (const Culture* english = Find("en-US")) return *english;
    // ICU without locale data (a trimmed web build): the built-in defaults are en-US's.
    static const std::unique_ptr<Culture> s_builtIn = [] {
        std::unique_ptr<Culture> culture(new Culture());
        culture->m_name = "en-US";
        culture->m_icuName = "en_US";
        return culture;
    }();
    return *s_builtIn;
}

const Culture& Culture::Current() {
    if (s_current == nullptr) s_current = &Get(SystemTag());
    return *s_current;
}

bool Culture::SetCurrent(std::string_view tag) {
    const Culture* culture = Find(tag);
    if (culture == nullptr) {
        // Current() picks the system's culture here if none was set yet, so even a failed call can
        // fix the current one.
        Debug::LogWarning("Unknown culture '" + std::string(tag) + "'; numbers and dates stay in " + Current().Name());
        return false;
    }
    s_current = culture;
    return true;
}

void Culture::UseSystem() { s_current = &Get(SystemTag()); }

std::string Culture::LongDate(const CivilDate& date) const {
    if (!m_dateFormatter) {
        m_dateFormatter = std::make_unique<DateFormatter>();
        // The formatter is kept for later calls. If ICU cannot make one, longDate stays null and
        // the plain year-month-day text below is used.
        m_dateFormatter->longDate.reset(icu::DateFormat::createDateInstance(icu::DateFormat::kFull, icu::Locale(m_icuName.c_str())));
        // The date is a calendar day, not an instant: format it in UTC so no zone shifts it.
        if (m_dateFormatter->longDate) m_dateFormatter->longDate->adoptTimeZone(icu::TimeZone::createTimeZone("Etc/UTC"));
    }
    // Out-of-range months and days are clamped, so the casts to unsigned below never see a
    // negative value; month 13 is treated as 12.
    const int month = date.month < 1 ? 1 : (date.month > 12 ? 12 : date.month);
    const int day = date.day < 1 ? 1 : (date.day > 31 ? 31 : date.day);
    const double millis = static_cast<double>(DaysFromCivil(date.year, static_cast<unsigned>(month), static_cast<unsigned>(day))) * 86400000.0;
    if (!m_dateFormatter->longDate) return std::to_string(date.year) + "-" + std::to_string(month) + "-" + std::to_string(day);
    icu::UnicodeString out;
    m_dateFormatter->longDate->format(millis, out);
    return Utf8(out);
}

CivilDate Culture::Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // std::tm counts years from 1900 and months from 0, while CivilDate holds the full year and
    // months from 1.
    return CivilDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace Platform
