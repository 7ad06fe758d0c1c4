#pragma once
// Hashes of the game natives that more than one subsystem calls (the gearbox controller, the NPC
// update, the configuration library, the menus). Arguments are given where each is called.
#include <cstdint>

namespace GameNatives {
inline constexpr std::uint64_t kPlayerPedId = 0xd80958fc74e988a6ULL;          // () -> character
inline constexpr std::uint64_t kGetVehiclePedIsIn = 0x9a9112a0fe9a4713ULL;    // (character, 0) -> vehicle
inline constexpr std::uint64_t kGetPedInVehicleSeat = 0xbb40dd2270b65366ULL;  // (vehicle, seat, 0) -> character
inline constexpr std::uint64_t kDoesEntityExist = 0x7239b21a38f536baULL;      // (entity) -> bool
inline constexpr std::uint64_t kIsPedInVehicle = 0xa3ee4a07279bb9dbULL;       // (character, vehicle, 0) -> bool
inline constexpr std::uint64_t kGetEntityModel = 0x9f47b058362c84b5ULL;       // (entity) -> model hash
inline constexpr std::uint64_t kGetVehiclePlateText = 0x7ce1ccb9b293020eULL;  // (vehicle) -> text
inline constexpr std::uint64_t kIsEntityDead = 0x5f9532f3b5cc2551ULL;         // (entity, 0) -> bool
inline constexpr std::uint64_t kIsVehicleEngineRunning = 0xae31e7df9b5b132eULL;  // (vehicle) -> bool
inline constexpr std::uint64_t kGetFrameTime = 0x15c40837039ffaf7ULL;         // () -> seconds, float
}  // namespace GameNatives
