#include "settings/ScriptSettings.h"

#include "settings/IniFile.h"
#include "util/Logger.h"

#include <utility>

namespace {

constexpr const char* kFailureFormat = "[Settings] {} Failed to {}, SI_Error [{}]";

void LogFailure(const char* operation, const char* step, SI_Error code) {
    logger.Write(ERROR, kFailureFormat, operation, step, static_cast<int>(code));
}

}  // namespace

CScriptSettings::CScriptSettings(std::string settingsFile) : settingsFile_(std::move(settingsFile)) {}

void CScriptSettings::Load() {
    CSimpleIniA ini;
    ini.SetUnicode();
    const SI_Error result = IniFile::Load(ini, settingsFile_);
    if (result < 0)
        LogFailure("CScriptSettings::Load", "load", result);

    EnableNPC = ini.GetBoolValue("OPTIONS", "EnableNPC", EnableNPC);
    // `long` is 32 bits on Windows and 64 on Linux: judge the value as read, before narrowing.
    const long unit = ini.GetLongValue("OPTIONS", "Unit", Unit);
    if (static_cast<unsigned long>(unit) > 1) {
        logger.Write(WARNING, "[Settings] Invalid option Unit({}), revert to 0", unit);
        Unit = 0;
    } else {
        Unit = static_cast<std::int32_t>(unit);
    }
    GearboxChart = ini.GetBoolValue("OPTIONS", "GearboxChart", GearboxChart);
}

void CScriptSettings::Save() {
    CSimpleIniA ini;
    ini.SetUnicode();
    const SI_Error loaded = IniFile::Load(ini, settingsFile_);
    if (loaded < 0)
        LogFailure("CScriptSettings::Save", "load", loaded);

    ini.SetBoolValue("Options", "EnableNPC", EnableNPC);
    ini.SetLongValue("Options", "Unit", Unit);
    ini.SetBoolValue("Options", "GearboxChart", GearboxChart);
    std::string reason;
    const SI_Error saved = IniFile::SaveWithSignature(ini, settingsFile_, reason);
    if (saved < 0) {
        LogFailure("CScriptSettings::Save", "save", saved);
        if (!reason.empty())
            logger.Write(ERROR, "[Settings] {}: {}", settingsFile_, reason);
    }
}
