#include "GameHash.h"

namespace sim {

std::uint32_t GameHash(std::string_view text) {
    std::uint32_t hash = 0;
    for (const unsigned char byte : text) {
        // A-Z folded to lower case; every byte added as a signed char, so 0x80 and above subtract.
        int value = byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte;
        if (value > 127)
            value -= 256;
        hash += static_cast<std::uint32_t>(value);
        hash += hash << 10;
        hash ^= hash >> 6;
    }
    hash += hash << 3;
    hash ^= hash >> 11;
    hash += hash << 15;
    return hash;
}

}  // namespace sim
