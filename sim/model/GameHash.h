#pragma once
// The game's hash of a name (the string-hash native): one-at-a-time over the bytes with
// A-Z lower-cased, each byte added as a signed char.
#include <cstdint>
#include <string_view>

namespace sim {

[[nodiscard]] std::uint32_t GameHash(std::string_view text);

}  // namespace sim
