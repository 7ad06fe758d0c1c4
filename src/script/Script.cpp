#include "script/Script.h"

#include "config/ConfigLibrary.h"
#include "gearmenu/BuildMenu.h"
#include "host/ScriptHook.h"
#include "memory/VehicleOffsets.h"
#include "script/NpcScripts.h"
#include "settings/ScriptSettings.h"
#include "util/Logger.h"
#include "util/Paths.h"

#include <exception>
#include <memory>
#include <string>

bool scriptStarted = false;
std::shared_ptr<CScriptSettings> scriptSettings;
std::shared_ptr<CGearScript> playerScript;
// Never destroyed at unload: its button-hint movie releases itself through a native, and natives
// may only be called on the script fiber, not from the loader's thread at process exit.
std::unique_ptr<CScriptMenu<CGearScript>>& scriptMenu = *new std::unique_ptr<CScriptMenu<CGearScript>>();

namespace {

std::string settingsGeneralPath;
std::string settingsMenuPath;

// After every reload of the library: the player's controller keeps unsaved edits and re-selects
// its record, then each NPC controller takes its automatic configuration anew.
void ReselectConfigs() {
    if (playerScript)
        playerScript->Autoload(true, true);
    for (const auto& npc : std::vector(npcScripts))
        npc->Autoload(false, false);
}

}  // namespace

void Kestrova::ScriptInit() {
    settingsGeneralPath = Paths::InDataFolder("settings_general.ini");
    settingsMenuPath = Paths::InDataFolder("settings_menu.ini");

    scriptSettings = std::make_shared<CScriptSettings>(settingsGeneralPath);
    scriptSettings->Load();
    logger.Write(INFO, "[Settings] Loaded");

    SetConfigsReloadedCallback(ReselectConfigs);
    // No controller exists yet, so the reload's re-selection finds none.
    LoadConfigs();

    playerScript = std::make_shared<CGearScript>();

    InitVehicleOffsets();

    std::vector<CScriptMenu<CGearScript>::CSubmenu> submenus = Kestrova::BuildMenu();
    auto onOpen = [] {
        scriptSettings->Load();
        LoadConfigs();
    };
    auto onExit = [] {
        scriptSettings->Save();
        RemoveMarkedConfigFiles();
    };
    // reset stores the new menu first and destroys the previous one after.
    scriptMenu.reset(new CScriptMenu<CGearScript>(settingsMenuPath, onOpen, onExit, std::move(submenus)));
}

void ScriptFrame() {
    // Both exist unless start-up failed before creating them (logged then).
    if (playerScript)
        playerScript->Tick();
    if (scriptSettings && scriptSettings->EnableNPC)
        UpdateNPC();
    if (scriptMenu && playerScript)
        scriptMenu->Tick(*playerScript);
}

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
