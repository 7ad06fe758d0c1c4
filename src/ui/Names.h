#pragma once
// Names shown for gears, vehicle models and configuration records.
#include <cstdint>
#include <string>
#include <unordered_map>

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

// The game's vehicle names as the plug-in has learnt them. A model's names cannot change while the
// game runs, and the configuration lists ask for one per record every frame: both lookups are kept
// for the life of the instance, which the plug-in's state owns. A display name is kept only once
// the game has one: a model it does not know yet (an add-on vehicle still loading) or a label
// still without text is asked again, so its name shows as soon as it exists.
class CVehicleNames {
public:
    // The localized name of a model, or its label when the label has no text. A failed lookup is
    // asked again, at once or after a short wait (see UnknownName).
    [[nodiscard]] std::string GetVehicleDisplayName(std::uint32_t model, UnknownName unknown = UnknownName::AskAgain);
    // The name shown for a configuration record: the game's name of its model, else the model
    // name as written, else "Unknown".
    [[nodiscard]] std::string GetConfigVehicleName(const std::string& modelName, std::uint32_t modelHash,
                                                   UnknownName unknown = UnknownName::AskAgain);

private:
    // A lookup the game could not answer yet, and when: a search's filtering asks again only after
    // a short while (UnknownName::Wait).
    struct PendingName {
        std::uint64_t askedAtMs = 0;
        std::string shown;
    };

    [[nodiscard]] std::uint32_t ModelHashOfName(const std::string& modelName);

    std::unordered_map<std::uint32_t, std::string> displayNames_;
    std::unordered_map<std::uint32_t, PendingName> pendingNames_;
    std::unordered_map<std::string, std::uint32_t> modelHashes_;
};
