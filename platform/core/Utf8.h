#pragma once
// Reading UTF-8 one code point at a time, the way every text of the game is drawn: a byte that
// cannot start a character, a sequence cut short, an overlong form, a surrogate or a value past
// Unicode each read as one U+FFFD, and reading goes on after it.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Platform {

inline constexpr uint32_t UTF8_REPLACEMENT = 0xFFFD;

// The code point at `at`, which moves past it. `at` must be below text.size().
uint32_t NextCodePoint(std::string_view text, size_t& at);

}  // namespace Platform
