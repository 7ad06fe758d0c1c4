#include "util/Utf8.h"

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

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
    if (text.size() - at < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[at + i]);
        if (!IsContinuation(byte))
            return 0;
        value = (value << 6) | (byte & 0x3Fu);
    }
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
    char32_t value = lead & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i)
        value = (value << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3Fu);
    return value;
}

std::string WellFormedUtf8(std::string_view text, char replacement) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = CharacterLength(text, at);
        if (length == 0) {
            result.push_back(replacement);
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
        units += length == 4 ? 2 : 1;
        at += length == 0 ? 1 : length;
    }
    return units;
}
