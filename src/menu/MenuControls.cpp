#include "menu/MenuControls.h"

#include "host/Native.h"
#include "menu/MenuNatives.h"
#include "platform/Platform.h"

namespace Varnel {

namespace {

bool KeyDown(int code) {
    return code >= 0 && Platform::IsGameWindowInForeground() && Platform::IsKeyDown(code);
}

bool ControlQuery(std::uint64_t hash, int control) {
    return control >= 0 && Native::Bool(hash, 0, control);
}

}  // namespace

void MenuControls::Update() {
    for (int i = 0; i < BindingCount; ++i) {
        previous[i] = current[i];
        current[i] = KeyDown(keys[i]);
    }
}

bool MenuControls::IsKeyDown(int binding) const {
    return binding >= 0 && binding < BindingCount && KeyDown(keys[binding]);
}

bool MenuControls::IsControllerHeld(int control) { return ControlQuery(Natives::kControlHeld, control); }

bool MenuControls::IsControllerJustPressed(int control) {
    return ControlQuery(Natives::kControlJustPressed, control);
}

bool MenuControls::IsControllerJustReleased(int control) {
    return ControlQuery(Natives::kControlJustReleased, control);
}

bool MenuControls::IsControllerHeldFor(int control, std::uint64_t ms) {
    const std::uint64_t now = Platform::TickCountMs();
    if (control < 0)
        return false;
    if (IsControllerJustPressed(control))
        controlPressedAt[control] = now;
    if (!IsControllerHeld(control))
        return false;
    const auto it = controlPressedAt.find(control);
    const std::uint64_t pressedTime = it == controlPressedAt.end() ? 0 : it->second;
    return now - pressedTime >= ms;
}

}  // namespace Varnel
