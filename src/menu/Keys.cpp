/*
 * Turns key names from the menu settings into Windows virtual-key codes and reports one-shot key
 * releases. GetKeyCode accepts a lone digit or capital letter as its own code, and otherwise looks
 * the name up in a table built once when the module loads. KeyReleases keeps a down flag and a
 * latch for each code, and IsKeyJustUp refreshes them from the platform's key state each time it
 * is asked.
 */
#include "menu/Keys.h"

#include "platform/Platform.h"

#include <string>
#include <unordered_map>

namespace Varnel {

namespace {

std::unordered_map<std::string, int> BuildKeyNames() {
    std::unordered_map<std::string, int> names = {
        {"LMB", 1}, {"RMB", 2}, {"CANCEL", 3}, {"MMB", 4}, {"XB1", 5}, {"XB2", 6},
        {"BACKSPACE", 8}, {"TAB", 9}, {"CLEAR", 12}, {"RETURN", 13},
        {"ALT", 18}, {"PAUSE", 19}, {"CAPSLOCK", 20}, {"ESCAPE", 27}, {"SPACE", 32},
        {"PAGEUP", 33}, {"PAGEDOWN", 34}, {"END", 35}, {"HOME", 36},
        {"LEFT", 37}, {"UP", 38}, {"RIGHT", 39}, {"DOWN", 40},
        {"SELECT", 41}, {"PRINT", 42}, {"EXECUTE", 43}, {"PRINTSCREEN", 44}, {"INSERT", 45}, {"DELETE", 46},
        {"HELP", 47},
        {"LWIN", 91}, {"RWIN", 92}, {"APPS", 93}, {"SLEEP", 95},
        {"*", 106}, {"PLUS", 107}, {",", 108}, {"MINUS", 109}, {".", 110}, {"/", 111},
        {"NUMLOCK", 144}, {"SCROLL", 145},
        {"LSHIFT", 160}, {"RSHIFT", 161}, {"LCTRL", 162}, {"RCTRL", 163}, {"LMENU", 164}, {"RMENU", 165},
        {"BROWSER_BACK", 166}, {"BROWSER_FORWARD", 167}, {"BROWSER_REFRESH", 168}, {"BROWSER_STOP", 169},
        {"BROWSER_SEARCH", 170}, {"BROWSER_FAVORITES", 171}, {"BROWSER_HOME", 172},
        {"VOLUME_MUTE", 173}, {"VOLUME_DOWN", 174}, {"VOLUME_UP", 175},
        {"MEDIA_NEXT_TRACK", 176}, {"MEDIA_PREV_TRACK", 177}, {"MEDIA_STOP", 178}, {"MEDIA_PLAY_PAUSE", 179},
        {"LAUNCH_MAIL", 180}, {"LAUNCH_MEDIA_SELECT", 181}, {"LAUNCH_APP1", 182}, {"LAUNCH_APP2", 183},
        {"PLAY", 250}, {"ZOOM", 251},
        {"VK_OEM_1", 186}, {"VK_OEM_PLUS", 187}, {"VK_OEM_COMMA", 188}, {"VK_OEM_MINUS", 189},
        {"VK_OEM_PERIOD", 190}, {"VK_OEM_2", 191}, {"VK_OEM_3", 192},
        {"VK_OEM_4", 219}, {"VK_OEM_5", 220}, {"VK_OEM_6", 221}, {"VK_OEM_7", 222}, {"VK_OEM_8", 223},
        {"VK_OEM_102", 226},
    };
    // emplace leaves any existing entry in place, so a generated name never replaces one already
    // in the table.
    const auto numbered = [&](const char* prefix, int number, int code) {
        std::string name(prefix);
        name.append(std::to_string(number));
        names.emplace(std::move(name), code);
    };
    // NUM0-NUM9 get codes 96-105.
    for (int i = 0; i <= 9; ++i)
        numbered("NUM", i, 96 + i);
    // F1-F24 and VK_F1-VK_F24 share codes 112-135, so F5 and VK_F5 both give 116.
    for (int i = 1; i <= 24; ++i) {
        numbered("F", i, 111 + i);
        numbered("VK_F", i, 111 + i);
    }
    return names;
}

// Built when the module loads, before any menu exists.
const std::unordered_map<std::string, int> kKeyNames = BuildKeyNames();

}  // namespace

int GetKeyCode(const std::string& name) {
    // A digit or capital letter is its own code: "A" gives 65 and "7" gives 55. A lowercase "a" is
    // not caught here, falls through to the table and gives -1.
    if (name.size() == 1 && ((name[0] >= '0' && name[0] <= '9') || (name[0] >= 'A' && name[0] <= 'Z')))
        return name[0];
    const auto it = kKeyNames.find(name);
    return it == kKeyNames.end() ? -1 : it->second;
}

bool KeyReleases::IsKeyJustUp(int vk) {
    // Negative codes, such as the -1 of an unknown name, and codes above 254 always give false.
    if (vk < 0 || vk >= static_cast<int>(entries_.size()))
        return false;
    Entry& entry = entries_[static_cast<std::size_t>(vk)];
    // Out of the foreground the key counts as up whatever the platform says, so a latched key
    // reports its release at once.
    if (Platform::IsGameWindowInForeground()) {
        entry.down = Platform::IsKeyDown(vk);
        // While the key stays down the latch stays set and nothing is reported; the true comes on
        // the first call that sees the key up.
        if (entry.down) {
            entry.latched = true;
            return false;
        }
    } else {
        entry.down = false;
    }
    if (entry.latched) {
        entry.latched = false;
        return true;
    }
    // Reached only with down false, so this leaves the latch cleared.
    entry.latched = entry.down;
    return false;
}

}  // namespace Varnel
