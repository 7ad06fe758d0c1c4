#include "script/Script.h"

#include "config/ConfigLibrary.h"
#include "gearmenu/BuildMenu.h"
#include "host/ScriptHook.h"
#include "memory/VehicleOffsets.h"
#include "settings/ScriptSettings.h"
#include "util/Logger.h"
#include "util/Paths.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

bool scriptStarted = false;

namespace {

// Never destroyed at unload: the menu's button-hint movie releases itself through a native, and
// natives may only be called on the script fiber, not from the loader's thread at process exit.
PluginState& pluginState = *new PluginState();

// The pieces of the state by the names the rest of the design uses for them.
std::shared_ptr<CScriptSettings>& scriptSettings = pluginState.settings;
std::shared_ptr<CGearScript>& playerScript = pluginState.player;
std::vector<CGearConfig>& configs = pluginState.library.configs;
CNpcScripts& npcScripts = pluginState.npcScripts;
std::unique_ptr<CScriptMenu<CGearScript>>& scriptMenu = pluginState.menu;

// After every reload of the library: the player's controller keeps unsaved edits and re-selects
// its record, then each NPC controller takes its automatic configuration anew.
void ReselectConfigs() {
    if (playerScript)
        playerScript->Autoload(true, true);
    npcScripts.ReselectConfigs();
}

}  // namespace

void Kestrova::ScriptInit() {
    const std::string settingsGeneralPath = Paths::InDataFolder("settings_general.ini");
    const std::string settingsMenuPath = Paths::InDataFolder("settings_menu.ini");

    scriptSettings = std::make_shared<CScriptSettings>(settingsGeneralPath);
    scriptSettings->Load();
    logger.Write(INFO, "[Settings] Loaded");

    CConfigLibrary& library = pluginState.library;
    library.SetReloadedCallback(ReselectConfigs);
    // No controller exists yet, so the reload's re-selection finds none.
    library.LoadConfigs();

    playerScript = std::make_shared<CGearScript>(configs);

    InitVehicleOffsets();

    std::vector<CScriptMenu<CGearScript>::CSubmenu> submenus = Kestrova::BuildMenu(pluginState);
    auto onOpen = [&library] {
        scriptSettings->Load();
        library.LoadConfigs();
    };
    auto onExit = [&library] {
        scriptSettings->Save();
        library.RemoveMarkedConfigFiles();
    };
    // reset stores the new menu first and destroys the previous one after.
    scriptMenu.reset(new CScriptMenu<CGearScript>(settingsMenuPath, onOpen, onExit, std::move(submenus)));
}

void ScriptFrame(PluginState& state) {
    // Both exist unless start-up failed before creating them (logged then).
    if (state.player)
        state.player->Tick();
    if (state.settings && state.settings->EnableNPC)
        state.npcScripts.Update(state.player ? state.player->vehicle : 0);
    if (state.menu && state.player)
        state.menu->Tick(*state.player);
}

void ScriptLoop() {
    for (;;) {
        try {
            ScriptFrame(pluginState);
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
