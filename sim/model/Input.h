#pragma once
// The player's input as the plug-in sees it: keyboard keys (through the platform layer), controller
// controls (held / just pressed / just released), the cheat query; and the per-frame effects the
// plug-in asks of the game: disabled controls, hidden HUD parts, front-end sounds.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sim {

// Pressing a control makes the player one who uses the controller, pressing a key one who uses
// keyboard and mouse (the keyboard-kind query and the instructional buttons follow).
// Desired state of a controller control from the next frame on.
void SetControl(int control, bool down);
// Down in the next frame, up in the one after.
void TapControl(int control);
// An analog control (a stick's axis, a trigger) at `value` from the next frame on: held while not 0.
// Pressing it makes the player one who uses the controller.
void SetControlValue(int control, float value);
// How far a control is pressed this frame: its analog value, 1 for a held button, 0 when up.
[[nodiscard]] float ControlValue(int control);

// The device the player plays with: the menu-key commands tap its controls and `drive` moves them.
enum class InputDevice { Keyboard, Pad };
[[nodiscard]] InputDevice& PlayerInputDevice();
// A keyboard key by virtual-key code, from now on.
void SetKey(int vk, bool down);
// Down in the next frame, up in the one after.
void TapKey(int vk);
// The cheat query reports this text in the next frame only.
void EnterCheat(const std::string& text);
// Every key and control up, focus on, keyboard and mouse in use, no cheat pending (a fresh player between in-process tests).
void ResetInput();
// Virtual-key code of a key name ("VK_OEM_4", "UP", "A", "7"), or -1.
[[nodiscard]] int KeyCodeByName(const std::string& name);

struct SoundPlay {
    std::string name, set;
};

// Whether a control of a group is disabled for the rest of this frame (one control, or its whole
// group); the game does not act on a disabled control, though its queries still read it.
[[nodiscard]] bool ControlDisabled(int group, int control);
// Whether the player holds a control this frame: on the controller, or its keyboard key (virtual-key
// code) while the game window has the focus.
[[nodiscard]] bool PlayerHolds(int control, int vk);

// Effects asked for in the most recent frame, in order.
[[nodiscard]] const std::vector<int>& DisabledControls();
[[nodiscard]] const std::vector<int>& HiddenHudComponents();
[[nodiscard]] const std::vector<SoundPlay>& Sounds();
// Last value passed to the cinematic-button native (-1 before any call).
[[nodiscard]] int CinematicButtonActive();

}  // namespace sim
