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
    // Writes the fields into the file, keeping every other section, key and comment in it. A file
    // that exists but could not be read (held by another program at start) is read again first:
    // a field the player has not changed since Load takes the file's value, so the player's
    // settings are never written over with defaults; a file that still cannot be read is left alone.
    void Save();

    [[nodiscard]] const std::string& File() const { return settingsFile_; }

    bool EnableNPC = false;
    // Speed display unit: 0 km/h, 1 mph. Any other value read from the file becomes 0.
    std::int32_t Unit = 0;
    // Whether the status panel draws the gear chart under its lines.
    bool GearboxChart = true;

private:
    std::string settingsFile_;
    // Set when Load found a file it could not read; the fields as Load left them.
    bool unread_ = false;
    bool loadedEnableNPC_ = false;
    std::int32_t loadedUnit_ = 0;
    bool loadedGearboxChart_ = true;
};
