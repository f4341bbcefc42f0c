#pragma once
// The format's strings: UTF-8 text after a length in 7-bit groups (at most five bytes, at most
// 2^31 - 1), and the strict UTF-8 check the reader applies to everything it takes in.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Platform::Nrbf {

void WriteLengthPrefixedString(std::string& out, std::string_view text);
void AppendUtf8(std::string& out, uint32_t codePoint);

// Decodes the length prefix at `data`; returns the bytes it used (1..5), or 0 when the prefix
// is longer than five bytes, exceeds 2^31 - 1, or is cut off by the end of `data`.
size_t ReadLengthPrefix(std::string_view data, uint32_t& length);

// Length of the well-formed UTF-8 sequence at the start of `text` (1..4), or 0 for an invalid
// one (stray continuation byte, overlong form, surrogate, beyond U+10FFFF, cut off).
size_t Utf8SequenceLength(std::string_view text, uint32_t* codePoint = nullptr);
bool IsValidUtf8(std::string_view text);
// `text` with every byte that does not begin a well-formed sequence replaced by U+FFFD, as the
// runtime's own strings (always well-formed) would hold it.
std::string ToValidUtf8(std::string_view text);

}  // namespace Platform::Nrbf
