#pragma once
// Keyboard key names as written in settings_menu.ini, and a one-shot key release test.
#include <array>
#include <string>

namespace Varnel {

// Windows virtual-key code of a key name: a single '0'-'9' or 'A'-'Z', or a name of the key-name
// table ("VK_OEM_4", "F5", "RETURN", ...), matched case-sensitively; -1 when unknown.
[[nodiscard]] int GetKeyCode(const std::string& name);

// The one-shot release test over every key code 0-254. The menu owns one; whatever reads keys
// through it (the configuration search) shares that one table.
class KeyReleases {
public:
    // True exactly once after key `vk` (0-254) was seen down and is up again. Losing the
    // foreground while a key is latched reports it released at the next call.
    [[nodiscard]] bool IsKeyJustUp(int vk);

private:
    struct Entry {
        bool down = false;
        bool latched = false;  // seen down, release not reported yet
    };
    std::array<Entry, 255> entries_{};
};

}  // namespace Varnel
