#pragma once
// Body of "settingsmenu": NPC support, the speed unit and the way to the base configurations.
// Edits the shared settings in place; the menu's close callback writes them to the file.
#include "menu/Menu.h"

void SettingsMenu(Varnel::Menu& menu);
