#pragma once
// Walking UTF-8 text by whole characters: file names are made from the game's UTF-8 text, cut to
// the file system's limits and compared the way Windows compares them; menu texts are cut only
// between characters, so the game never gets half a byte sequence.
#include <cstddef>
#include <string>
#include <string_view>

// Length in bytes of the well-formed character that starts at `text[at]`; 0 when the bytes there
// do not form one (a stray continuation byte, a cut or overlong sequence, a surrogate).
[[nodiscard]] std::size_t CharacterLength(std::string_view text, std::size_t at);

// The code point of the well-formed character at `text[at]` (see CharacterLength); U+FFFD for none.
[[nodiscard]] char32_t CodePointAt(std::string_view text, std::size_t at);

// Appends the UTF-8 bytes of the code point `c` (at most U+10FFFF) to `out`.
void AppendUtf8(std::string& out, char32_t c);

// `text` with every byte that is not part of a well-formed character replaced by `replacement`.
[[nodiscard]] std::string WellFormedUtf8(std::string_view text, char replacement);

// Number of UTF-16 code units of well-formed UTF-8 `text` (two for a character beyond U+FFFF).
[[nodiscard]] std::size_t Utf16Units(std::string_view text);

// Whether the byte continues a character (10xxxxxx) rather than starting one.
[[nodiscard]] constexpr bool IsUtf8Continuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Bytes of the last character of `text` (1 when its last bytes form no well-formed character: each
// such byte counts as a character of its own); 0 for an empty text.
[[nodiscard]] std::size_t LastUtf8CharacterSize(std::string_view text);

// The length of the longest start of `text` of at most `bytes` bytes that does not end inside a
// character.
[[nodiscard]] std::size_t Utf8PrefixSize(std::string_view text, std::size_t bytes);
