#pragma once
// UTF-8 decoding and encoding shared by the framework's text code.
#include <cstdint>
#include <string>
#include <string_view>

namespace QMX::Utf8 {

inline constexpr char32_t Replacement = 0xFFFD;

// Decodes the code point at pos and advances pos past it. An ill-formed
// sequence yields the replacement character and advances by one byte.
char32_t Next(std::string_view text, size_t& pos);

// Appends the UTF-8 form of a code point; surrogates and values beyond
// U+10FFFF are written as the replacement character.
void Append(std::string& out, char32_t cp);

// The text with every ill-formed sequence replaced by U+FFFD.
std::string Sanitize(std::string_view bytes);

// Byte length of the white space character at pos (Unicode White_Space), or 0.
size_t WhiteSpaceLength(std::string_view text, size_t pos);

}  // namespace QMX::Utf8
