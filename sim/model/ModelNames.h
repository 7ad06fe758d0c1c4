#pragma once
// The names the game knows for vehicle models: the display-name label of a model hash and the
// localized text of a label. Unknown models have the label "CARNOTFOUND"; labels without text
// read "NULL".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sim {

// Declares or changes a model's label and the label's localized text (nullopt: none).
void SetModelNames(std::uint32_t modelHash, std::string label, std::optional<std::string> localizedName);
// Gives a label of the host (not a model's) its text.
void SetLabelText(const std::string& label, std::string text);

}  // namespace sim
