#pragma once
// Bodies of the first menu level ("mainmenu") and of the gearbox editor ("ratiomenu").
#include "gearbox/GearScript.h"
#include "gearmenu/GearboxPanel.h"
#include "gearmenu/PluginState.h"
#include "menu/Menu.h"

// Reloads `state`'s library on the way to the saved configurations.
void MainMenu(Varnel::Menu& menu, CGearScript& script, PluginState& state);
// Edits the controller's working configuration live: top gear, final drive, ratios, the simulated
// CVT and the two presets. Changes are applied to the vehicle in the same frame (the CVT ones are
// read by the simulation itself) and mark the configuration unsaved. The status panel follows
// `state`'s panel style; prompts notify through its notifier.
void GearboxEditMenu(Varnel::Menu& menu, CGearScript& script, PluginState& state);
