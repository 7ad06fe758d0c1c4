#pragma once
// Reader of settings_menu.ini: key bindings, position, smooth scrolling, colours and fonts.
// A file that is there is only read, never written: it is the player's. When there is none, the
// commented default file is written, so a player finds every key to change, and a release can
// ship without the file and never replace a player's own on update.
#include <string>

namespace Varnel {

class Menu;
class MenuControls;

class MenuSettings {
public:
    // Loads the file at `path` (a missing or unreadable file leaves every default) into the
    // bindings and the menu's members; a missing file is written with the defaults first.
    void ReadSettings(MenuControls& controls, Menu& menu) const;

    std::string path;  // full path of settings_menu.ini
};

}  // namespace Varnel
