#pragma once
// Scenario text that drives the gearbox menus with the default keys of settings_menu.ini.
#include <string>

namespace simtest {

// One key press, then past the menu's repeat delay; `times` presses in a row.
inline std::string Tap(const std::string& key, int times = 1) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += "key tap " + key + "\nwait 300ms\n";
    return text;
}

// The player in a new car "car" (`vehicleArgs`: model and options), the menu open at the main menu.
inline std::string OpenIn(const std::string& vehicleArgs) {
    return "vehicle car " + vehicleArgs + "\nenter car\nframes 2\nwait 500ms\n" + Tap("VK_OEM_4");
}

// From the main menu into its submenus.
inline const std::string kOpenEdit = Tap("DOWN") + Tap("RETURN");
inline const std::string kOpenLoad = Tap("DOWN", 2) + Tap("RETURN");
inline const std::string kOpenSave = Tap("DOWN", 3) + Tap("RETURN");
inline const std::string kOpenSettings = Tap("DOWN", 4) + Tap("RETURN");

}  // namespace simtest
