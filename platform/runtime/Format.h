#pragma once
// Composite formatting with the meaning the game's texts are written in: "{0}", "{1:n0}",
// "{0:p1}", "{0:00}", "{0,-8}", "{{" and "}}" for braces. Standard numeric formats (D, E, F, G,
// N, P, R, X, with an optional precision) and custom ones ("00", "#,##0.00", "0.#%", sections
// separated by ';', quoted literals) follow the culture's symbols. Numbers round half away from
// zero. A broken format item (unclosed brace, an index without an argument) is copied as written
// and the call reports failure, so a translator's slip shows on screen instead of crashing.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/runtime/Culture.h"

namespace Platform {

class FormatArg {
public:
    enum class Kind : uint8_t { Int, UInt, Float, Double, Bool, String };

    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    FormatArg(T value) : m_bits(sizeof(T) * 8) {
        if constexpr (std::is_signed_v<T>) {
            m_kind = Kind::Int;
            m_int = value;
        } else {
            m_kind = Kind::UInt;
            m_uint = value;
        }
    }
    FormatArg(bool value) : m_kind(Kind::Bool), m_bits(8), m_int(value ? 1 : 0) {}
    FormatArg(float value) : m_kind(Kind::Float), m_bits(32), m_double(value) {}
    FormatArg(double value) : m_kind(Kind::Double), m_bits(64), m_double(value) {}
    FormatArg(const char* value) : m_kind(Kind::String), m_bits(0), m_int(0), m_text(value != nullptr ? value : "") {}
    FormatArg(std::string_view value) : m_kind(Kind::String), m_bits(0), m_int(0), m_text(value) {}
    FormatArg(const std::string& value) : m_kind(Kind::String), m_bits(0), m_int(0), m_text(value) {}

    Kind GetKind() const { return m_kind; }
    int Bits() const { return m_bits; }
    int64_t Int() const { return m_int; }
    uint64_t UInt() const { return m_uint; }
    double Double() const { return m_double; }
    std::string_view Text() const { return m_text; }

private:
    Kind m_kind;
    uint8_t m_bits;
    union {
        int64_t m_int;
        uint64_t m_uint;
        double m_double;
    };
    std::string_view m_text;
};

// Appends the formatted text to `out` (reusing its capacity: no allocation once it is large
// enough). Returns false when an item was malformed or named a missing argument.
bool FormatTo(std::string& out, const Culture& culture, std::string_view format, const FormatArg* args, size_t count);

// One value with one format string ("n0", "00", "p1"; empty for the general form).
void FormatValueTo(std::string& out, const Culture& culture, const FormatArg& value, std::string_view format);

template <class... Args>
std::string Format(const Culture& culture, std::string_view format, const Args&... args) {
    std::string out;
    if constexpr (sizeof...(Args) == 0) {
        FormatTo(out, culture, format, nullptr, 0);
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        FormatTo(out, culture, format, list, sizeof...(Args));
    }
    return out;
}

// In the current culture.
template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
    return Format(Culture::Current(), format, args...);
}

}  // namespace Platform
