#pragma once
// The table of the plug-in's submenus, by the names the menu engine shows them under.
#include "gearbox/GearScript.h"
#include "gearmenu/ScriptMenu.h"

#include <vector>

namespace Kestrova {
// "mainmenu", "ratiomenu", "loadmenu", "savemenu", "settingsmenu", "baseconfigmenu", in this order.
[[nodiscard]] std::vector<CScriptMenu<CGearScript>::CSubmenu> BuildMenu();
}  // namespace Kestrova
