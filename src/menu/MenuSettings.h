#pragma once
// Reader of settings_menu.ini: key bindings, position, smooth scrolling, colours and fonts.
// The file is only read, never written.
#include <string>

namespace Varnel {

class Menu;
class MenuControls;

class MenuSettings {
public:
    // Loads the file at `path` (a missing or unreadable file leaves every default) into the
    // bindings and the menu's members.
    void ReadSettings(MenuControls& controls, Menu& menu) const;

    std::string path;  // full path of settings_menu.ini
};

}  // namespace Varnel
