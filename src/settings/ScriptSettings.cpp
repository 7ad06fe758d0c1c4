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

namespace {

// The file's values into the fields (`unit` judged before narrowing); a missing key keeps its field.
void ReadFields(const CSimpleIniA& ini, bool& enableNpc, std::int32_t& unitField, bool& gearboxChart) {
    enableNpc = ini.GetBoolValue("OPTIONS", "EnableNPC", enableNpc);
    gearboxChart = ini.GetBoolValue("OPTIONS", "GearboxChart", gearboxChart);
    // `long` is 32 bits on Windows and 64 on Linux: judge the value as read, before narrowing.
    const long unit = ini.GetLongValue("OPTIONS", "Unit", unitField);
    if (static_cast<unsigned long>(unit) > 1) {
        logger.Write(WARNING, "[Settings] Invalid option Unit({}), revert to 0", unit);
        unitField = 0;
    } else {
        unitField = static_cast<std::int32_t>(unit);
    }
}

}  // namespace

void CScriptSettings::Load() {
    CSimpleIniA ini;
    ini.SetUnicode();
    std::string reason;
    bool exists = false;
    const SI_Error result = IniFile::Load(ini, settingsFile_, reason, exists);
    if (result < 0) {
        LogFailure("CScriptSettings::Load", "load", result);
        // A missing file is the first start; anything else is worth its reason.
        if (exists)
            logger.Write(ERROR, "[Settings] {}: {}", settingsFile_, reason);
    }
    unread_ = result < 0 && exists;
    ReadFields(ini, EnableNPC, Unit, GearboxChart);
    loadedEnableNPC_ = EnableNPC;
    loadedUnit_ = Unit;
    loadedGearboxChart_ = GearboxChart;
}

void CScriptSettings::Save() {
    CSimpleIniA ini;
    ini.SetUnicode();
    std::string reason;
    bool exists = false;
    const SI_Error loaded = IniFile::Load(ini, settingsFile_, reason, exists);
    if (loaded < 0) {
        LogFailure("CScriptSettings::Save", "load", loaded);
        if (exists) {
            // Written now, the file would lose everything it holds.
            logger.Write(ERROR, "[Settings] {}: {}; not saved, the file is kept as it is", settingsFile_, reason);
            return;
        }
    } else if (unread_) {
        // The file could not be read at start and can now: what the player did not change since
        // is taken from it.
        bool enableNpc = EnableNPC;
        std::int32_t unit = Unit;
        bool gearboxChart = GearboxChart;
        ReadFields(ini, enableNpc, unit, gearboxChart);
        if (EnableNPC == loadedEnableNPC_)
            EnableNPC = enableNpc;
        if (Unit == loadedUnit_)
            Unit = unit;
        if (GearboxChart == loadedGearboxChart_)
            GearboxChart = gearboxChart;
        unread_ = false;
    }

    ini.SetBoolValue("Options", "EnableNPC", EnableNPC);
    ini.SetLongValue("Options", "Unit", Unit);
    ini.SetBoolValue("Options", "GearboxChart", GearboxChart);
    const SI_Error saved = IniFile::SaveWithSignature(ini, settingsFile_, reason);
    if (saved < 0) {
        LogFailure("CScriptSettings::Save", "save", saved);
        if (!reason.empty())
            logger.Write(ERROR, "[Settings] {}: {}", settingsFile_, reason);
    }
}
