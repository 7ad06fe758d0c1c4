#pragma once
// Text files in the encodings players' editors save them in: UTF-8 (with or without its signature),
// UTF-16 and UTF-32 of either byte order, Latin-1. The plug-in works on UTF-8 text; these turn a
// file's bytes into it and back, so that a file is written again in the encoding it was read in.
#include <optional>
#include <string>
#include <string_view>

enum class ETextEncoding {
    Utf8,
    Utf16Le,
    Utf16Be,
    Utf32Le,
    Utf32Be,
    Latin1,
};

// The encoding's name as a log line gives it ("UTF-16 LE").
[[nodiscard]] const char* EncodingName(ETextEncoding encoding);

// The byte order mark of the encoding as its bytes (EF BB BF for UTF-8; none for Latin-1).
[[nodiscard]] std::string_view ByteOrderMark(ETextEncoding encoding);

// The encoding a byte order mark at the start of `bytes` names, and the mark's length; nullopt
// when there is none. UTF-32 LE's mark begins with UTF-16 LE's: a text whose first character is
// NUL is no text anyway.
struct SByteOrderMark {
    ETextEncoding encoding;
    std::size_t size;
};
[[nodiscard]] std::optional<SByteOrderMark> FindByteOrderMark(std::string_view bytes);

// The UTF-8 text of `bytes` (without their byte order mark) in `encoding`; nullopt when they are
// not well-formed in it: an odd number of bytes of UTF-16, a surrogate without its pair, a code
// point beyond U+10FFFF. UTF-8 is taken as it is, without a check: an INI file in the system's
// code page keeps its bytes.
[[nodiscard]] std::optional<std::string> DecodeText(std::string_view bytes, ETextEncoding encoding);

// `utf8` in `encoding`, without a byte order mark; nullopt when `utf8` is not well-formed UTF-8
// (for any encoding but UTF-8, which is taken as it is) or holds a character Latin-1 has not.
[[nodiscard]] std::optional<std::string> EncodeText(std::string_view utf8, ETextEncoding encoding);
