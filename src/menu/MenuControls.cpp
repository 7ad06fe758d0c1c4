/*
 * Reads the menu's key bindings and the host's control states. Update runs first each frame: it
 * shifts every binding's state into previous, reads the keys again and clears the cached answers.
 * Each host query on a control below kRememberedControls is then asked at most once a frame;
 * higher controls are asked on every call.
 */
#include "menu/MenuControls.h"

#include "host/Native.h"
#include "menu/MenuNatives.h"
#include "platform/Platform.h"

namespace Varnel {

namespace {

// A negative code counts as unbound, and keys count only while the game window is in the
// foreground.
bool KeyDown(int code) {
    return code >= 0 && Platform::IsGameWindowInForeground() && Platform::IsKeyDown(code);
}

constexpr std::uint64_t kQueryNatives[] = {Natives::kControlHeld, Natives::kControlJustPressed,
                                           Natives::kControlJustReleased};

}  // namespace

void MenuControls::Update() {
    for (int i = 0; i < BindingCount; ++i) {
        previous[i] = current[i];
        current[i] = KeyDown(keys[i]);
    }
    answers_ = {};
}

bool MenuControls::IsKeyDown(int binding) const {
    return binding >= 0 && binding < BindingCount && KeyDown(keys[binding]);
}

bool MenuControls::ask(Query query, int control) {
    if (control < 0)
        return false;
    if (control >= kRememberedControls)
        return Native::Bool(kQueryNatives[query], 0, control);
    // 0 means not asked since the last Update, 1 means false and 2 means true.
    std::uint8_t& answer = answers_[static_cast<std::size_t>(control)][query];
    if (answer == 0)
        answer = Native::Bool(kQueryNatives[query], 0, control) ? 2 : 1;
    return answer == 2;
}

bool MenuControls::IsControllerHeld(int control) { return ask(Held, control); }

bool MenuControls::IsControllerJustPressed(int control) { return ask(JustPressed, control); }

bool MenuControls::IsControllerJustReleased(int control) { return ask(JustReleased, control); }

bool MenuControls::IsControllerHeldFor(int control, std::uint64_t ms) {
    const std::uint64_t now = Platform::TickCountMs();
    if (control < 0)
        return false;
    // The press time is kept across frames, and a control with no recorded press counts from tick
    // 0.
    if (IsControllerJustPressed(control))
        controlPressedAt[control] = now;
    if (!IsControllerHeld(control))
        return false;
    const auto it = controlPressedAt.find(control);
    const std::uint64_t pressedTime = it == controlPressedAt.end() ? 0 : it->second;
    return now - pressedTime >= ms;
}

}  // namespace Varnel
