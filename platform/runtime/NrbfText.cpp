/*
 * Encodes and decodes the byte forms text takes in the format: a length in 7-bit groups, lowest
 * group first, followed by UTF-8. The functions keep no state and report malformed input by
 * returning 0 or false. Utf8SequenceLength holds the rules for one sequence, and both the
 * whole-text check and the repairing copy step through their input with it, so the two agree on
 * what is well formed.
 */
#include "platform/runtime/NrbfText.h"

namespace Platform::Nrbf {

void WriteLengthPrefixedString(std::string& out, std::string_view text) {
    uint32_t length = static_cast<uint32_t>(text.size());
    // The test comes last so that length 0 still writes one zero byte. Length 300 gives 0xac (44
    // plus the continuation bit) and then 0x02.
    do {
        uint8_t group = length & 0x7f;
        length >>= 7;
        if (length != 0) group |= 0x80;
        out.push_back(static_cast<char>(group));
    } while (length != 0);
    out.append(text.data(), text.size());
}

void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xc0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xe0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
    } else {
        out.push_back(static_cast<char>(0xf0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
    }
}

size_t ReadLengthPrefix(std::string_view data, uint32_t& length) {
    // Five groups can carry 35 bits, so the sum is kept in 64 bits and range-checked before it is
    // narrowed.
    uint64_t value = 0;
    for (size_t i = 0; i < 5; ++i) {
        if (i >= data.size()) return 0;
        const uint8_t byte = static_cast<uint8_t>(data[i]);
        value |= static_cast<uint64_t>(byte & 0x7f) << (7 * i);
        if ((byte & 0x80) == 0) {
            if (value > 0x7fffffffu) return 0;
            length = static_cast<uint32_t>(value);
            return i + 1;
        }
    }
    return 0;
}

size_t Utf8SequenceLength(std::string_view text, uint32_t* codePoint) {
    if (text.empty()) return 0;
    const auto at = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = at(0);
    size_t length;
    uint32_t cp;
    // Smallest code point that needs this length; a lower result is an overlong form. The bytes
    // 0xc0 0x80 decode to 0, below 0x80, and are refused.
    uint32_t min;
    if (lead < 0x80) {
        if (codePoint) *codePoint = lead;
        return 1;
    } else if ((lead & 0xe0) == 0xc0) {
        length = 2, cp = lead & 0x1f, min = 0x80;
    } else if ((lead & 0xf0) == 0xe0) {
        length = 3, cp = lead & 0x0f, min = 0x800;
    } else if ((lead & 0xf8) == 0xf0) {
        length = 4, cp = lead & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // Must come before the loop, which reads the continuation bytes without a bounds check.
    if (text.size() < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((at(i) & 0xc0) != 0x80) return 0;
        cp = (cp << 6) | (at(i) & 0x3f);
    }
    if (cp < min || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
    if (codePoint) *codePoint = cp;
    return length;
}

bool IsValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        // Plain ASCII runs are the common case; skip them a byte at a time without decoding.
        if (static_cast<uint8_t>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        size_t n = Utf8SequenceLength(text.substr(i));
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string ToValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const size_t n = Utf8SequenceLength(text.substr(i));
        if (n == 0) {
            AppendUtf8(out, 0xfffd);
            // Advancing one byte, not the length the lead byte promised, keeps good text that
            // follows. In 0xe2 0x82 0x41 the first two bytes each become U+FFFD and the 0x41
            // survives.
            ++i;
            continue;
        }
        out.append(text.data() + i, n);
        i += n;
    }
    return out;
}

}  // namespace Platform::Nrbf
