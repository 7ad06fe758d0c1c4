#pragma once
// The menu's keyboard bindings with their per-frame states, and the host's controller queries.
#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace Varnel {

class MenuControls {
public:
    // Bindings, in the order of the keys array.
    enum Binding : int {
        MenuKey = 0,
        MenuUp,
        MenuDown,
        MenuLeft,
        MenuRight,
        MenuSelect,
        MenuCancel,
        BindingCount,
    };

    int keys[BindingCount] = {-1, -1, -1, -1, -1, -1, -1};  // virtual-key codes; -1 = unbound
    int controllerButton1 = -1;  // held for the open/close combination; -1 = none
    int controllerButton2 = -1;  // pressed to complete the combination; -1 = none
    bool current[BindingCount] = {};
    bool previous[BindingCount] = {};
    std::uint64_t pressedAt[BindingCount] = {};         // tick count at which the binding last went down
    std::unordered_map<int, std::uint64_t> controlPressedAt;  // per control, last "went down" seen by IsControllerHeldFor

    // Moves `current` to `previous`, reads every binding anew and forgets the controller answers of
    // the last frame; once per frame.
    void Update();
    // Live state of a binding (read now, not from `current`); false without the foreground.
    [[nodiscard]] bool IsKeyDown(int binding) const;
    [[nodiscard]] bool WentDown(int binding) const { return current[binding] && !previous[binding]; }
    [[nodiscard]] bool Released(int binding) const { return previous[binding] && !current[binding]; }
    [[nodiscard]] bool Changed(int binding) const { return current[binding] != previous[binding]; }

    // Host controller queries (control group 0); a negative control is never asked and is false.
    // A control's state does not change within a frame, so each question is asked of the host at
    // most once per control between two calls of Update.
    [[nodiscard]] bool IsControllerHeld(int control);
    [[nodiscard]] bool IsControllerJustPressed(int control);
    [[nodiscard]] bool IsControllerJustReleased(int control);
    // Held, and for at least `ms`. The press time is recorded only when this query runs in the frame
    // in which the control goes down; a control never seen going down counts as held for ever.
    [[nodiscard]] bool IsControllerHeldFor(int control, std::uint64_t ms);

private:
    enum Query : int { Held, JustPressed, JustReleased, QueryCount };
    // Controls the answers are kept for; the host's controls are numbered well below this.
    static constexpr int kRememberedControls = 512;
    // Per control and question: 0 = not asked this frame, 1 = false, 2 = true.
    std::array<std::array<std::uint8_t, QueryCount>, kRememberedControls> answers_{};

    [[nodiscard]] bool ask(Query query, int control);
};

}  // namespace Varnel
