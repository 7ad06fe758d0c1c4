#pragma once
// The game's hash of a model name: Jenkins one-at-a-time over the name with A to Z lower-cased,
// each byte added as a signed 8-bit value (bytes from 0x80 count as negative).
#include <cstdint>
#include <string_view>

[[nodiscard]] std::uint32_t Joaat(std::string_view text);
