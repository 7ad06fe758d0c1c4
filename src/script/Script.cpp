#include "script/Script.h"

#include "config/ConfigLibrary.h"
#include "host/ScriptHook.h"
#include "memory/VehicleOffsets.h"
#include "settings/ScriptSettings.h"
#include "util/Logger.h"
#include "util/Paths.h"

#include <exception>
#include <memory>
#include <string>

bool scriptStarted = false;
std::shared_ptr<CScriptSettings> scriptSettings;

namespace {

std::string settingsGeneralPath;
std::string settingsMenuPath;

}  // namespace

void Kestrova::ScriptInit() {
    settingsGeneralPath = Paths::InDataFolder("settings_general.ini");
    settingsMenuPath = Paths::InDataFolder("settings_menu.ini");

    scriptSettings = std::make_shared<CScriptSettings>(settingsGeneralPath);
    scriptSettings->Load();
    logger.Write(INFO, "[Settings] Loaded");

    // No controller exists yet, so the reload's re-selection finds none.
    LoadConfigs();

    // The player's controller (5) comes here.

    InitVehicleOffsets();

    // Submenu table (7) and menu host (8) come here.
}

void ScriptFrame() {}

void ScriptLoop() {
    for (;;) {
        try {
            ScriptFrame();
        } catch (const std::exception& e) {
            logger.Write(ERROR, "[Script] Frame failed: {}", e.what());
        } catch (...) {
            logger.Write(ERROR, "[Script] Frame failed");
        }
        scriptWait(0);
    }
}

void ScriptMain() {
    // The host is MSVC code: no exception may unwind into it.
    try {
        if (!scriptStarted) {
            logger.Write(INFO, "[Script] Started");
            Kestrova::ScriptInit();
            scriptStarted = true;
        } else {
            logger.Write(INFO, "[Script] Restarted");
        }
    } catch (const std::exception& e) {
        logger.Write(FATAL, "[Script] Start-up failed: {}", e.what());
        scriptStarted = true;
    } catch (...) {
        logger.Write(FATAL, "[Script] Start-up failed");
        scriptStarted = true;
    }
    ScriptLoop();
}
