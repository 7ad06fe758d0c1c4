#include "script/Script.h"

#include "config/ConfigLibrary.h"
#include "host/ScriptHook.h"
#include "util/Logger.h"
#include "util/Paths.h"

#include <exception>
#include <string>

bool scriptStarted = false;

namespace {

std::string settingsGeneralPath;
std::string settingsMenuPath;

}  // namespace

void Kestrova::ScriptInit() {
    settingsGeneralPath = Paths::InDataFolder("settings_general.ini");
    settingsMenuPath = Paths::InDataFolder("settings_menu.ini");
    // No controller exists yet, so the reload's re-selection finds none.
    LoadConfigs();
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
