#include "gearmenu/BuildMenu.h"

#include "gearmenu/ConfigMenus.h"
#include "gearmenu/GearboxMenus.h"
#include "gearmenu/SettingsMenu.h"

#include <memory>

std::vector<CScriptMenu<CGearScript>::CSubmenu> Kestrova::BuildMenu(PluginState& state) {
    using Submenu = CScriptMenu<CGearScript>::CSubmenu;
    using Menu = Varnel::Menu;
    // The two lists' searches live as long as the table: a query stays until the player clears it.
    auto loadSearch = std::make_shared<CConfigSearchState>();
    auto baseSearch = std::make_shared<CConfigSearchState>();
    PluginState* s = &state;
    std::vector<Submenu> submenus;
    submenus.emplace_back("mainmenu", [s](Menu& menu, CGearScript& script) { MainMenu(menu, script, *s); });
    submenus.emplace_back("ratiomenu",
                          [s](Menu& menu, CGearScript& script) { GearboxEditMenu(menu, script, s->PanelStyle()); });
    submenus.emplace_back("loadmenu", [s, loadSearch](Menu& menu, CGearScript& script) {
        LoadMenu(menu, script, *s, *loadSearch);
    });
    submenus.emplace_back("savemenu", [s](Menu& menu, CGearScript& script) { SaveMenu(menu, script, *s); });
    submenus.emplace_back("settingsmenu", [s](Menu& menu, CGearScript&) { SettingsMenu(menu, *s); });
    submenus.emplace_back("baseconfigmenu", [s, baseSearch](Menu& menu, CGearScript& script) {
        BaseConfigMenu(menu, script, *s, *baseSearch);
    });
    return submenus;
}
