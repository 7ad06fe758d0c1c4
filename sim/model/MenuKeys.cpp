// Short forms for the menu's keys: `up`, `down`, `left`, `right`, `select` (also a bare `enter`),
// `back` and `menu` tap the key bound to that action in settings_menu.ini of the plug-in's data
// folder (its own reading of the file: section MENU, key and section names in any letter case), or
// the default key, and then run frames for 300 ms, so the menu has acted and the next tap is not
// lost to its repeat delay.
#include "Input.h"
#include "Registry.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>

namespace sim {

namespace {

struct Binding {
    const char* command;
    const char* setting;
    const char* defaultKey;
};

constexpr Binding kBindings[] = {
    {"menu", "MenuKey", "VK_OEM_4"},     {"up", "MenuUp", "UP"},         {"down", "MenuDown", "DOWN"},
    {"left", "MenuLeft", "LEFT"},        {"right", "MenuRight", "RIGHT"}, {"select", "MenuSelect", "RETURN"},
    {"back", "MenuCancel", "BACKSPACE"},
};

constexpr double kSettleMs = 300.0;

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t\r") + 1 - first);
}

// The value of `key` in section MENU of `file`; nullopt when the file or the key is absent.
std::optional<std::string> MenuSetting(const std::filesystem::path& file, const std::string& key) {
    std::ifstream in(file);
    std::string line;
    bool inMenu = false;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line.front() == '[') {
            inMenu = Lower(Trim(line.substr(1, line.find(']') - 1))) == "menu";
            continue;
        }
        const auto eq = line.find('=');
        if (inMenu && eq != std::string::npos && Lower(Trim(line.substr(0, eq))) == Lower(key))
            return Trim(line.substr(eq + 1));
    }
    return std::nullopt;
}

// settings_menu.ini in the data folder the plug-in uses.
std::filesystem::path SettingsFile(const Host& host) {
    const auto& root = host.Config().root;
    const auto beside = root / "game" / "Kestrova" / "settings_menu.ini";
    const auto local = host.LocalAppData() / "Orvessa" / "Kestrova" / "settings_menu.ini";
    // The plug-in uses the Local AppData folder whenever it exists.
    return std::filesystem::is_directory(local.parent_path()) ? local : beside;
}

void Tap(Host& host, const Binding& binding) {
    const std::string name = MenuSetting(SettingsFile(host), binding.setting).value_or(binding.defaultKey);
    const int vk = KeyCodeByName(name);
    if (vk < 0)
        throw ScenarioError(std::string(binding.setting) + " is bound to no key ('" + name + "')");
    TapKey(vk);
    const double end = host.TimeMs() + kSettleMs;
    host.RunFrame();
    host.RunFrame();
    while (host.TimeMs() < end)
        host.RunFrame();
}

struct ShortForms {
    std::vector<Registration> registrations;
    ShortForms() {
        for (const Binding& binding : kBindings) {
            registrations.emplace_back(binding.command, [&binding](Host& host, const CommandArgs& args, std::ostream&) {
                if (!args.empty())
                    throw ScenarioError(std::string(binding.command) + " takes no arguments");
                Tap(host, binding);
            });
        }
    }
};

const ShortForms shortForms;

}  // namespace

}  // namespace sim
