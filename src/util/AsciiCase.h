#pragma once
// Lower-casing of the letters A to Z only: every other byte (digits, punctuation, bytes from 0x80)
// is kept, whatever the process locale is. File names, model names and plate texts use this.
#include <string>
#include <string_view>

[[nodiscard]] constexpr char ToLowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }
[[nodiscard]] std::string ToLowerAscii(std::string_view text);
