#pragma once
// The plug-in's general options and their file, "settings_general.ini" in the data folder.
#include <cstdint>
#include <string>

class CScriptSettings {
public:
    // Stores the path only; nothing is read until Load.
    explicit CScriptSettings(std::string settingsFile);

    // Reads the file into the fields; a missing file, key or unreadable value keeps the field.
    void Load();
    // Writes the fields into the file, keeping every other section, key and comment in it.
    void Save();

    [[nodiscard]] const std::string& File() const { return settingsFile_; }

    bool EnableNPC = false;
    // Speed display unit: 0 km/h, 1 mph. Any other value read from the file becomes 0.
    std::int32_t Unit = 0;
    // Whether the status panel draws the gear chart under its lines.
    bool GearboxChart = true;

private:
    std::string settingsFile_;
};
