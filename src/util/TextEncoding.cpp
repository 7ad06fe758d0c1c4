/*
 * Converts between a file's bytes and the UTF-8 text the plug-in works on. Decoding reads 2- or
 * 4-byte code units in the chosen byte order, checks surrogates and range, and appends each code
 * point as UTF-8. Any malformed unit gives nullopt instead of part of the text. Encoding walks the
 * UTF-8 text one character at a time with CharacterLength and CodePointAt and writes units through
 * AppendUnit. ByteOrderMark supplies both the marks FindByteOrderMark looks for and the ones
 * written back.
 */
#include "util/TextEncoding.h"

#include "platform/Utf8.h"

#include <cstdint>

namespace {

constexpr bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// The code unit of `width` bytes at `bytes[at]` in the given byte order.
std::uint32_t Unit(std::string_view bytes, std::size_t at, std::size_t width, bool bigEndian) {
    std::uint32_t unit = 0;
    for (std::size_t i = 0; i < width; ++i) {
        // For little-endian the last byte is read first so it ends up most significant: FF FE at
        // width 2 gives FE then FF, so 0xFEFF.
        const auto byte = static_cast<unsigned char>(bytes[at + (bigEndian ? i : width - 1 - i)]);
        unit = (unit << 8) | byte;
    }
    return unit;
}

void AppendUnit(std::string& out, std::uint32_t unit, std::size_t width, bool bigEndian) {
    for (std::size_t i = 0; i < width; ++i) {
        // Little-endian emits the lowest byte first: 0x20AC at width 2 gives AC then 20.
        const std::size_t shift = 8 * (bigEndian ? width - 1 - i : i);
        out.push_back(static_cast<char>((unit >> shift) & 0xFF));
    }
}

std::optional<std::string> DecodeUtf16(std::string_view bytes, bool bigEndian) {
    // An odd byte count is rejected before the loop, so Unit never reads past the end.
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size(); at += 2) {
        const std::uint32_t unit = Unit(bytes, at, 2, bigEndian);
        if (!IsSurrogate(unit)) {
            AppendUtf8(text, unit);
            continue;
        }
        // A unit from DC00 up is a low surrogate with no high one before it; a high surrogate in
        // the last two bytes has no room for its pair.
        if (unit >= 0xDC00 || at + 4 > bytes.size())
            return std::nullopt;
        const std::uint32_t low = Unit(bytes, at + 2, 2, bigEndian);
        if (low < 0xDC00 || low > 0xDFFF)
            return std::nullopt;
        // D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        AppendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        // Skips the low surrogate just used; the loop step adds the other two bytes.
        at += 2;
    }
    return text;
}

std::optional<std::string> DecodeUtf32(std::string_view bytes, bool bigEndian) {
    if (bytes.size() % 4 != 0)
        return std::nullopt;
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size(); at += 4) {
        const std::uint32_t unit = Unit(bytes, at, 4, bigEndian);
        // Values beyond U+10FFFF and surrogate values are not code points, so the whole text is
        // refused.
        if (unit > 0x10FFFF || IsSurrogate(unit))
            return std::nullopt;
        AppendUtf8(text, unit);
    }
    return text;
}

}  // namespace

const char* EncodingName(ETextEncoding encoding) {
    switch (encoding) {
    case ETextEncoding::Utf8: return "UTF-8";
    case ETextEncoding::Utf16Le: return "UTF-16 LE";
    case ETextEncoding::Utf16Be: return "UTF-16 BE";
    case ETextEncoding::Utf32Le: return "UTF-32 LE";
    case ETextEncoding::Utf32Be: return "UTF-32 BE";
    case ETextEncoding::Latin1: return "Latin-1";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

std::string_view ByteOrderMark(ETextEncoding encoding) {
    using namespace std::string_view_literals;
    switch (encoding) {
    case ETextEncoding::Utf8: return "\xEF\xBB\xBF"sv;
    case ETextEncoding::Utf16Le: return "\xFF\xFE"sv;
    case ETextEncoding::Utf16Be: return "\xFE\xFF"sv;
    case ETextEncoding::Utf32Le: return "\xFF\xFE\0\0"sv;
    case ETextEncoding::Utf32Be: return "\0\0\xFE\xFF"sv;
    case ETextEncoding::Latin1: return {};
    }
    return {};
}

std::optional<SByteOrderMark> FindByteOrderMark(std::string_view bytes) {
    // The longer marks first: UTF-32 LE's starts with UTF-16 LE's.
    for (const ETextEncoding encoding : {ETextEncoding::Utf32Le, ETextEncoding::Utf32Be, ETextEncoding::Utf8,
                                         ETextEncoding::Utf16Le, ETextEncoding::Utf16Be}) {
        // Latin-1 is not tried, as it has no mark. The size returned lets the caller skip exactly
        // the mark's bytes.
        const std::string_view mark = ByteOrderMark(encoding);
        if (bytes.substr(0, mark.size()) == mark)
            return SByteOrderMark{encoding, mark.size()};
    }
    return std::nullopt;
}

std::optional<std::string> DecodeText(std::string_view bytes, ETextEncoding encoding) {
    switch (encoding) {
    case ETextEncoding::Utf8: return std::string(bytes);
    case ETextEncoding::Utf16Le: return DecodeUtf16(bytes, false);
    case ETextEncoding::Utf16Be: return DecodeUtf16(bytes, true);
    case ETextEncoding::Utf32Le: return DecodeUtf32(bytes, false);
    case ETextEncoding::Utf32Be: return DecodeUtf32(bytes, true);
    case ETextEncoding::Latin1: {
        std::string text;
        text.reserve(bytes.size());
        for (const char byte : bytes)
            AppendUtf8(text, static_cast<unsigned char>(byte));
        return text;
    }
    }
    return std::nullopt;
}

std::optional<std::string> EncodeText(std::string_view utf8, ETextEncoding encoding) {
    if (encoding == ETextEncoding::Utf8)
        return std::string(utf8);
    std::string out;
    out.reserve(utf8.size() * 2);
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t length = CharacterLength(utf8, at);
        // A length of 0 is treated as text that is not well-formed, and nothing is returned.
        if (length == 0)
            return std::nullopt;
        const char32_t c = CodePointAt(utf8, at);
        at += length;
        switch (encoding) {
        case ETextEncoding::Utf16Le:
        case ETextEncoding::Utf16Be: {
            const bool bigEndian = encoding == ETextEncoding::Utf16Be;
            if (c < 0x10000) {
                AppendUnit(out, c, 2, bigEndian);
            } else {
                // U+1F600 less 0x10000 is 0xF600: its top ten bits 0x3D give D83D and its low ten
                // bits 0x200 give DE00.
                AppendUnit(out, 0xD800 + ((c - 0x10000) >> 10), 2, bigEndian);
                AppendUnit(out, 0xDC00 + ((c - 0x10000) & 0x3FF), 2, bigEndian);
            }
            break;
        }
        case ETextEncoding::Utf32Le:
        case ETextEncoding::Utf32Be:
            AppendUnit(out, c, 4, encoding == ETextEncoding::Utf32Be);
            break;
        case ETextEncoding::Latin1:
            // Latin-1 holds only code points up to 0xFF, so any higher one makes the text
            // unencodable.
            if (c > 0xFF)
                return std::nullopt;
            out.push_back(static_cast<char>(c));
            break;
        // Unreachable because UTF-8 returns early; listed so the switch names every encoding.
        case ETextEncoding::Utf8:
            break;
        }
    }
    return out;
}
