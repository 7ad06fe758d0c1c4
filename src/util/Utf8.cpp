#include "util/Utf8.h"

namespace {

// Bytes of the sequence a lead byte starts; 0 for a byte that starts none.
std::size_t SequenceSize(char lead) {
    const auto byte = static_cast<unsigned char>(lead);
    if (byte < 0x80)
        return 1;
    if ((byte & 0xE0) == 0xC0)
        return 2;
    if ((byte & 0xF0) == 0xE0)
        return 3;
    if ((byte & 0xF8) == 0xF0)
        return 4;
    return 0;
}

}  // namespace

std::size_t LastUtf8CharacterSize(std::string_view text) {
    if (text.empty())
        return 0;
    std::size_t start = text.size() - 1;
    while (start > 0 && IsUtf8Continuation(text[start]) && text.size() - start < 4)
        --start;
    const std::size_t size = text.size() - start;
    return SequenceSize(text[start]) == size ? size : 1;
}

std::size_t Utf8PrefixSize(std::string_view text, std::size_t bytes) {
    if (bytes >= text.size())
        return text.size();
    // A cut before a continuation byte moves back to the start of its character (a sequence is at
    // most four bytes long; a longer run of continuation bytes is no character to keep whole).
    for (std::size_t back = 0; back < 4 && back <= bytes; ++back) {
        if (!IsUtf8Continuation(text[bytes - back]))
            return bytes - back;
    }
    return bytes;
}
