#pragma once
// The plug-in's files as the simulated machine holds them, read with the simulator's own reading
// (never the plug-in's): its data folder and the values of its INI files.
#include "SimHost.h"

#include <filesystem>
#include <optional>
#include <string>

namespace sim {

// The data folder the plug-in uses: ROOT/localappdata/Orvessa/Kestrova when that folder exists,
// else ROOT/game/Kestrova.
[[nodiscard]] std::filesystem::path PluginDataFolder(const Host& host);
// The value of `key` in `section` of an INI file (names in any letter case, the value trimmed);
// nullopt when the file, the section or the key is absent.
[[nodiscard]] std::optional<std::string> IniValue(const std::filesystem::path& file, const std::string& section,
                                                  const std::string& key);
// Sets `key` in `section` of an INI file, keeping every other line; adds the section or the key
// when absent and makes the file when there is none (its folder must exist).
void SetIniValue(const std::filesystem::path& file, const std::string& section, const std::string& key,
                 const std::string& value);

// The player's speed unit, as chosen in an earlier session: Unit in section OPTIONS of
// settings_general.ini in the plug-in's data folder (1 miles per hour, 0 kilometres per hour). The
// plug-in reads it at start-up and whenever its menu opens. Throws ScenarioError when the plug-in
// has no data folder yet.
void SetSpeedUnit(const Host& host, bool mph);

}  // namespace sim
