#pragma once
// Names shown for gears, vehicle models and configuration records.
#include <cstdint>
#include <string>

// "Reverse", "1st", "2nd", "3rd", then "4th", "5th", ... (index 0 is reverse).
[[nodiscard]] std::string GearName(std::uint8_t index);
// The game's display-name label of a model (untranslated); "CARNOTFOUND" for an unknown model.
[[nodiscard]] std::string GetModelDisplayLabel(std::uint32_t model);
// The localized name of a model, or its label when the label has no text. A name found is kept
// per model for the life of the process (the game's names do not change while it runs); a failed
// lookup stands for less than a second, so a model the game learns later shows its name within one
// while a list of unknown models filtered every frame does not ask the game every frame.
[[nodiscard]] std::string GetVehicleDisplayName(std::uint32_t model);
// The name shown for a configuration record: the game's name of its model, else the model name
// as written, else "Unknown".
[[nodiscard]] std::string GetConfigVehicleName(const std::string& modelName, std::uint32_t modelHash);
