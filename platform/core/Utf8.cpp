#include "platform/core/Utf8.h"

namespace Platform {

uint32_t NextCodePoint(std::string_view text, size_t& at) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    const unsigned char c = p[at];
    if (c < 0x80) {
        ++at;
        return c;
    }
    int length = 0;
    uint32_t cp = 0, min = 0;
    if (c == 0xC0 || c == 0xC1 || c >= 0xF5) {
        length = 0;  // leads that only ever start overlong or out-of-range sequences
    } else if ((c & 0xE0) == 0xC0) {
        length = 2, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        length = 3, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        length = 4, cp = c & 0x07, min = 0x10000;
    }
    if (length == 0) {
        ++at;
        return UTF8_REPLACEMENT;  // a stray continuation byte or an impossible lead
    }
    int got = 1;
    while (got < length && at + static_cast<size_t>(got) < n && (p[at + static_cast<size_t>(got)] & 0xC0) == 0x80) {
        cp = (cp << 6) | (p[at + static_cast<size_t>(got)] & 0x3F);
        ++got;
    }
    if (got < length || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        at += static_cast<size_t>(got);
        return UTF8_REPLACEMENT;  // cut short, overlong, beyond Unicode or a surrogate
    }
    at += static_cast<size_t>(length);
    return cp;
}

}  // namespace Platform
