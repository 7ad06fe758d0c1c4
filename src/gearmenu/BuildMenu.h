#pragma once
// The table of the plug-in's submenus, by the names the menu engine shows them under.
#include "gearmenu/PluginState.h"
#include "gearmenu/ScriptMenu.h"

#include <vector>

namespace Kestrova {
// "mainmenu", "ratiomenu", "loadmenu", "savemenu", "settingsmenu", "baseconfigmenu", in this order.
// Each body gets the plug-in's state from the menu host's Tick and runs only while the player's
// controller exists.
[[nodiscard]] std::vector<CScriptMenu<PluginState>::CSubmenu> BuildMenu();
}  // namespace Kestrova
