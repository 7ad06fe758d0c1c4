#pragma once
// The plug-in's general options and their file, "settings_general.ini" in the data folder.
#include <cstdint>
#include <map>
#include <string>

class CScriptSettings {
public:
    // Stores the path only; nothing is read until Load.
    explicit CScriptSettings(std::string settingsFile);

    // Reads the file into the fields; a missing file or key keeps the field. A text that is no
    // value keeps it too, and is logged (once, until the text changes).
    void Load();
    // Writes the fields into the file, keeping every other section, key and comment in it, in the
    // encoding the file was read in. Only what the player changed in the menu since Load is
    // written over the file's line: a field left alone takes the file's value (when the file could
    // not be read at start, or was changed since), and a line whose text is no value stays as the
    // player wrote it. A key the file lacks is added. A file that exists but cannot be read (held
    // by another program, no text) is left alone, so the player's settings are never written over
    // with defaults.
    void Save();

    [[nodiscard]] const std::string& File() const { return settingsFile_; }

    bool EnableNPC = false;
    // Speed display unit: 0 km/h, 1 mph. Any other value read from the file becomes 0.
    std::int32_t Unit = 0;
    // Whether the status panel draws the gear chart under its lines.
    bool GearboxChart = true;

private:
    // Calls `visit(key, field, loadedField, kind)` for each option, in the file's order.
    template <typename Visit>
    void ForEachOption(Visit&& visit);
    // Logs `line` for a key whose `text` is no value, once until the text changes; a key without
    // such a text (null) is forgotten.
    void NoteRejected(const char* key, const std::string* text, const std::string& line);

    std::string settingsFile_;
    // The fields as the last Load or Save left them: a field that still has its value there has not
    // been changed in the menu.
    bool loadedEnableNPC_ = false;
    std::int32_t loadedUnit_ = 0;
    bool loadedGearboxChart_ = true;
    // The keys whose text was logged as no value, with that text.
    std::map<std::string, std::string> rejected_;
};
