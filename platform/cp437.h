#pragma once
// Code page 437, the PC's character set, and its Unicode equivalents.
#include <cstdint>
#include <string>
#include <string_view>

namespace galo {

// The Unicode code point shown for a CP437 code, including the pictures of
// the control codes 0-31 and 127 (code 0 shows as a blank).
char32_t cp437ToUnicode(uint8_t code);
// CP437 text as UTF-8.
std::string cp437ToUtf8(std::string_view text);
// UTF-8 text as CP437; characters without a CP437 code become "?".
std::string utf8ToCp437(std::string_view text);
// Appends the UTF-8 form of one code point.
void appendUtf8(std::string& out, char32_t codePoint);

}  // namespace galo
