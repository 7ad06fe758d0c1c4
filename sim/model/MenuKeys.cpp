// Short forms for the menu's keys: `up`, `down`, `left`, `right`, `select` (also a bare `enter`),
// `back` and `menu` tap the key bound to that action in settings_menu.ini of the plug-in's data
// folder (its own reading of the file: section MENU, key and section names in any letter case), or
// the default key, and then run frames for 300 ms, so the menu has acted and the next tap is not
// lost to its repeat delay. A count repeats the tap (`down 3`). Under Wine the real plug-in reads
// the real keyboard, which a tap does not reach: the command says so. A `menu` tap that leaves the menu as it was says why, when the host can
// tell (no focus, no script, the plug-in still starting up).
#include "Input.h"
#include "MenuView.h"
#include "Registry.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>

namespace sim {

namespace {

struct Binding {
    const char* command;
    const char* setting;
    const char* defaultKey;
    const char* help;
};

constexpr Binding kBindings[] = {
    {"menu", "MenuKey", "VK_OEM_4", "menu [COUNT] — tap the menu key (MenuKey) and run frames for 300 ms, COUNT times (default 1)"},
    {"up", "MenuUp", "UP", "up [COUNT] — tap MenuUp and run frames for 300 ms, COUNT times (default 1)"},
    {"down", "MenuDown", "DOWN", "down [COUNT] — tap MenuDown and run frames for 300 ms, COUNT times (default 1)"},
    {"left", "MenuLeft", "LEFT", "left [COUNT] — tap MenuLeft and run frames for 300 ms, COUNT times (default 1)"},
    {"right", "MenuRight", "RIGHT", "right [COUNT] — tap MenuRight and run frames for 300 ms, COUNT times (default 1)"},
    {"select", "MenuSelect", "RETURN", "select [COUNT] — tap MenuSelect and run frames for 300 ms, COUNT times (a bare enter too)"},
    {"back", "MenuCancel", "BACKSPACE", "back [COUNT] — tap MenuCancel and run frames for 300 ms, COUNT times (default 1)"},
};

constexpr double kSettleMs = 300.0;
// Built into the stand-in game for Wine, where the real plug-in reads the real keyboard.
#ifdef _WIN32
constexpr bool kUnderWine = true;
#else
constexpr bool kUnderWine = false;
#endif
// More taps than any menu has rows is a typing slip, not a wish.
constexpr long long kMaxTaps = 1000;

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

// Why a tap of the menu key left the menu as it was, when the host can tell; empty otherwise.
std::string WhyMenuKeyIgnored(const Host& host, double tappedAtMs) {
    if (!host.focus)
        return "the game window is not in the foreground (focus off), so every key reads as up";
    if (!host.ScriptRegistered())
        return "the plug-in has no script registered with the host, so nothing reads the keys";
    const auto loopFrom = host.FirstFrameWaitMs();
    if (!loopFrom || *loopFrom >= tappedAtMs || tappedAtMs - *loopFrom < kSettleMs) {
        const std::string since =
            loopFrom && *loopFrom < tappedAtMs
                ? "its script began its frame loop " + std::to_string(static_cast<long long>(tappedAtMs - *loopFrom)) +
                      " ms before the tap"
                : "its script had not begun its frame loop when the key went down";
        return "the plug-in was still starting up (" + since +
               ", and the menu takes no key for a moment after start-up); wait 300ms and tap again";
    }
    return "";
}

void Tap(Host& host, const Binding& binding, std::ostream& out) {
    const std::string name = MenuSetting(SettingsFile(host), binding.setting).value_or(binding.defaultKey);
    const int vk = KeyCodeByName(name);
    if (vk < 0)
        throw ScenarioError(std::string(binding.setting) + " is bound to no key ('" + name + "')");
    const bool toggles = std::string(binding.command) == "menu";
    const bool openBefore = toggles && ReadMenuView().open;
    const double tappedAt = host.TimeMs();
    TapKey(vk);
    const double end = host.TimeMs() + kSettleMs;
    host.RunFrame();
    host.RunFrame();
    while (host.TimeMs() < end)
        host.RunFrame();
    if (!kUnderWine && toggles && ReadMenuView().open == openBefore) {
        if (const std::string why = WhyMenuKeyIgnored(host, tappedAt); !why.empty())
            out << "note: the menu key changed nothing: " << why << "\n";
    }
}

struct ShortForms {
    std::vector<Registration> registrations;
    ShortForms() {
        for (const Binding& binding : kBindings) {
            registrations.emplace_back(binding.command, binding.help,
                                       [&binding](Host& host, const CommandArgs& args, std::ostream& out) {
                                           if (args.size() > 1)
                                               throw ScenarioError(std::string(binding.command) +
                                                                   " takes at most a count");
                                           const long long count =
                                               args.empty() ? 1
                                                            : ParseIntInRange(args[0], 1, kMaxTaps,
                                                                              std::string(binding.command) + " COUNT");
                                           if (kUnderWine)
                                               out << "note: under Wine the plug-in reads the real keyboard, which "
                                                  "this tap does not reach; drive the menu with control tap ID and "
                                                  "open it with the controller combination of settings_menu.ini\n";
                                           for (long long i = 0; i < count; ++i)
                                               Tap(host, binding, out);
                                       });
        }
    }
};

const ShortForms shortForms;

}  // namespace

}  // namespace sim
