// Composite format strings: literal text with "{index[,width][:format]}" items.
#include "platform/runtime/Format.h"

namespace Platform {

namespace {

// Counts UTF-8 code points by skipping continuation bytes (10xxxxxx), so a three-byte euro sign
// followed by "5" counts as 2, not 4.
size_t CodePoints(std::string_view text) {
    size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

bool IsSpace(char c) { return c == ' '; }

// Parses one item starting after its '{'. On success `end` is the index after its '}'.
bool ParseItem(std::string_view f, size_t start, size_t& end, size_t& index, long& width, std::string_view& format,
               std::string& formatScratch) {
    size_t i = start;
    if (i >= f.size() || f[i] < '0' || f[i] > '9') return false;
    index = 0;
    while (i < f.size() && f[i] >= '0' && f[i] <= '9') {
        index = index * 10 + static_cast<size_t>(f[i] - '0');
        // Checked after each digit, so a long run of digits is rejected before the value can
        // overflow. The width below is bounded the same way, at 1000.
        if (index > 1000000) return false;
        ++i;
    }
    while (i < f.size() && IsSpace(f[i])) ++i;
    width = 0;
    if (i < f.size() && f[i] == ',') {
        ++i;
        while (i < f.size() && IsSpace(f[i])) ++i;
        bool left = false;
        if (i < f.size() && f[i] == '-') {
            left = true;
            ++i;
        }
        // A comma must be followed by a number, so "{0,}" and "{0,-}" are rejected.
        if (i >= f.size() || f[i] < '0' || f[i] > '9') return false;
        while (i < f.size() && f[i] >= '0' && f[i] <= '9') {
            width = width * 10 + (f[i] - '0');
            if (width > 1000) return false;
            ++i;
        }
        if (left) width = -width;
        while (i < f.size() && IsSpace(f[i])) ++i;
    }
    format = {};
    if (i < f.size() && f[i] == ':') {
        ++i;
        const size_t formatStart = i;
        bool escaped = false;
        while (i < f.size()) {
            // Braces are paired from the left, so in "{0:N2}}}" the first two closing braces are
            // an escaped one and the third ends the item, giving the format "N2}".
            if (f[i] == '}' || f[i] == '{') {
                // Doubled braces inside a format stand for one brace.
                if (i + 1 < f.size() && f[i + 1] == f[i]) {
                    escaped = true;
                    i += 2;
                    continue;
                }
                if (f[i] == '{') return false;
                break;
            }
            ++i;
        }
        if (i >= f.size()) return false;
        format = f.substr(formatStart, i - formatStart);
        if (escaped) {
            // The unescaped text needs storage of its own, so format then views formatScratch
            // instead of f and holds only until the scratch is next changed.
            formatScratch.clear();
            for (size_t k = 0; k < format.size(); ++k) {
                formatScratch += format[k];
                if ((format[k] == '{' || format[k] == '}') && k + 1 < format.size() && format[k + 1] == format[k]) ++k;
            }
            format = formatScratch;
        }
    }
    if (i >= f.size() || f[i] != '}') return false;
    end = i + 1;
    return true;
}

}  // namespace

// Appends to out and carries on after a mistake: the faulty piece is copied as written and the
// result is false, so the caller still gets the complete text.
bool FormatTo(std::string& out, const Culture& culture, std::string_view f, const FormatArg* args, size_t count) {
    bool ok = true;
    std::string scratch;
    size_t i = 0;
    while (i < f.size()) {
        const char ch = f[i];
        if (ch == '}') {
            // "}}" is a brace; a lone one is a slip, kept as written.
            if (i + 1 < f.size() && f[i + 1] == '}') ++i;
            else ok = false;
            out += '}';
            ++i;
            continue;
        }
        if (ch != '{') {
            // Copies the whole run up to the next brace at once. The current character is not a
            // brace, so the run is at least one character long.
            const size_t next = f.find_first_of("{}", i);
            const size_t stop = next == std::string_view::npos ? f.size() : next;
            out.append(f.data() + i, stop - i);
            i = stop;
            continue;
        }
        if (i + 1 < f.size() && f[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        size_t end = 0;
        size_t index = 0;
        long width = 0;
        std::string_view format;
        // An index beyond the arguments is treated like a syntax error. With two arguments, "{5}"
        // is copied through its closing brace; without a closing brace the rest of the string is
        // copied.
        if (!ParseItem(f, i + 1, end, index, width, format, scratch) || index >= count) {
            ok = false;
            const size_t close = f.find('}', i + 1);
            const size_t stop = close == std::string_view::npos ? f.size() : close + 1;
            out.append(f.data() + i, stop - i);
            i = stop;
            continue;
        }
        // Marks where the value starts in out, so its length can be measured and padding placed
        // before it without a temporary string.
        const size_t before = out.size();
        FormatValueTo(out, culture, args[index], format);
        if (width != 0) {
            const size_t shown = CodePoints(std::string_view(out).substr(before));
            const size_t wanted = static_cast<size_t>(width < 0 ? -width : width);
            // Width is a minimum and longer values are not cut. For "42", width 5 inserts three
            // spaces in front and width -5 appends three behind.
            if (shown < wanted) {
                if (width > 0) out.insert(before, wanted - shown, ' ');
                else out.append(wanted - shown, ' ');
            }
        }
        i = end;
    }
    return ok;
}

}  // namespace Platform
