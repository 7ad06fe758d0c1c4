#pragma once
// The gearbox status panel: one configuration described line by line for the menus' side panel.
#include "gearbox/GearScript.h"

#include <cstdint>
#include <string>
#include <vector>

// Marks no gear line.
inline constexpr std::uint8_t kNoGearHighlighted = 255;

// With `record` null: the player's working configuration, compared with the record it was loaded
// from (old values follow as "(Was ...)"), and the vehicle's current gear and ratio at the end.
// With a `record`: that record alone. `highlightedGear` puts "-> " before that gear's line;
// speeds are shown in `unit` (0 metric, else imperial).
[[nodiscard]] std::vector<std::string> GetGearboxStatusLines(const CGearScript& script, const CGearConfig* record,
                                                             std::uint8_t highlightedGear, int unit);
