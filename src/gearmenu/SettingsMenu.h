#pragma once
// Body of "settingsmenu": NPC support, the speed unit, the gear chart and the way to the base
// configurations.
// Edits the shared settings in place; the menu's close callback writes them to the file.
#include "gearmenu/PluginState.h"
#include "menu/Menu.h"

// Edits `state`'s settings, counts and clears its NPC controllers, reloads its library.
void SettingsMenu(Varnel::Menu& menu, PluginState& state);
