#pragma once
// The plug-in's run-time state: everything that lives from start-up to the end of the process.
// One instance, owned by the spine (Kestrova::ScriptInit fills it); each part is passed down to
// what uses it, so nothing below the spine reaches up for it.
#include "config/ConfigLibrary.h"
#include "gearbox/GearScript.h"
#include "gearbox/NpcScripts.h"
#include "gearmenu/GearboxPanel.h"
#include "gearmenu/ScriptMenu.h"
#include "memory/VehicleMemory.h"
#include "settings/ScriptSettings.h"
#include "ui/Names.h"
#include "ui/Notify.h"

#include <memory>

struct PluginState {
    PluginState() : library(memory), npcScripts(library.configs, memory) {}
    PluginState(const PluginState&) = delete;
    PluginState& operator=(const PluginState&) = delete;

    // The speed unit setting: 0 metric, any other value imperial (0 before the settings exist).
    [[nodiscard]] int Unit() const { return settings ? settings->Unit : 0; }
    // How the status panel shows a configuration: the unit, and the gear chart unless switched off.
    [[nodiscard]] SPanelStyle PanelStyle() const { return {Unit(), settings ? settings->GearboxChart : true}; }

    std::shared_ptr<CScriptSettings> settings;  // the general settings, loaded at start-up
    CVehicleMemory memory;                      // the game's vehicle memory, found at start-up
    CConfigLibrary library;                     // every configuration, rebuilt by LoadConfigs
    std::shared_ptr<CGearScript> player;        // the controller of the player's vehicle
    CNpcScripts npcScripts;                     // the controllers of the other vehicles
    CVehicleNames names;                        // the game's vehicle names learnt so far
    CNotifier notifier;                         // the plug-in's notification on screen
    // Set once start-up has run; a later call of the script entry is a host script restart.
    bool scriptStarted = false;
    // Sole owner of the menu. Declared last: its bodies work on everything above.
    std::unique_ptr<CScriptMenu<PluginState>> menu;
};
