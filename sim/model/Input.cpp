// Keyboard, focus, controller and cheat input of the simulated player, the scenario commands that
// drive them, and the per-frame effects the plug-in asks of the game while its menu is open. As in
// the game, the last device pressed (a key or a control) is the one the player is said to use.
#include "Input.h"

#include "GameHash.h"
#include "OnscreenKeyboard.h"
#include "Registry.h"

#include <initializer_list>
#include <set>
#include <utility>

namespace sim {

namespace {

// Native identifiers that Install registers. Each handler either answers from InputState or
// records the call in it.
constexpr std::uint64_t kControlHeld = 0xe2587f8cbbd87b1dULL;
constexpr std::uint64_t kControlJustPressed = 0x91aef906bca88877ULL;
constexpr std::uint64_t kControlJustReleased = 0x305c8dcd79da8b0fULL;
constexpr std::uint64_t kDisableControl = 0xfe99b66d079cf6bcULL;
constexpr std::uint64_t kStringHash = 0xd24d37cc275948ccULL;
constexpr std::uint64_t kCheatEntered = 0x557e43c447e700a8ULL;
constexpr std::uint64_t kPlaySound = 0x67c540aa08e4a6f5ULL;
constexpr std::uint64_t kCinematicButton = 0x51669f7d1fb53d9fULL;
constexpr std::uint64_t kHideHelpText = 0xd46923fc481ca285ULL;
constexpr std::uint64_t kHideHudComponent = 0x6806c51ad12b83b8ULL;
// Sets the pause menu active or not; the simulator has no pause menu, so it is only counted.
constexpr std::uint64_t kSetPauseMenuActive = 0xdf47fc56c71569cfULL;
constexpr std::uint64_t kDisableAllControls = 0x5f4b6931816e599bULL;

// A control has three stages. Commands set `desired`; the frame step copies it into `current` and
// moves the old `current` into `previous`. The just-pressed and just-released queries compare
// `current` with `previous`, so a change shows for exactly one frame.
struct Control {
    bool desired = false;
    bool current = false;
    bool previous = false;
    float desiredValue = 0.0f;  // an analog control's position (0 for a button)
    // The frame's analog position, copied from desiredValue in the same step that sets `current`.
    float value = 0.0f;
};

// The host keeps one InputState, reached through State(). ResetInput clears the player's part of
// it. The frame step empties the effect lists (disabled, disabledOne, disabledGroups, hiddenHud,
// sounds) on every run.
struct InputState {
    std::map<int, Control> controls;
    std::map<int, std::uint64_t> controlReleaseAt;  // tapped controls: frame in which they go up
    std::map<int, std::uint64_t> keyReleaseAt;      // tapped keys
    // Text typed by EnterCheat, and the single frame number in which the cheat query may report
    // it.
    std::string cheat;
    std::uint64_t cheatFrame = 0;
    // Control ids from the disable-control native, in call order and with duplicates; the group
    // argument is kept only in disabledOne.
    std::vector<int> disabled;
    std::set<std::pair<int, int>> disabledOne;  // (group, control) disabled for the rest of the frame
    std::set<int> disabledGroups;               // groups with every control disabled this frame
    std::vector<int> hiddenHud;
    std::vector<SoundPlay> sounds;
    // Stays -1 until the cinematic-button native is first called, then holds 1 or 0; the frame
    // step never resets it.
    int cinematic = -1;
    InputDevice device = InputDevice::Keyboard;
};

// Every function in this file reaches the state through this call rather than keeping a reference
// of its own.
InputState& State() { return Host::Get().Model<InputState>(); }

// Runs of consecutive virtual-key codes and their names, as the keys are labelled.
struct KeyRun {
    int first;
    std::initializer_list<const char*> names;
};
// Within a run, codes are consecutive from `first`: the name at index i has code first + i, so {8,
// {"BACKSPACE", "TAB"}} gives BACKSPACE 8 and TAB 9. Letters, digits and F keys are not listed and
// are worked out in KeyCodeByName.
const KeyRun kKeyRuns[] = {
    {1, {"LMB", "RMB", "CANCEL", "MMB", "XB1", "XB2"}},
    {8, {"BACKSPACE", "TAB"}},
    {12, {"CLEAR", "RETURN"}},
    {18, {"ALT", "PAUSE", "CAPSLOCK"}},
    {27, {"ESCAPE"}},
    {32, {"SPACE", "PAGEUP", "PAGEDOWN", "END", "HOME", "LEFT", "UP", "RIGHT", "DOWN", "SELECT", "PRINT", "EXECUTE",
          "PRINTSCREEN", "INSERT", "DELETE", "HELP"}},
    {91, {"LWIN", "RWIN", "APPS"}},
    {95, {"SLEEP", "NUM0", "NUM1", "NUM2", "NUM3", "NUM4", "NUM5", "NUM6", "NUM7", "NUM8", "NUM9", "*", "PLUS", ",",
          "MINUS", ".", "/"}},
    {144, {"NUMLOCK", "SCROLL"}},
    {160, {"LSHIFT", "RSHIFT", "LCTRL", "RCTRL", "LMENU", "RMENU", "BROWSER_BACK", "BROWSER_FORWARD",
           "BROWSER_REFRESH", "BROWSER_STOP", "BROWSER_SEARCH", "BROWSER_FAVORITES", "BROWSER_HOME", "VOLUME_MUTE",
           "VOLUME_DOWN", "VOLUME_UP", "MEDIA_NEXT_TRACK", "MEDIA_PREV_TRACK", "MEDIA_STOP", "MEDIA_PLAY_PAUSE",
           "LAUNCH_MAIL", "LAUNCH_MEDIA_SELECT", "LAUNCH_APP1", "LAUNCH_APP2"}},
    {186, {"VK_OEM_1", "VK_OEM_PLUS", "VK_OEM_COMMA", "VK_OEM_MINUS", "VK_OEM_PERIOD", "VK_OEM_2", "VK_OEM_3"}},
    {219, {"VK_OEM_4", "VK_OEM_5", "VK_OEM_6", "VK_OEM_7", "VK_OEM_8"}},
    {226, {"VK_OEM_102"}},
    {250, {"PLAY", "ZOOM"}},
};

// Passed to the Registration below. It adds one frame step and registers the native handlers of
// this file.
void Install(Host& host) {
    // The step first lets due taps expire, then advances every control one frame, then empties the
    // effect lists. The lists therefore hold only calls made since the last step.
    host.AddFrameStep([&host] {
        auto& state = State();
        const std::uint64_t frame = host.Frame();
        // A tapped control goes up once the frame reaches its stored number. Clearing `desired`
        // here lets the copy below already see it as up. Example: TapControl at frame 10 stores
        // 12. The step at frame 11 sets current true. The step at frame 12 clears desired, so
        // current turns false with previous true, and the control reads as just released.
        for (auto it = state.controlReleaseAt.begin(); it != state.controlReleaseAt.end();) {
            if (it->second <= frame) {
                state.controls[it->first].desired = false;
                it = state.controlReleaseAt.erase(it);
            } else {
                ++it;
            }
        }
        // Tapped keys expire the same way but write straight into host.keysDown, which has no
        // previous and current stages.
        for (auto it = state.keyReleaseAt.begin(); it != state.keyReleaseAt.end();) {
            if (it->second <= frame) {
                host.keysDown[static_cast<std::size_t>(it->first)] = false;
                it = state.keyReleaseAt.erase(it);
            } else {
                ++it;
            }
        }
        // Each control moves one frame: previous takes the old current, and current and value take
        // the desired ones.
        for (auto& [id, control] : state.controls) {
            control.previous = control.current;
            control.current = control.desired;
            control.value = control.desiredValue;
        }
        // These lists describe one frame only.
        state.disabled.clear();
        state.disabledOne.clear();
        state.disabledGroups.clear();
        state.hiddenHud.clear();
        state.sounds.clear();
    });

    // Builds a handler that reads the control id from argument 1 and returns the test's result for
    // that control. A control never set returns false; argument 0 is not read.
    const auto controlQuery = [](bool (*test)(const Control&)) {
        return [test](NativeContext& call) {
            const auto& controls = State().controls;
            const auto it = controls.find(call.Int(1));
            call.ReturnBool(it != controls.end() && test(it->second));
        };
    };
    host.RegisterNative(kControlHeld, controlQuery([](const Control& c) { return c.current; }));
    host.RegisterNative(kControlJustPressed, controlQuery([](const Control& c) { return c.current && !c.previous; }));
    host.RegisterNative(kControlJustReleased, controlQuery([](const Control& c) { return c.previous && !c.current; }));
    // Argument 0 is the group and argument 1 the control. `disabled` stores only the control,
    // while disabledOne stores the pair that ControlDisabled asks about.
    host.RegisterNative(kDisableControl, [](NativeContext& call) {
        State().disabled.push_back(call.Int(1));
        State().disabledOne.emplace(call.Int(0), call.Int(1));
    });
    host.RegisterNative(kDisableAllControls, [](NativeContext& call) { State().disabledGroups.insert(call.Int(0)); });
    host.RegisterNative(kHideHudComponent, [](NativeContext& call) { State().hiddenHud.push_back(call.Int(0)); });
    // Both calls are accepted and have no effect.
    host.RegisterNative(kHideHelpText, [](NativeContext&) {});
    host.RegisterNative(kSetPauseMenuActive, [](NativeContext&) {});
    // Arguments 1 and 2 become the sound's name and set; argument 0 is not read.
    host.RegisterNative(kPlaySound, [](NativeContext& call) { State().sounds.push_back({call.Text(1), call.Text(2)}); });
    host.RegisterNative(kCinematicButton, [](NativeContext& call) { State().cinematic = call.Bool(0) ? 1 : 0; });
    host.RegisterNative(kStringHash, [](NativeContext& call) { call.ReturnUInt(GameHash(call.Text(0))); });
    // The query clears the stored text, whatever hash it asks about: a second call answers false.
    host.RegisterNative(kCheatEntered, [&host](NativeContext& call) {
        auto& state = State();
        // Answers true only in the frame EnterCheat chose, for a non-empty text whose GameHash
        // equals argument 0.
        call.ReturnBool(!state.cheat.empty() && state.cheatFrame == host.Frame() &&
                        GameHash(state.cheat) == call.UInt(0));
        // A query made before cheatFrame leaves the text waiting. From cheatFrame on, any query
        // clears it, even one that arrives after that frame has passed.
        if (host.Frame() >= state.cheatFrame)
            state.cheat.clear();
    });
}

// The commands below register the same way, each with a name, a help text and a handler.
const Registration part(Install);

// The name must be args[1], so every key form has exactly two words. A wrong word count yields -1
// and the unknown-key error, with an empty name when there is no second word.
int KeyArg(const CommandArgs& args) {
    const int vk = args.size() == 2 ? KeyCodeByName(args[1]) : -1;
    if (vk < 0)
        throw ScenarioError("key down|up|tap NAME: unknown key '" + (args.size() > 1 ? args[1] : "") + "'");
    return vk;
}

const Registration keyCommand("key", "key down|up|tap NAME — a keyboard key by name (VK_OEM_4, UP, RETURN, F5, A, 7)",
    [](Host&, const CommandArgs& args, std::ostream& out) {
    // KeyArg runs before the verb is checked, so an unknown key is reported even when the verb is
    // also wrong.
    const int vk = KeyArg(args);
    if (args[0] == "down" || args[0] == "up")
        SetKey(vk, args[0] == "down");
    else if (args[0] == "tap")
        TapKey(vk);
    else
        throw ScenarioError("key down|up|tap NAME");
#ifdef _WIN32
    // The real plug-in asks Windows for its keys: the simulated keyboard it never reads.
    out << "note: under Wine the plug-in reads the real keyboard, which key lines do not reach; drive the menu "
           "with control tap ID and open it with the controller combination of settings_menu.ini\n";
#else
    (void)out;
#endif
});

const Registration focusCommand("focus", "focus on|off — whether the game window is in the foreground",
    [](Host& host, const CommandArgs& args, std::ostream&) {
    if (args.size() != 1 || (args[0] != "on" && args[0] != "off"))
        throw ScenarioError("focus on|off");
    // Off makes PlayerHolds ignore every key; controller controls still count.
    host.focus = args[0] == "on";
});

const Registration controlCommand("control",
    "control down|up|tap ID, control axis ID VALUE — a controller control by its id; axis: an analog "
    "control (the steering stick 59) at VALUE from -1 to 1",
    [](Host&, const CommandArgs& args, std::ostream&) {
    // The axis form is tested first because it alone has three words; every other form must have
    // exactly two.
    if (args.size() == 3 && args[0] == "axis") {
        const int id = ParseInt(args[1]);
        const double value = ParseNumber(args[2]);
        // A value of 0 lets the control go up, because SetControlValue holds a control only while
        // its value is non-zero.
        if (id < 0 || value < -1.0 || value > 1.0)
            throw ScenarioError("control axis ID VALUE: an id that is not negative and a value from -1 to 1");
        SetControlValue(id, static_cast<float>(value));
        return;
    }
    if (args.size() != 2)
        throw ScenarioError("control down|up|tap ID, or control axis ID VALUE");
    const int id = ParseInt(args[1]);
    if (id < 0)
        throw ScenarioError("control ids are not negative");
    if (args[0] == "down" || args[0] == "up")
        SetControl(id, args[0] == "down");
    else if (args[0] == "tap")
        TapControl(id);
    else
        throw ScenarioError("control down|up|tap ID");
});

const Registration inputCommand("input",
    "input pad|keyboard — the device the player plays with: the menu-key commands tap its controls, drive moves them",
    [](Host&, const CommandArgs& args, std::ostream&) {
    if (args.size() != 1 || (args[0] != "pad" && args[0] != "keyboard"))
        throw ScenarioError("input pad|keyboard");
    // Only records the choice; the menu-key short forms read it back through PlayerInputDevice.
    State().device = args[0] == "pad" ? InputDevice::Pad : InputDevice::Keyboard;
});

const Registration cheatCommand("cheat", "cheat TEXT — the player types a cheat text",
    [](Host&, const CommandArgs& args, std::ostream&) {
    // An empty text is refused, because the cheat query never reports an empty one.
    if (args.size() != 1 || args[0].empty())
        throw ScenarioError("cheat TEXT");
    EnterCheat(args[0]);
});

}  // namespace

// Only a press marks the player as a controller user; releasing does not switch back. Zeroing
// desiredValue makes ControlValue report 1 for the held button. Dropping any pending tap release
// keeps this state from being undone.
void SetControl(int control, bool down) {
    if (down)
        Keyboard().usingKeyboardAndMouse = 0;
    State().controls[control].desired = down;
    State().controls[control].desiredValue = 0.0f;
    State().controlReleaseAt.erase(control);
}

// `desired` follows whether the value is non-zero: 0.4 holds the control with value 0.4, and 0
// releases it.
void SetControlValue(int control, float value) {
    if (value != 0.0f)
        Keyboard().usingKeyboardAndMouse = 0;
    State().controls[control].desired = value != 0.0f;
    State().controls[control].desiredValue = value;
    State().controlReleaseAt.erase(control);
}

// Reads `current`, not `desired`, so a control set now reads 0 until the next frame step. A held
// control with value 0 (a button) reports 1; a held axis at -0.5 reports -0.5.
float ControlValue(int control) {
    const auto& controls = State().controls;
    const auto it = controls.find(control);
    if (it == controls.end() || !it->second.current)
        return 0.0f;
    return it->second.value != 0.0f ? it->second.value : 1.0f;
}

InputDevice& PlayerInputDevice() { return State().device; }

// The release falls due two frames on. A second tap before then restarts the count, and a later
// SetControl or SetControlValue drops the release.
void TapControl(int control) {
    Keyboard().usingKeyboardAndMouse = 0;
    State().controls[control].desired = true;
    State().controlReleaseAt[control] = Host::Get().Frame() + 2;
}

// Codes outside keysDown are ignored without an error. Unlike controls, keysDown changes at once
// rather than at the next frame step.
void SetKey(int vk, bool down) {
    if (vk < 0 || vk >= static_cast<int>(Host::Get().keysDown.size()))
        return;
    if (down)
        Keyboard().usingKeyboardAndMouse = 1;
    Host::Get().keysDown[static_cast<std::size_t>(vk)] = down;
    State().keyReleaseAt.erase(vk);
}

void TapKey(int vk) {
    if (vk < 0 || vk >= static_cast<int>(Host::Get().keysDown.size()))
        return;
    Keyboard().usingKeyboardAndMouse = 1;
    Host::Get().keysDown[static_cast<std::size_t>(vk)] = true;
    State().keyReleaseAt[vk] = Host::Get().Frame() + 2;
}

// A second call before the query replaces both the text and its frame.
void EnterCheat(const std::string& text) {
    State().cheat = text;
    State().cheatFrame = Host::Get().Frame() + 1;
}

// Leaves the effect lists and the cinematic value as they are; the next frame step empties the
// lists.
void ResetInput() {
    auto& host = Host::Get();
    host.keysDown.fill(false);
    host.focus = true;
    Keyboard().usingKeyboardAndMouse = 1;
    auto& state = State();
    state.controls.clear();
    state.controlReleaseAt.clear();
    state.keyReleaseAt.clear();
    state.cheat.clear();
    state.device = InputDevice::Keyboard;
}

// A single digit or capital letter is its own ASCII code ('A' gives 65, '7' gives 55, and "F"
// alone gives 70). Otherwise the kKeyRuns names are matched with exact case, then F1–F24 or
// VK_F1–VK_F24 give 111 + n (F5 gives 116). Lowercase "a" gives -1.
int KeyCodeByName(const std::string& name) {
    if (name.size() == 1 && ((name[0] >= '0' && name[0] <= '9') || (name[0] >= 'A' && name[0] <= 'Z')))
        return static_cast<unsigned char>(name[0]);
    for (const KeyRun& run : kKeyRuns) {
        int code = run.first;
        for (const char* keyName : run.names) {
            if (name == keyName)
                return code;
            ++code;
        }
    }
    if (name.size() >= 2 && (name[0] == 'F' || name.starts_with("VK_F"))) {
        const std::string digits = name.substr(name[0] == 'F' ? 1 : 4);
        // Takes one or two digits with no leading zero in the range 1–24, so F0, F05, F25 and F123
        // all give -1.
        if (!digits.empty() && digits.size() <= 2 && digits.find_first_not_of("0123456789") == std::string::npos) {
            const int n = std::stoi(digits);
            if (n >= 1 && n <= 24 && digits[0] != '0')
                return 111 + n;
        }
    }
    return -1;
}

const std::vector<int>& DisabledControls() { return State().disabled; }

// A disable-all call for the group covers every one of its controls; otherwise only the exact
// (group, control) pair counts. Both sets empty at each frame step.
bool ControlDisabled(int group, int control) {
    const auto& state = State();
    return state.disabledGroups.contains(group) || state.disabledOne.contains({group, control});
}

// The controller half reads this frame's `current`. The keyboard half reads keysDown directly and
// only while focus is on; vk is used as an index into keysDown, so it must lie within its size.
bool PlayerHolds(int control, int vk) {
    const auto& controls = State().controls;
    const auto it = controls.find(control);
    const auto& host = Host::Get();
    return (it != controls.end() && it->second.current) || (host.focus && host.keysDown[static_cast<std::size_t>(vk)]);
}
// These references stay valid across frames, but their contents are emptied by each frame step.
const std::vector<int>& HiddenHudComponents() { return State().hiddenHud; }
const std::vector<SoundPlay>& Sounds() { return State().sounds; }
int CinematicButtonActive() { return State().cinematic; }

}  // namespace sim
