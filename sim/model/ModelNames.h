#pragma once
// The names the game knows for vehicle models: the display-name label of a model hash and the
// localized text of a label. Unknown models have the label "CARNOTFOUND"; labels without text
// read "NULL". Also the game's hash of a text.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sim {

// Declares or changes a model's label and the label's localized text (nullopt: none).
void SetModelNames(std::uint32_t modelHash, std::string label, std::optional<std::string> localizedName);
// The game's hash of a text (as its string-hash native computes it).
[[nodiscard]] std::uint32_t ModelNameHash(std::string_view text);

}  // namespace sim
