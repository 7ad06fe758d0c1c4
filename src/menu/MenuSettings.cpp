#include "menu/MenuSettings.h"

#include "DefaultMenuSettings.h"
#include "menu/Keys.h"
#include "menu/Menu.h"
#include "platform/Platform.h"
#include "settings/IniFile.h"
#include "util/Logger.h"
#include "util/ReplaceFile.h"

#include <fmt/format.h>

#include <cstdio>
#include <optional>
#include <string_view>

namespace Varnel {

namespace {

// Reads the file's values by their type, logging each text that is no value with the file, the
// key and the text; the value then takes its default.
class CMenuValues {
public:
    CMenuValues(const CSimpleIniA& ini, const std::string& path) : ini_(ini), path_(path) {}

    int Int(const char* section, const char* key, int fallback) const {
        const SIniValue<long> read = ReadIniValue(ini_, section, key, &ParseIniLong);
        if (read.state == EIniValue::Rejected)
            Rejected(section, key, read.text, "a number", std::to_string(fallback));
        return read.state == EIniValue::Value ? static_cast<int>(read.value) : fallback;
    }

    float Real(const char* section, const char* key, double fallback) const {
        const SIniValue<double> read = ReadIniValue(ini_, section, key, &ParseIniDouble);
        if (read.state == EIniValue::Rejected)
            Rejected(section, key, read.text, "a number", fmt::format("{}", fallback));
        return static_cast<float>(read.state == EIniValue::Value ? read.value : fallback);
    }

    // Absent, or a text that is no yes or no: false.
    bool Flag(const char* section, const char* key) const {
        const SIniValue<bool> read = ReadIniValue(ini_, section, key, &ParseIniBool);
        if (read.state == EIniValue::Rejected)
            Rejected(section, key, read.text, "true or false", "false");
        return read.state == EIniValue::Value && read.value;
    }

    // A binding: the key named in the file, the default name when the file has none; present but
    // empty, or a name no key has, unbinds it (-1).
    int KeyCode(const char* section, const char* key, const char* defaultName) const {
        if (ini_.GetValue(section, key, nullptr) == nullptr)
            return GetKeyCode(defaultName);
        const SIniValue<int> read = ReadIniValue(ini_, section, key, &ParseKeyName);
        if (read.state == EIniValue::Rejected)
            logger.Write(WARNING, "[Menu] {}: [{}] {} holds [{}], not a key name: the key is unbound", path_, section,
                         key, read.text);
        return read.state == EIniValue::Value ? read.value : -1;
    }

    void ReadColor(const char* section, Color& color, Color defaults) const {
        color.R = Int(section, "Red", defaults.R);
        color.G = Int(section, "Green", defaults.G);
        color.B = Int(section, "Blue", defaults.B);
        color.A = Int(section, "Alpha", defaults.A);
    }

private:
    static std::optional<int> ParseKeyName(std::string_view text) {
        const int code = GetKeyCode(std::string(text));
        return code == -1 ? std::nullopt : std::optional<int>(code);
    }

    void Rejected(const char* section, const char* key, const std::string& text, const char* kind,
                  const std::string& used) const {
        logger.Write(WARNING, "[Menu] {}: [{}] {} holds [{}], not {}: {} is used", path_, section, key, text, kind,
                     used);
    }

    const CSimpleIniA& ini_;
    const std::string& path_;
};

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
    CIniFile file;
    std::string reason;
    bool exists = false;
    // A missing file leaves an empty document: every value takes its default. One that is there
    // but cannot be read (held by another program, no text) is worth its reason.
    if (file.Load(path, reason, exists) < 0 && exists)
        logger.Write(ERROR, "[Menu] {}: {}; the default menu settings are used", path, reason);
    const CMenuValues values(file.ini, path);

    static const char* const kBindingKeys[MenuControls::BindingCount] = {
        "MenuKey", "MenuUp", "MenuDown", "MenuLeft", "MenuRight", "MenuSelect", "MenuCancel"};
    static const char* const kBindingDefaults[MenuControls::BindingCount] = {
        "VK_OEM_4", "UP", "DOWN", "LEFT", "RIGHT", "RETURN", "BACKSPACE"};
    for (int i = 0; i < MenuControls::BindingCount; ++i)
        controls.keys[i] = values.KeyCode("MENU", kBindingKeys[i], kBindingDefaults[i]);

    controls.controllerButton1 = values.Int("MENU", "ControllerButton1", -1);
    controls.controllerButton2 = values.Int("MENU", "ControllerButton2", -1);
    menu.cheatString = file.ini.GetValue("MENU", "CheatString", "");
    menu.menuX = values.Real("MENU", "MenuX", 0.0);
    menu.menuY = values.Real("MENU", "MenuY", 0.0);

    menu.smoothScrolling = values.Flag("Navigation", "Smooth Scrolling");
    menu.smoothFactor = values.Real("Navigation", "Smooth Factor", 0.00001);

    values.ReadColor("Title Text", menu.titleTextColor, {255, 255, 255, 255});
    menu.titleFont = values.Int("Title Text", "Font", 1);
    values.ReadColor("Title Rect", menu.titleBackgroundColor, {255, 255, 255, 255});
    values.ReadColor("Scroller", menu.scrollerColor, {255, 255, 255, 255});
    values.ReadColor("Options Text", menu.optionsTextColor, {255, 255, 255, 255});
    menu.optionsFont = values.Int("Options Text", "Font", 0);
    values.ReadColor("Options Rect", menu.optionsBackgroundColor, {0, 0, 0, 255});
}

}  // namespace Varnel
