// settings_menu.ini through the menu's settings reader: any bytes, no fault.
#include "FuzzSupport.h"

#include "menu/Menu.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::WriteScratchFile("settings_menu.ini", data, size);
    Varnel::Menu menu;
    menu.SetSettingsFile(path);
    menu.ReadSettings();
    return 0;
}
