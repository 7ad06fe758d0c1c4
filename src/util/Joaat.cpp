#include "util/Joaat.h"

#include "util/AsciiCase.h"

std::uint32_t Joaat(std::string_view text) {
    std::uint32_t hash = 0;
    for (const char c : text) {
        // The game reads the name as signed chars: 0xE9 adds 0xFFFFFFE9, not 0xE9.
        hash += static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(ToLowerAscii(c))));
        hash += hash << 10;
        hash ^= hash >> 6;
    }
    hash += hash << 3;
    hash ^= hash >> 11;
    hash += hash << 15;
    return hash;
}
