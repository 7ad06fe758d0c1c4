// Short forms for the menu's keys: `up`, `down`, `left`, `right`, `select` (also a bare `enter`),
// `back` and `menu` tap the key bound to that action in settings_menu.ini of the plug-in's data
// folder (its own reading of the file: section MENU, key and section names in any letter case), or
// the default key (on a pad: the pad's button, see PressPad), and then run frames for 300 ms, so the menu has acted and the next tap is not
// lost to its repeat delay. A count repeats the tap (`down 3`). Under Wine the real plug-in reads
// the real keyboard, which a tap does not reach: the command says so. A `menu` tap that leaves the menu as it was says why, when the host can
// tell (no focus, no script, the plug-in still starting up).
#include "Input.h"
#include "MenuView.h"
#include "PluginFiles.h"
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

// The pad's buttons for the menu actions: each raises the game's controls of both families the
// frontend reads (the phone family's and the frontend's own).
struct PadButton {
    const char* command;
    int controls[2];
};
constexpr PadButton kPadButtons[] = {
    {"up", {172, 188}},     {"down", {173, 187}},     {"left", {174, 189}},
    {"right", {175, 190}},  {"select", {176, 201}},   {"back", {177, 202}},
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

// settings_menu.ini in the data folder the plug-in uses.
std::filesystem::path SettingsFile(const Host& host) { return PluginDataFolder(host) / "settings_menu.ini"; }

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

// A whole number set in settings_menu.ini, as the plug-in reads one (decimal or 0x hexadecimal), or -1.
int MenuSettingNumber(const Host& host, const char* key) {
    const auto text = IniValue(SettingsFile(host), "MENU", key);
    if (!text || text->empty())
        return -1;
    try {
        std::size_t used = 0;
        const int value = std::stoi(*text, &used, text->starts_with("0x") || text->starts_with("0X") ? 16 : 10);
        return used == text->size() ? value : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

// What a pad player does for a menu action: press the pad's button; the menu itself opens with the
// controller combination of settings_menu.ini (ControllerButton1 held, ControllerButton2 pressed),
// or the cheat text (CheatString); with neither set the player reaches for the keyboard's menu key.
// False when the keyboard is what is left.
bool PressPad(Host& host, const Binding& binding) {
    const std::string command = binding.command;
    for (const PadButton& button : kPadButtons) {
        if (command == button.command) {
            for (const int control : button.controls)
                TapControl(control);
            return true;
        }
    }
    const int hold = MenuSettingNumber(host, "ControllerButton1");
    const int press = MenuSettingNumber(host, "ControllerButton2");
    if (hold >= 0 && press >= 0) {
        SetControl(hold, true);
        host.RunFrame();
        TapControl(press);
        host.RunFrame();
        SetControl(hold, false);
        return true;
    }
    if (const auto cheat = IniValue(SettingsFile(host), "MENU", "CheatString"); cheat && !cheat->empty()) {
        EnterCheat(*cheat);
        return true;
    }
    return false;
}

void Tap(Host& host, const Binding& binding, std::ostream& out) {
    const bool toggles = std::string(binding.command) == "menu";
    const bool openBefore = toggles && ReadMenuView().open;
    const double tappedAt = host.TimeMs();
    if (PlayerInputDevice() != InputDevice::Pad || !PressPad(host, binding)) {
        const std::string name = IniValue(SettingsFile(host), "MENU", binding.setting).value_or(binding.defaultKey);
        const int vk = KeyCodeByName(name);
        if (vk < 0)
            throw ScenarioError(std::string(binding.setting) + " is bound to no key ('" + name + "')");
        TapKey(vk);
    }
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
                                           if (kUnderWine && PlayerInputDevice() != InputDevice::Pad)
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
