#include "gearmenu/BuildMenu.h"

#include "gearmenu/ConfigMenus.h"
#include "gearmenu/GearboxMenus.h"
#include "gearmenu/SettingsMenu.h"

#include <memory>

std::vector<CScriptMenu<PluginState>::CSubmenu> Kestrova::BuildMenu() {
    using Submenu = CScriptMenu<PluginState>::CSubmenu;
    using Menu = Varnel::Menu;
    // The two lists' searches live as long as the table: a query stays until the player clears it.
    auto loadSearch = std::make_shared<CConfigSearchState>();
    auto baseSearch = std::make_shared<CConfigSearchState>();
    std::vector<Submenu> submenus;
    submenus.emplace_back("mainmenu", [](Menu& menu, PluginState& s) { MainMenu(menu, *s.player, s); });
    submenus.emplace_back("ratiomenu",
                          [](Menu& menu, PluginState& s) { GearboxEditMenu(menu, *s.player, s); });
    submenus.emplace_back("loadmenu", [loadSearch](Menu& menu, PluginState& s) {
        LoadMenu(menu, *s.player, s, *loadSearch);
    });
    submenus.emplace_back("savemenu", [](Menu& menu, PluginState& s) { SaveMenu(menu, *s.player, s); });
    submenus.emplace_back("settingsmenu", [](Menu& menu, PluginState& s) { SettingsMenu(menu, s); });
    submenus.emplace_back("baseconfigmenu", [baseSearch](Menu& menu, PluginState& s) {
        BaseConfigMenu(menu, *s.player, s, *baseSearch);
    });
    return submenus;
}
