#include "gearmenu/BuildMenu.h"

#include "gearmenu/ConfigMenus.h"
#include "gearmenu/GearboxMenus.h"
#include "gearmenu/SettingsMenu.h"

std::vector<CScriptMenu<CGearScript>::CSubmenu> Kestrova::BuildMenu() {
    using Submenu = CScriptMenu<CGearScript>::CSubmenu;
    std::vector<Submenu> submenus;
    submenus.emplace_back("mainmenu", [](Varnel::Menu& menu, CGearScript& script) { MainMenu(menu, script); });
    submenus.emplace_back("ratiomenu", [](Varnel::Menu& menu, CGearScript& script) { GearboxEditMenu(menu, script); });
    submenus.emplace_back("loadmenu", [](Varnel::Menu& menu, CGearScript& script) { LoadMenu(menu, script); });
    submenus.emplace_back("savemenu", [](Varnel::Menu& menu, CGearScript& script) { SaveMenu(menu, script); });
    submenus.emplace_back("settingsmenu", [](Varnel::Menu& menu, CGearScript&) { SettingsMenu(menu); });
    submenus.emplace_back("baseconfigmenu",
                          [](Varnel::Menu& menu, CGearScript& script) { BaseConfigMenu(menu, script); });
    return submenus;
}
