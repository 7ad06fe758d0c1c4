#pragma once
// Where the plug-in keeps its files. The module data folder ("Kestrova" beside the module) always
// holds the read-only base file; the data folder holds the settings, Configs and the log.
#include "host/ScriptHook.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace Paths {

// Local AppData known folder (wide on Windows); empty when the query yields none.
[[nodiscard]] std::filesystem::path GetLocalAppDataPath();
// Folder of the module file: its name cut before the last separator (whole name without one).
[[nodiscard]] std::string GetModuleFolder(ModuleHandle module);
// Module file name after its last separator, cut before the last '.' (whole when it has none).
[[nodiscard]] std::string GetModuleStem(ModuleHandle module);
// The first call also fixes the module data folder; every call sets the data folder.
void SetDataFolder(const std::string& path);
[[nodiscard]] std::string GetDataFolder();
[[nodiscard]] std::string GetModuleDataFolder();
// A file or folder name appended to the data folder, or to the module data folder, with the
// platform's separator ("...\settings_general.ini" on Windows).
[[nodiscard]] std::string InDataFolder(std::string_view name);
[[nodiscard]] std::string InModuleDataFolder(std::string_view name);

// Joins two components with the platform's separator, unless the left side is empty, is a bare
// drive ("C:") or already ends in a separator.
[[nodiscard]] std::string Join(std::string_view left, std::string_view right);
// The part of a file path after its last separator.
[[nodiscard]] std::string_view FileName(std::string_view path);

}  // namespace Paths
