/*
 * Decodes, encodes and measures UTF-8 by whole characters. CharacterLength is the one validity
 * check: WellFormedUtf8, Utf16Units and LastUtf8CharacterSize build on it, so a byte it rejects
 * counts in each as a one-byte character of its own.
 */
#include "platform/Utf8.h"

std::size_t CharacterLength(std::string_view text, std::size_t at) {
    if (at >= text.size())
        return 0;
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80)
        return 1;
    // The sequence's length, the least code point it may carry (shorter ones are overlong) and the
    // bits of its lead byte.
    struct Form {
        std::size_t length;
        char32_t least;
        char32_t value;
    };
    Form form{};
    // Leads 0xC0 and 0xC1 are left out because they can only start overlong two-byte forms. Leads
    // above 0xF4 are left out because they would start values beyond U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF)
        form = {2, 0x80, lead & 0x1Fu};
    else if (lead >= 0xE0 && lead <= 0xEF)
        form = {3, 0x800, lead & 0x0Fu};
    else if (lead >= 0xF0 && lead <= 0xF4)
        form = {4, 0x10000, lead & 0x07u};
    else
        return 0;
    const auto [length, least, first] = form;
    char32_t value = first;
    // This cannot underflow, since `at` < size was checked above.
    if (text.size() - at < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[at + i]);
        if (!IsUtf8Continuation(static_cast<char>(byte)))
            return 0;
        value = (value << 6) | (byte & 0x3Fu);
    }
    // Examples: E0 80 80 decodes to 0, below 0x800, so it is overlong. ED A0 80 decodes to 0xD800,
    // a surrogate. F4 90 80 80 decodes to 0x110000. Each returns 0.
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    return length;
}

char32_t CodePointAt(std::string_view text, std::size_t at) {
    const std::size_t length = CharacterLength(text, at);
    if (length == 0)
        return U'\xFFFD';
    const auto lead = static_cast<unsigned char>(text[at]);
    if (length == 1)
        return lead;
    // The mask 0x7F >> length keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three,
    // 0x07 for four, the same as in CharacterLength.
    char32_t value = lead & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i)
        value = (value << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3Fu);
    return value;
}

// Example: U+00E9 takes the two-byte branch and appends C3 A9.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string WellFormedUtf8(std::string_view text, char replacement) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = CharacterLength(text, at);
        if (length == 0) {
            result.push_back(replacement);
            // Advancing one byte means a cut sequence E2 82 followed by 'A' gives two
            // replacements, and 'A' is kept.
            ++at;
        } else {
            result.append(text.substr(at, length));
            at += length;
        }
    }
    return result;
}

std::size_t Utf16Units(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = CharacterLength(text, at);
        // A rejected byte counts as one unit and advances one byte.
        units += length == 4 ? 2 : 1;
        at += length == 0 ? 1 : length;
    }
    return units;
}

std::size_t LastUtf8CharacterSize(std::string_view text) {
    if (text.empty())
        return 0;
    std::size_t start = text.size() - 1;
    // Walks back over at most three continuation bytes. For "a€" (61 E2 82 AC) start stops at 1
    // and size is 3. For "a" followed by a stray 82, start reaches 0 and size is 2, but
    // CharacterLength gives 1, so 1 is returned.
    while (start > 0 && IsUtf8Continuation(text[start]) && text.size() - start < 4)
        --start;
    const std::size_t size = text.size() - start;
    return CharacterLength(text, start) == size ? size : 1;
}

std::size_t Utf8PrefixSize(std::string_view text, std::size_t bytes) {
    if (bytes >= text.size())
        return text.size();
    // A cut before a continuation byte moves back to the start of its character (a sequence is at
    // most four bytes long; a longer run of continuation bytes is no character to keep whole).
    for (std::size_t back = 0; back < 4 && back <= bytes; ++back) {
        // Example: "aé" (61 C3 A9) cut at 2 hits A9, steps back to C3 and returns 1. The check
        // back <= bytes keeps the index from going below 0.
        if (!IsUtf8Continuation(text[bytes - back]))
            return bytes - back;
    }
    return bytes;
}
