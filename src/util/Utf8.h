#pragma once
// Cutting UTF-8 text only between characters, so the game never gets half a byte sequence. A byte
// that starts no complete sequence counts as a character of its own.
#include <cstddef>
#include <string_view>

// Whether the byte continues a character (10xxxxxx) rather than starting one.
[[nodiscard]] constexpr bool IsUtf8Continuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}
// Bytes of the last character of `text`; 0 for an empty text.
[[nodiscard]] std::size_t LastUtf8CharacterSize(std::string_view text);
// The length of the longest start of `text` of at most `bytes` bytes that ends between characters.
[[nodiscard]] std::size_t Utf8PrefixSize(std::string_view text, std::size_t bytes);
