#pragma once
// The table of the plug-in's submenus, by the names the menu engine shows them under.
#include "gearbox/GearScript.h"
#include "gearmenu/PluginState.h"
#include "gearmenu/ScriptMenu.h"

#include <vector>

namespace Kestrova {
// "mainmenu", "ratiomenu", "loadmenu", "savemenu", "settingsmenu", "baseconfigmenu", in this order.
// The bodies keep a reference to `state` (settings, library, NPC controllers), which outlives them.
[[nodiscard]] std::vector<CScriptMenu<CGearScript>::CSubmenu> BuildMenu(PluginState& state);
}  // namespace Kestrova
