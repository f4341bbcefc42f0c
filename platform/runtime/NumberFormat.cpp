// One value in one format string: the standard specifiers and the custom digit patterns.
// Numbers are turned into decimal digits once (exactly for standard formats; to 15 or 7
// significant digits for custom patterns, as the game's texts expect), then rounded half away
// from zero at the position the format asks for. Everything works in fixed buffers so a HUD that
// reformats every frame does not allocate.
#include <fmt/format.h>

#include <cmath>

#include "platform/runtime/Format.h"

namespace Platform {

namespace {

// A bound on precisions and padding a text may ask for, so a hostile table cannot make us
// build huge strings.
constexpr int MAX_PRECISION = 40;
// Room for the longest digit run the converters ask for: a 64-bit integer has at most 20 digits
// and EXACT_DIGITS is 24. FromText drops significant digits past this limit but still counts their
// places, so the exponent stays right.
constexpr int MAX_DIGITS = 48;
// Significant digits taken from a double before rounding it for a standard format: beyond the
// 17 that identify it, enough that rounding at any shown position decides as the exact value.
constexpr int EXACT_DIGITS = 24;

// value = 0.d1 d2 ... dn x 10^exponent; no leading or trailing zeros; count 0 means zero.
struct Digits {
    // Not terminated, and entries from `count` on are not valid digits. Read through DigitAt
    // wherever an index may fall outside the stored run.
    char digit[MAX_DIGITS + 2];
    int count = 0;
    int exponent = 0;
    bool negative = false;
};

// Brings a number back to its canonical form after a conversion or a rounding. The exponent is
// left alone because it counts from the front: 1200 is "12" with exponent 4. An emptied run gets
// exponent 0, so zero has a single representation.
void StripTrailingZeros(Digits& d) {
    while (d.count > 0 && d.digit[d.count - 1] == '0') --d.count;
    if (d.count == 0) d.exponent = 0;
}

// Leaves `negative` to the caller, which passes the magnitude. The exponent is the digit count
// before stripping, so 1200 gives n = 4 and then "12".
void FromUnsigned(Digits& d, uint64_t value) {
    char reversed[24];
    int n = 0;
    do {
        reversed[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    d.count = 0;
    for (int i = n - 1; i >= 0; --i) d.digit[d.count++] = reversed[i];
    d.exponent = n;
    // The do loop writes one '0' for the value zero. Dropping it here makes IsZero true, and
    // StripTrailingZeros then resets the exponent that was just set to 1.
    if (d.count == 1 && d.digit[0] == '0') d.count = 0;
    StripTrailingZeros(d);
}

// Reads the digits of a plain decimal text as fmt writes it ("1.25e+03", "0.001", "12").
void FromText(Digits& d, const char* text, size_t size) {
    // `seen` counts all mantissa digits, `pointAt` how many of them stand before the point, and
    // `leadingZeros` the unstored ones ahead of the first nonzero digit, on either side of the
    // point.
    d.count = 0;
    int pointAt = -1;
    int seen = 0;
    int leadingZeros = 0;
    size_t i = 0;
    for (; i < size && text[i] != 'e' && text[i] != 'E'; ++i) {
        const char c = text[i];
        if (c == '.') {
            pointAt = seen;
            continue;
        }
        if (c < '0' || c > '9') continue;
        ++seen;
        if (d.count == 0 && c == '0') {
            ++leadingZeros;
            continue;
        }
        // Zeros after the first nonzero digit are stored like any other digit, since they hold a
        // place inside the number.
        if (d.count < MAX_DIGITS) d.digit[d.count++] = c;
    }
    // The buffer is not terminated: read the exponent within it.
    int exponent = 0;
    if (i < size) {
        size_t j = i + 1;
        const bool negative = j < size && text[j] == '-';
        if (j < size && (text[j] == '-' || text[j] == '+')) ++j;
        // The bound stops the accumulation long before an int could overflow.
        for (; j < size && text[j] >= '0' && text[j] <= '9' && exponent < 100000; ++j) exponent = exponent * 10 + (text[j] - '0');
        if (negative) exponent = -exponent;
    }
    if (pointAt < 0) pointAt = seen;
    // Moves the point in front of the first stored digit. "1.25e+03" has pointAt 1 and exponent 3,
    // giving 0.125 x 10^4. "0.001" has pointAt 1 and three leading zeros, giving 0.1 x 10^-2.
    d.exponent = pointAt - leadingZeros + exponent;
    StripTrailingZeros(d);
}

// The sign is taken off before formatting and negative zero counts as positive, so the text handed
// to FromText has a minus only in its exponent. Scientific form writes one digit before the point,
// hence the precision of `significant` - 1.
void FromDouble(Digits& d, double value, int significant) {
    d.negative = std::signbit(value) && value != 0;
    value = std::fabs(value);
    char buffer[80];
    fmt::format_to_n_result<char*> r = significant > 0 ? fmt::format_to_n(buffer, sizeof buffer, "{:.{}e}", value, significant - 1)
                                                       : fmt::format_to_n(buffer, sizeof buffer, "{:e}", value);
    FromText(d, buffer, r.out - buffer);
}

// Shortest digits that read back as the same float or double.
void FromShortest(Digits& d, double value, bool isFloat) {
    d.negative = std::signbit(value) && value != 0;
    char buffer[64];
    // Narrowing back to float matters: the float nearest 0.1, formatted as a double, would show
    // the extra digits of its wider value instead of "0.1".
    fmt::format_to_n_result<char*> r = isFloat ? fmt::format_to_n(buffer, sizeof buffer, "{}", static_cast<float>(std::fabs(value)))
                                               : fmt::format_to_n(buffer, sizeof buffer, "{}", std::fabs(value));
    FromText(d, buffer, r.out - buffer);
}

// Keeps `keep` significant digits, rounding half away from zero.
void RoundTo(Digits& d, int keep) {
    // Digits past `count` are implied zeros, so there is nothing to round. This also covers zero
    // itself for a `keep` of 0 or more.
    if (keep >= d.count) return;
    // The cut lies at least one place above the first digit, so the value is below a tenth of the
    // last shown unit and becomes zero.
    if (keep < 0) {
        d.count = 0;
        d.exponent = 0;
        return;
    }
    // With `keep` 0 the first digit decides: 0.5 shown with no decimals has digit[0] = '5' and
    // rounds up to 1, while 0.4 ends as zero.
    const bool up = d.digit[keep] >= '5';
    d.count = keep;
    if (up) {
        // A carry turns trailing nines into zeros, which this form does not store, so they are cut
        // off. "1996" kept to 3 digits becomes "2".
        int i = keep - 1;
        while (i >= 0 && d.digit[i] == '9') --i;
        // All kept digits were nines, or none were kept. The number becomes a single 1 one place
        // higher: 9.96 kept to 2 digits goes from exponent 1 to "1" with exponent 2, which is 10.
        if (i < 0) {
            d.digit[0] = '1';
            d.count = 1;
            d.exponent += 1;
        } else {
            d.digit[i] = static_cast<char>(d.digit[i] + 1);
            d.count = i + 1;
        }
    }
    StripTrailingZeros(d);
}

bool IsZero(const Digits& d) { return d.count == 0; }

// Supplies the zeros that the stored form leaves out, before the first digit as well as after the
// last. The callers lean on this for padding instead of checking ranges themselves.
char DigitAt(const Digits& d, int index) { return index >= 0 && index < d.count ? d.digit[index] : '0'; }

// True when a separator belongs after a digit with this many integer digits still to its right.
// With primary 3 and secondary 2 the boundaries are 3, 5, 7, so 1234567 becomes 12,34,567. A
// secondary size of 0 allows just the one separator at the primary boundary.
bool IsGroupBoundary(int digitsToTheRight, int primary, int secondary) {
    if (primary <= 0 || digitsToTheRight <= 0) return false;
    if (digitsToTheRight == primary) return true;
    if (digitsToTheRight < primary || secondary <= 0) return false;
    return (digitsToTheRight - primary) % secondary == 0;
}

// Integer part, then the decimal separator and `decimals` digits.
void AppendFixed(std::string& out, const Culture& c, const Digits& d, int decimals, bool grouped) {
    // Expects `d` to be rounded already, since digits past `decimals` are simply not written. A
    // number below 1 still gets one integer place, a '0'.
    const int integerDigits = d.exponent > 0 ? d.exponent : 1;
    for (int i = 0; i < integerDigits; ++i) {
        out += d.exponent > 0 ? DigitAt(d, i) : '0';
        if (grouped && IsGroupBoundary(integerDigits - i - 1, c.PrimaryGroupSize(), c.SecondaryGroupSize())) out += c.GroupSeparator();
    }
    if (decimals <= 0) return;
    out += c.DecimalSeparator();
    // For small numbers the index starts below 0 and DigitAt yields the zeros after the point:
    // 0.05 has exponent -1, so two decimals read indices -1 and 0, giving "05".
    for (int i = 0; i < decimals; ++i) out += DigitAt(d, d.exponent + i);
}

// `alwaysSign` affects non-negative exponents alone; a negative one gets its sign regardless.
// `minDigits` pads with zeros and never shortens the exponent.
void AppendExponent(std::string& out, const Culture& c, int exponent, char letter, int minDigits, bool alwaysSign) {
    out += letter;
    if (exponent < 0) {
        out += c.NegativeSign();
        exponent = -exponent;
    } else if (alwaysSign) {
        out += '+';
    }
    char buffer[16];
    int n = 0;
    do {
        buffer[n++] = static_cast<char>('0' + exponent % 10);
        exponent /= 10;
    } while (exponent != 0);
    for (int i = n; i < minDigits; ++i) out += '0';
    while (n > 0) out += buffer[--n];
}

void AppendScientific(std::string& out, const Culture& c, const Digits& d, int decimals, char letter, int minExponentDigits) {
    out += DigitAt(d, 0);
    if (decimals > 0) {
        out += c.DecimalSeparator();
        for (int i = 1; i <= decimals; ++i) out += DigitAt(d, i);
    }
    // The stored form has its point before the first digit and the shown form after it, so the
    // exponent drops by one: 1234.5 rounded to three digits has exponent 4 and shows as 1.23E+003.
    // Zero shows exponent 0, not -1.
    AppendExponent(out, c, IsZero(d) ? 0 : d.exponent - 1, letter, minExponentDigits, true);
}

void AppendGeneral(std::string& out, const Culture& c, const Digits& d, int maxDigits, char letter) {
    const int scale = d.exponent;
    // Switches to scientific form when the integer part needs more than `maxDigits` digits or more
    // than three zeros follow the point: 0.0001 has exponent -3 and stays plain, 0.00001 has -4
    // and becomes 1E-05.
    if (!IsZero(d) && (scale > maxDigits || scale < -3)) {
        out += d.digit[0];
        if (d.count > 1) {
            out += c.DecimalSeparator();
            for (int i = 1; i < d.count; ++i) out += d.digit[i];
        }
        AppendExponent(out, c, scale - 1, letter, 2, true);
        return;
    }
    const int integerDigits = scale > 0 ? scale : 1;
    for (int i = 0; i < integerDigits; ++i) out += scale > 0 ? DigitAt(d, i) : '0';
    // Digits remain for the fraction only if there are more of them than integer places. For 1200
    // the count is 2 and the scale 4, so no point is written; zero likewise ends as a plain "0".
    if (d.count > scale) {
        out += c.DecimalSeparator();
        for (int i = scale < 0 ? scale : 0; i < 0; ++i) out += '0';
        for (int i = scale > 0 ? scale : 0; i < d.count; ++i) out += d.digit[i];
    }
}

void AppendHex(std::string& out, const FormatArg& value, int minDigits, bool upper) {
    uint64_t bits = value.GetKind() == FormatArg::Kind::UInt ? value.UInt() : static_cast<uint64_t>(value.Int());
    // Int() is widened to 64 bits, so a negative narrow value would show extra leading F digits:
    // -1 with 32 bits must give FFFFFFFF. A full 64-bit value skips the mask because shifting by
    // 64 is undefined.
    if (value.Bits() < 64) bits &= (uint64_t{1} << value.Bits()) - 1;
    char buffer[20];
    int n = 0;
    const char* alphabet = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    do {
        buffer[n++] = alphabet[bits & 15];
        bits >>= 4;
    } while (bits != 0);
    for (int i = n; i < minDigits; ++i) out += '0';
    while (n > 0) out += buffer[--n];
}

bool IsInteger(const FormatArg& v) { return v.GetKind() == FormatArg::Kind::Int || v.GetKind() == FormatArg::Kind::UInt; }

// Integers keep all their digits and ignore `significant`. Kinds other than Int and UInt are read
// as a double, which holds because FormatValueTo deals with strings and booleans first.
void ToDigits(Digits& d, const FormatArg& v, int significant) {
    if (v.GetKind() == FormatArg::Kind::Int) {
        const int64_t i = v.Int();
        d.negative = i < 0;
        // Negating in unsigned arithmetic gives the right magnitude even for the smallest int64_t,
        // whose positive counterpart does not fit the signed type.
        FromUnsigned(d, i < 0 ? uint64_t{0} - static_cast<uint64_t>(i) : static_cast<uint64_t>(i));
    } else if (v.GetKind() == FormatArg::Kind::UInt) {
        d.negative = false;
        FromUnsigned(d, v.UInt());
    } else {
        FromDouble(d, v.Double(), significant);
    }
}

// The standard form: one letter and an optional precision of up to two digits.
bool ParseStandard(std::string_view format, char& letter, int& precision) {
    // Returning false sends the text to the custom patterns, so "0.00" and "E+0" end up there. An
    // unknown single letter still returns true and gets the general form. A precision of -1 means
    // none was given, which differs from an explicit 0.
    if (format.empty() || format.size() > 3) return false;
    const char l = format[0];
    if (!((l >= 'A' && l <= 'Z') || (l >= 'a' && l <= 'z'))) return false;
    precision = -1;
    if (format.size() > 1) {
        precision = 0;
        for (char c : format.substr(1)) {
            if (c < '0' || c > '9') return false;
            precision = precision * 10 + (c - '0');
        }
    }
    letter = l;
    return true;
}

void AppendSign(std::string& out, const Culture& c, const Digits& d) {
    // Must run after rounding: -0.004 with two decimals has become zero by then and shows without
    // a sign.
    if (d.negative && !IsZero(d)) out += c.NegativeSign();
}

void FormatStandard(std::string& out, const Culture& c, const FormatArg& v, char letter, int precision) {
    const bool upper = letter >= 'A' && letter <= 'Z';
    const char kind = static_cast<char>(upper ? letter : letter - 'a' + 'A');
    // A missing precision stays -1 here; each specifier picks its own default or, for D and X,
    // pads nothing.
    const int p = precision > MAX_PRECISION ? MAX_PRECISION : precision;
    const bool isFloat = v.GetKind() == FormatArg::Kind::Float;
    Digits d;
    switch (kind) {
        case 'D':
            if (IsInteger(v)) {
                ToDigits(d, v, 0);
                AppendSign(out, c, d);
                // The exponent, not `count`, is the number of integer digits, since 1200 is stored
                // as "12". The padding zeros follow the sign, so -5 with D3 gives -005.
                const int shown = d.exponent > 0 ? d.exponent : 1;
                for (int i = shown; i < p; ++i) out += '0';
                for (int i = 0; i < shown; ++i) out += d.exponent > 0 ? DigitAt(d, i) : '0';
                return;
            }
            break;
        case 'X':
            if (IsInteger(v)) {
                AppendHex(out, v, p, upper);
                return;
            }
            break;
        case 'F':
        case 'N': {
            const int decimals = p >= 0 ? p : c.NumberDecimalDigits();
            ToDigits(d, v, EXACT_DIGITS);
            // The exponent says how many digits precede the point, so this sum is the number of
            // digits to keep: 1234.567 with two decimals keeps 4 + 2 and becomes 1234.57.
            RoundTo(d, d.exponent + decimals);
            AppendSign(out, c, d);
            AppendFixed(out, c, d, decimals, kind == 'N');
            return;
        }
        case 'P': {
            const int decimals = p >= 0 ? p : c.PercentDecimalDigits();
            ToDigits(d, v, EXACT_DIGITS);
            // Multiplies by 100 exactly by moving the point. It has to come before the rounding,
            // so that the decimals are those of the percentage: 0.12345 with P1 keeps 2 + 1 digits
            // and shows 12.3. Zero must keep exponent 0.
            if (!IsZero(d)) d.exponent += 2;
            RoundTo(d, d.exponent + decimals);
            AppendSign(out, c, d);
            out += c.PercentPrefix();
            AppendFixed(out, c, d, decimals, true);
            out += c.PercentSuffix();
            return;
        }
        case 'E': {
            const int decimals = p >= 0 ? p : 6;
            ToDigits(d, v, EXACT_DIGITS);
            RoundTo(d, decimals + 1);
            AppendSign(out, c, d);
            AppendScientific(out, c, d, decimals, upper ? 'E' : 'e', 3);
            return;
        }
        default:
            break;
    }
    // G, R, and every specifier that does not apply to the value: the general form.
    int maxDigits = 0;
    if (IsInteger(v)) {
        ToDigits(d, v, 0);
        // Without a precision an integer never turns scientific, because the limit equals its own
        // length. G3 lowers the limit: 12345 becomes "123" with exponent 5, which exceeds 3, and
        // shows as 1.23E+04.
        maxDigits = d.exponent;
        if (p > 0 && kind == 'G') {
            RoundTo(d, p);
            maxDigits = p;
        }
    } else if (p > 0 && kind == 'G') {
        FromDouble(d, v.Double(), EXACT_DIGITS);
        RoundTo(d, p);
        maxDigits = p;
    } else {
        FromShortest(d, v.Double(), isFloat);
        // The limit is 7 or 15 digits, raised when the shortest round-trip text needs more, so a
        // long integer part whose digits are all significant is not forced into scientific form.
        maxDigits = d.count > (isFloat ? 7 : 15) ? d.count : (isFloat ? 7 : 15);
    }
    AppendSign(out, c, d);
    AppendGeneral(out, c, d, maxDigits, upper || kind != 'G' ? 'E' : 'e');
}

// ---- custom patterns ------------------------------------------------------------------------

// The section of a ';'-separated pattern, skipping quoted text and escapes.
std::string_view Section(std::string_view format, int index, int& sectionCount) {
    // Called with an index past the last section it returns an empty view, while `sectionCount`
    // still reports the total: "0;-0;none" with index 1 gives "-0" and a count of 3.
    std::string_view result;
    sectionCount = 1;
    size_t start = 0;
    char quote = 0;
    for (size_t i = 0; i <= format.size(); ++i) {
        // The loop runs one step past the end with a pretended ';', which closes the last section
        // without counting another one.
        const char ch = i < format.size() ? format[i] : ';';
        if (i < format.size() && quote != 0) {
            if (ch == quote) quote = 0;
            continue;
        }
        if (i < format.size() && (ch == '\'' || ch == '"')) {
            quote = ch;
            continue;
        }
        if (i < format.size() && ch == '\\') {
            ++i;
            continue;
        }
        if (ch == ';') {
            if (sectionCount - 1 == index) result = format.substr(start, i - start);
            if (i < format.size()) ++sectionCount;
            start = i + 1;
        }
    }
    return result;
}

// Gathered before any output, because the first placeholder already needs the total number of
// integer places, and scaling and rounding depend on the whole section.
struct PatternInfo {
    int integerPlaces = 0;   // '0' and '#' before the decimal point
    int minInteger = 0;      // integer places from the first '0' on
    int fractionPlaces = 0;  // '0' and '#' after the decimal point
    int minFraction = 0;     // fraction places up to the last '0'
    bool grouped = false;
    int scale = 0;           // powers of ten: +2 per '%', +3 per per-mille, -3 per scaling comma
    bool scientific = false;
    bool hasPoint = false;
};

const char PER_MILLE[] = "\xe2\x80\xb0";

// Requires at least one '0' after the letter and its optional sign, so an ordinary E or e in a
// text stays literal.
bool StartsExponent(std::string_view s, size_t i) {
    if (s[i] != 'E' && s[i] != 'e') return false;
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    return j < s.size() && s[j] == '0';
}

// Walks quotes, escapes and exponents as the output loop in FormatCustom does. The two must stay
// in step, or the placeholder counts will not match the placeholders met while writing.
PatternInfo Analyse(std::string_view s) {
    PatternInfo info;
    int firstZero = -1;
    int lastFractionZero = -1;
    int pendingCommas = 0;
    char quote = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const char ch = s[i];
        if (quote != 0) {
            if (ch == quote) quote = 0;
            continue;
        }
        switch (ch) {
            case '\'':
            case '"':
                quote = ch;
                break;
            case '\\':
                ++i;
                break;
            case '0':
            case '#':
                if (info.hasPoint) {
                    ++info.fractionPlaces;
                    if (ch == '0') lastFractionZero = info.fractionPlaces;
                } else {
                    // A comma means grouping only once another integer placeholder follows it.
                    // Commas still pending at the point or at the end of the section scale by a
                    // thousand each: "0,," shows 1234567 as 1.
                    if (pendingCommas > 0 && info.integerPlaces > 0) info.grouped = true;
                    pendingCommas = 0;
                    if (ch == '0' && firstZero < 0) firstZero = info.integerPlaces;
                    ++info.integerPlaces;
                }
                break;
            case ',':
                if (!info.hasPoint && info.integerPlaces > 0) ++pendingCommas;
                break;
            case '.':
                if (!info.hasPoint) {
                    info.hasPoint = true;
                    info.scale -= 3 * pendingCommas;
                    pendingCommas = 0;
                }
                break;
            case '%':
                info.scale += 2;
                break;
            default:
                if (s.compare(i, 3, PER_MILLE) == 0) {
                    info.scale += 3;
                    i += 2;
                } else if (StartsExponent(s, i)) {
                    // Steps over the exponent's zeros so they are not counted as number places,
                    // stopping on the last one because the loop's own increment moves past it.
                    info.scientific = true;
                    ++i;
                    if (s[i] == '+' || s[i] == '-') ++i;
                    while (i + 1 < s.size() && s[i + 1] == '0') ++i;
                }
                break;
        }
    }
    if (!info.hasPoint) info.scale -= 3 * pendingCommas;
    // A '#' after the first '0' also counts as required. For "#,##0" the first '0' is at place 3
    // of 4, so the minimum is 1.
    info.minInteger = firstZero < 0 ? 0 : info.integerPlaces - firstZero;
    info.minFraction = lastFractionZero < 0 ? 0 : lastFractionZero;
    return info;
}

void FormatCustom(std::string& out, const Culture& c, const FormatArg& v, std::string_view format) {
    Digits d;
    ToDigits(d, v, v.GetKind() == FormatArg::Kind::Float ? 7 : 15);
    int sections = 1;
    Section(format, 0, sections);
    std::string_view section = Section(format, 0, sections);
    bool signInPattern = false;
    // A number in the negative section gets no automatic sign, as the pattern is expected to write
    // its own. An empty negative section falls back to the first one, with the sign.
    if (d.negative && !IsZero(d) && sections >= 2) {
        const std::string_view negative = Section(format, 1, sections);
        if (!negative.empty()) {
            section = negative;
            signInPattern = true;
        }
    }
    PatternInfo info = Analyse(section);
    // Scaling precedes rounding, so the fraction places apply to the number as shown, after any
    // percent or thousands step.
    if (!IsZero(d)) d.exponent += info.scale;

    int exponent = 0;
    if (info.scientific) {
        const int integerPlaces = info.integerPlaces > 0 ? info.integerPlaces : 1;
        if (!IsZero(d)) {
            // Round first, then read the exponent, since a carry may raise it. With "0.00E+0",
            // 12345 becomes "123" and exponent 5 - 1 = 4, shown as 1.23E+4; 9.996 carries to 1 and
            // shows as 1.00E+1.
            RoundTo(d, integerPlaces + info.fractionPlaces);
            exponent = d.exponent - integerPlaces;
            d.exponent = integerPlaces;
        }
    } else {
        RoundTo(d, d.exponent + info.fractionPlaces);
    }
    // Tested after rounding, so 0.001 with "0.0;-0.0;none" also takes the third section. The new
    // section has its own places, hence the second Analyse.
    if (IsZero(d) && sections >= 3) {
        const std::string_view zero = Section(format, 2, sections);
        if (!zero.empty()) {
            section = zero;
            signInPattern = true;
            info = Analyse(section);
        }
    }
    if (!signInPattern && d.negative && !IsZero(d)) out += c.NegativeSign();

    // Integer digits the number has (at least the pattern's minimum), and fraction digits shown.
    int integerDigits = d.exponent > 0 ? d.exponent : 0;
    // Extra places are filled by DigitAt: 5 with "000" has three integer digits and reads indices
    // -2, -1 and 0, giving 005. Without a '0' the count can be 0, so 0.5 with "#.#" shows as .5.
    if (integerDigits < info.minInteger) integerDigits = info.minInteger;
    if (info.scientific && integerDigits < 1) integerDigits = 1;
    // Optional places are dropped from the right while they hold zeros, but not below the last '0'
    // of the pattern: 1.5 with "0.0##" goes from three places to one.
    int fractionDigits = info.fractionPlaces;
    while (fractionDigits > info.minFraction && DigitAt(d, d.exponent + fractionDigits - 1) == '0') --fractionDigits;

    auto integerDigit = [&](int i) { return DigitAt(d, d.exponent - integerDigits + i); };
    // Separators follow the count of digits still to come, not where the comma stands in the
    // pattern, so digits beyond the pattern's places are grouped too.
    auto appendInteger = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            out += integerDigit(i);
            if (info.grouped && IsGroupBoundary(integerDigits - i - 1, c.PrimaryGroupSize(), c.SecondaryGroupSize())) {
                out += c.GroupSeparator();
            }
        }
    };

    int place = 0;      // integer placeholders passed
    int fraction = 0;   // fraction placeholders passed
    bool afterPoint = false;
    char quote = 0;
    for (size_t i = 0; i < section.size(); ++i) {
        const char ch = section[i];
        if (quote != 0) {
            if (ch == quote) {
                quote = 0;
            } else {
                out += ch;
            }
            continue;
        }
        switch (ch) {
            case '\'':
            case '"':
                quote = ch;
                break;
            case '\\':
                if (i + 1 < section.size()) out += section[++i];
                break;
            case '0':
            case '#':
                if (afterPoint) {
                    if (fraction < fractionDigits) out += DigitAt(d, d.exponent + fraction);
                    ++fraction;
                } else {
                    // The first placeholder takes every digit the pattern has no room for.
                    const int own = integerDigits - (info.integerPlaces - place);
                    // `own` is the index of the digit belonging to this placeholder. For 1234 with
                    // "#0" the first has own 2 and writes "123", the second writes "4". For 5 with
                    // "##0" the first two are negative and write nothing.
                    if (place == 0) {
                        appendInteger(0, own + 1 > 0 ? own + 1 : 0);
                    } else if (own >= 0) {
                        appendInteger(own, own + 1);
                    }
                    ++place;
                }
                break;
            // Grouping and scaling were settled by Analyse, so the comma itself leaves no trace in
            // the output.
            case ',':
                break;
            case '.':
                if (!afterPoint) {
                    afterPoint = true;
                    // ".00" has no integer places: the integer part still shows, before the point.
                    if (info.integerPlaces == 0 && d.exponent > 0) appendInteger(0, integerDigits);
                    // No separator is written when all optional places were dropped: 5 with "0.##"
                    // shows as 5. Later points in the section are ignored.
                    if (fractionDigits > 0) out += c.DecimalSeparator();
                }
                break;
            case '%':
                out += c.PercentSymbol();
                break;
            default:
                if (section.compare(i, 3, PER_MILLE) == 0) {
                    out += c.PerMilleSymbol();
                    i += 2;
                } else if (info.scientific && StartsExponent(section, i)) {
                    const char letter = ch;
                    ++i;
                    bool alwaysSign = false;
                    if (section[i] == '+' || section[i] == '-') {
                        alwaysSign = section[i] == '+';
                        ++i;
                    }
                    int minDigits = 0;
                    while (i < section.size() && section[i] == '0') {
                        ++minDigits;
                        ++i;
                    }
                    // The scan stopped one past the last zero; stepping back lets the loop's
                    // increment land on the next character instead of skipping it.
                    --i;
                    AppendExponent(out, c, exponent, letter, minDigits, alwaysSign);
                } else {
                    out += ch;
                }
                break;
        }
    }
}

}  // namespace

// Appends to `out` without clearing it. Strings and booleans ignore the format altogether; an
// empty format means G.
void FormatValueTo(std::string& out, const Culture& culture, const FormatArg& value, std::string_view format) {
    switch (value.GetKind()) {
        case FormatArg::Kind::String:
            out += value.Text();
            return;
        case FormatArg::Kind::Bool:
            out += value.Int() != 0 ? "True" : "False";
            return;
        default:
            break;
    }
    if (value.GetKind() == FormatArg::Kind::Float || value.GetKind() == FormatArg::Kind::Double) {
        const double x = value.Double();
        // NaN and infinity must leave before the digit conversion: their text has no digits, so
        // FromText would turn them into zero.
        if (std::isnan(x)) {
            out += culture.NaNSymbol();
            return;
        }
        if (std::isinf(x)) {
            if (x < 0) out += culture.NegativeSign();
            out += culture.InfinitySymbol();
            return;
        }
    }
    char letter = 0;
    int precision = -1;
    if (format.empty()) {
        FormatStandard(out, culture, value, 'G', -1);
    } else if (ParseStandard(format, letter, precision)) {
        FormatStandard(out, culture, value, letter, precision);
    } else {
        FormatCustom(out, culture, value, format);
    }
}

}  // namespace Platform
