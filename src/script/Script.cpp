#include "script/Script.h"

#include "config/ConfigLibrary.h"
#include "gearmenu/BuildMenu.h"
#include "host/ScriptHook.h"
#include "memory/VehicleMemory.h"
#include "util/GameVersion.h"
#include "settings/ScriptSettings.h"
#include "util/Logger.h"
#include "util/Paths.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace {

// Never destroyed at unload: the menu's button-hint movie releases itself through a native, and
// natives may only be called on the script fiber, not from the loader's thread at process exit.
PluginState& pluginState = *new PluginState();

// Creates every object of the state, in start-up order. Nothing here waits.
void BuildState(PluginState& state) {
    // The records are checked against the running build's ratio slots from their first load on.
    state.memory.gearSlotCount = GearSlotCountFor(getGameVersion());
    const std::string settingsGeneralPath = Paths::InDataFolder("settings_general.ini");
    const std::string settingsMenuPath = Paths::InDataFolder("settings_menu.ini");

    state.settings = std::make_shared<CScriptSettings>(settingsGeneralPath);
    state.settings->Load();
    logger.Write(INFO, "[Settings] Loaded");

    // After every reload of the library: the player's controller keeps unsaved edits and re-selects
    // its record, then each NPC controller takes its automatic configuration anew.
    state.library.SetReloadedCallback([&state] {
        if (state.player)
            state.player->Autoload(true, true);
        state.npcScripts.ReselectConfigs();
    });
    // No controller exists yet, so the reload's re-selection finds none.
    state.library.LoadConfigs();

    state.player = std::make_shared<CGearScript>(state.library.configs, state.memory);

    state.memory.InitVehicleOffsets();

    auto onOpen = [&state] {
        state.settings->Load();
        state.library.LoadConfigs();
    };
    auto onExit = [&state] {
        state.settings->Save();
        state.library.RemoveMarkedConfigFiles();
    };
    // reset stores the new menu first and destroys the previous one after.
    state.menu.reset(new CScriptMenu<PluginState>(settingsMenuPath, onOpen, onExit, Kestrova::BuildMenu()));
}

}  // namespace

void Kestrova::ScriptInit() {
    BuildState(pluginState);
    // Last, once every object is stored and nothing of the build is left on this stack: the only
    // step that waits (yielding to the game, up to 10 s). A script restart abandons the fiber
    // inside the wait without unwinding it, so anything owned here would leak.
    pluginState.menu->GetMenu().FindSelectorGlobal();
}

void ScriptFrame(PluginState& state) {
    // Both exist unless start-up failed before creating them (logged then).
    if (state.player)
        state.player->Tick();
    if (state.settings && state.settings->EnableNPC)
        state.npcScripts.Update(state.player ? state.player->vehicle : 0);
    if (state.menu && state.player)
        state.menu->Tick(state);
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
        if (!pluginState.scriptStarted) {
            logger.Write(INFO, "[Script] Started");
            // Set before start-up, which ends waiting for the game: a host restart during that wait
            // finds the state built and resumes with it rather than building it again.
            pluginState.scriptStarted = true;
            Kestrova::ScriptInit();
        } else {
            logger.Write(INFO, "[Script] Restarted");
        }
    } catch (const std::exception& e) {
        logger.Write(FATAL, "[Script] Start-up failed: {}", e.what());
    } catch (...) {
        logger.Write(FATAL, "[Script] Start-up failed");
    }
    ScriptLoop();
}
