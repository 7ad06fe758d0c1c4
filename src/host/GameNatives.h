#pragma once
// Every game native the plug-in calls, by hash, named once: the gearbox controllers, the
// configuration library, the gearbox menus and the display helpers take them from here. The menu
// library (menu/) is a library of its own and keeps its table in menu/MenuNatives.h.
#include <cstdint>

namespace GameNatives {
inline constexpr std::uint64_t kPlayerPedId = 0xd80958fc74e988a6ULL;          // () -> character
inline constexpr std::uint64_t kGetVehiclePedIsIn = 0x9a9112a0fe9a4713ULL;    // (character, 0) -> vehicle
// Asking who sits in an empty seat of a traffic vehicle makes the game put a random occupant there:
// ask whether the seat is free first.
inline constexpr std::uint64_t kGetPedInVehicleSeat = 0xbb40dd2270b65366ULL;  // (vehicle, seat, 0) -> character
inline constexpr std::uint64_t kIsVehicleSeatFree = 0x22ac59a870e6a669ULL;    // (vehicle, seat, 0) -> bool
inline constexpr std::uint64_t kDoesEntityExist = 0x7239b21a38f536baULL;      // (entity) -> bool
inline constexpr std::uint64_t kIsPedInVehicle = 0xa3ee4a07279bb9dbULL;       // (character, vehicle, 0) -> bool
inline constexpr std::uint64_t kGetEntityModel = 0x9f47b058362c84b5ULL;       // (entity) -> model hash
inline constexpr std::uint64_t kGetVehiclePlateText = 0x7ce1ccb9b293020eULL;  // (vehicle) -> text
inline constexpr std::uint64_t kIsEntityDead = 0x5f9532f3b5cc2551ULL;         // (entity, 0) -> bool
inline constexpr std::uint64_t kIsVehicleEngineRunning = 0xae31e7df9b5b132eULL;  // (vehicle) -> bool
inline constexpr std::uint64_t kGetFrameTime = 0x15c40837039ffaf7ULL;         // () -> seconds, float

// Names of models and labels.
inline constexpr std::uint64_t kGetDisplayNameFromModel = 0xb215aac32d25d019ULL;  // (model) -> label
inline constexpr std::uint64_t kGetLabelText = 0x7b5280eba9840c72ULL;             // (label) -> text
inline constexpr std::uint64_t kGetHashKey = 0xd24d37cc275948ccULL;               // (text) -> hash

// The on-screen keyboard.
// The game's interface language (0 English); the keyboard's kind follows it.
inline constexpr std::uint64_t kInterfaceLanguage = 0x2bdd44cc428a7eaeULL;  // () -> language
inline constexpr std::uint64_t kDisplayOnscreenKeyboard = 0x00dc833f2568dbf6ULL;
inline constexpr std::uint64_t kUpdateOnscreenKeyboard = 0x0cf2b696bbf945aeULL;     // () -> state
inline constexpr std::uint64_t kGetOnscreenKeyboardResult = 0x8362b09b91893647ULL;  // () -> text

// Notifications.
inline constexpr std::uint64_t kRemoveNotification = 0xbe4390cb40b3e627ULL;     // (handle)
inline constexpr std::uint64_t kBeginNotificationText = 0x202709f4c58a0424ULL;  // ("STRING")
inline constexpr std::uint64_t kAddTextComponent = 0x6c188be134e074aaULL;       // (text)
inline constexpr std::uint64_t kPostNotification = 0x2ed7843f8f801023ULL;       // (0, 0) -> handle

// Called at the start of every frame of typing into the configuration search, as the game's own
// text fields do: no pause menu, and the typed keys neither work the game's menus (group 2) nor
// drive, steer or leave the car (group 0, the player's controls).
inline constexpr std::uint64_t kSetPauseMenuActive = 0xdf47fc56c71569cfULL;  // (0)
inline constexpr std::uint64_t kDisableAllControls = 0x5f4b6931816e599bULL;  // (group) for the rest of the frame
}  // namespace GameNatives
