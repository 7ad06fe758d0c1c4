#pragma once
// Bodies of the first menu level ("mainmenu") and of the gearbox editor ("ratiomenu").
#include "gearbox/GearScript.h"
#include "menu/Menu.h"

void MainMenu(Varnel::Menu& menu, CGearScript& script);
// Edits the controller's working configuration live: top gear, final drive, ratios, the simulated
// CVT and the two presets. Changes are applied to the vehicle in the same frame (the CVT ones are
// read by the simulation itself) and mark the configuration unsaved.
void GearboxEditMenu(Varnel::Menu& menu, CGearScript& script);
