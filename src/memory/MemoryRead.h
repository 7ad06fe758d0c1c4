#pragma once
// Reads of values the game stores unaligned inside its code (instruction displacements).
#include <cstdint>
#include <cstring>
#include <optional>

namespace Memory {

// The signed little-endian 32-bit value at `at`, when all four bytes lie before `end`.
[[nodiscard]] inline std::optional<std::int32_t> ReadInt32(const std::uint8_t* at, const std::uint8_t* end) {
    if (!at || at >= end || end - at < 4)
        return std::nullopt;
    std::uint32_t raw = 0;
    std::memcpy(&raw, at, sizeof raw);  // x86-64 is little-endian
    return static_cast<std::int32_t>(raw);
}

}  // namespace Memory
