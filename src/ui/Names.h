#pragma once
// Names shown for gears, vehicle models and configuration records.
#include <cstdint>
#include <string>

// "Reverse", "1st", "2nd", "3rd", then "4th", "5th", ... (index 0 is reverse).
[[nodiscard]] std::string GearName(std::uint8_t index);
// The game's display-name label of a model (untranslated); "CARNOTFOUND" for an unknown model.
[[nodiscard]] std::string GetModelDisplayLabel(std::uint32_t model);
// How a model is treated whose name the game did not know when last asked.
enum class UnknownName {
    AskAgain,  // asked again at once: a row on screen shows a name the frame the game has it
    Wait,      // the last answer stands for under a second: a search filters every record each
               // frame, and asking the game each frame about each unknown model would cost two
               // calls a record
};
// The localized name of a model, or its label when the label has no text. A name found is kept
// per model for the life of the process (the game's names do not change while it runs); a failed
// lookup is asked again, at once or after a short wait (see UnknownName), so a model the game
// learns later shows its name.
[[nodiscard]] std::string GetVehicleDisplayName(std::uint32_t model, UnknownName unknown = UnknownName::AskAgain);
// The name shown for a configuration record: the game's name of its model, else the model name
// as written, else "Unknown".
[[nodiscard]] std::string GetConfigVehicleName(const std::string& modelName, std::uint32_t modelHash,
                                               UnknownName unknown = UnknownName::AskAgain);
