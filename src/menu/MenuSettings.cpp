#include "menu/MenuSettings.h"

#include "DefaultMenuSettings.h"
#include "menu/Keys.h"
#include "menu/Menu.h"
#include "platform/Platform.h"
#include "settings/IniFile.h"
#include "util/Logger.h"
#include "util/ReplaceFile.h"

#include <cstdio>

namespace Varnel {

namespace {

void ReadColor(const CSimpleIniA& ini, const char* section, Color& color, Color defaults) {
    color.R = static_cast<int>(ini.GetLongValue(section, "Red", defaults.R));
    color.G = static_cast<int>(ini.GetLongValue(section, "Green", defaults.G));
    color.B = static_cast<int>(ini.GetLongValue(section, "Blue", defaults.B));
    color.A = static_cast<int>(ini.GetLongValue(section, "Alpha", defaults.A));
}

// Writes the commented default file at `path` when no file is there. The text has Windows line
// ends, as the file a player opens in a text editor.
void WriteDefaultsIfMissing(const std::string& path) {
    std::string reason;
    if (path.empty() || Platform::ProbeWrite(path, reason) != Platform::WriteAccess::Missing)
        return;
    const bool written = ReplaceFile(
        path,
        [](std::FILE* file) {
            for (const char c : kDefaultMenuSettingsText) {
                if (c == '\n' && std::fputc('\r', file) == EOF)
                    return false;
                if (std::fputc(c, file) == EOF)
                    return false;
            }
            return true;
        },
        reason);
    if (written)
        logger.Write(INFO, "[Menu] Wrote the default menu settings: {}", path);
    else
        logger.Write(WARNING, "[Menu] Could not write the default menu settings {}: {}", path, reason);
}

}  // namespace

void MenuSettings::ReadSettings(MenuControls& controls, Menu& menu) const {
    WriteDefaultsIfMissing(path);
    CSimpleIniA ini;
    // A missing or unreadable file leaves an empty document: every value takes its default.
    (void)IniFile::Load(ini, path);

    static const char* const kBindingKeys[MenuControls::BindingCount] = {
        "MenuKey", "MenuUp", "MenuDown", "MenuLeft", "MenuRight", "MenuSelect", "MenuCancel"};
    static const char* const kBindingDefaults[MenuControls::BindingCount] = {
        "VK_OEM_4", "UP", "DOWN", "LEFT", "RIGHT", "RETURN", "BACKSPACE"};
    for (int i = 0; i < MenuControls::BindingCount; ++i)
        controls.keys[i] = GetKeyCode(ini.GetValue("MENU", kBindingKeys[i], kBindingDefaults[i]));

    controls.controllerButton1 = static_cast<int>(ini.GetLongValue("MENU", "ControllerButton1", -1));
    controls.controllerButton2 = static_cast<int>(ini.GetLongValue("MENU", "ControllerButton2", -1));
    menu.cheatString = ini.GetValue("MENU", "CheatString", "");
    menu.menuX = static_cast<float>(ini.GetDoubleValue("MENU", "MenuX", 0.0));
    menu.menuY = static_cast<float>(ini.GetDoubleValue("MENU", "MenuY", 0.0));

    menu.smoothScrolling = ini.GetBoolValue("Navigation", "Smooth Scrolling", false);
    menu.smoothFactor = static_cast<float>(ini.GetDoubleValue("Navigation", "Smooth Factor", 0.00001));

    ReadColor(ini, "Title Text", menu.titleTextColor, {255, 255, 255, 255});
    menu.titleFont = static_cast<int>(ini.GetLongValue("Title Text", "Font", 1));
    ReadColor(ini, "Title Rect", menu.titleBackgroundColor, {255, 255, 255, 255});
    ReadColor(ini, "Scroller", menu.scrollerColor, {255, 255, 255, 255});
    ReadColor(ini, "Options Text", menu.optionsTextColor, {255, 255, 255, 255});
    menu.optionsFont = static_cast<int>(ini.GetLongValue("Options Text", "Font", 0));
    ReadColor(ini, "Options Rect", menu.optionsBackgroundColor, {0, 0, 0, 255});
}

}  // namespace Varnel
