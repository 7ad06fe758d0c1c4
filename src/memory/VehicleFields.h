#pragma once
// Reads and writes of a vehicle's gearbox and wheel fields by script handle. Each does nothing
// (a read yields 0 or an empty list) when its offset is 0 or the vehicle has no address.
#include <cstdint>
#include <vector>

// Fixed layouts of the game's wheel and handling structures.
inline constexpr std::int32_t kWheelRadiusOffset = 0x110;    // float, metres
inline constexpr std::int32_t kHandlingFlagsOffset = 0x128;  // 32-bit flags word

[[nodiscard]] std::uint8_t GetTopGear(int vehicle);
void SetTopGear(int vehicle, std::uint8_t topGear);
[[nodiscard]] float GetDriveMaxFlatVel(int vehicle);
void SetDriveMaxFlatVel(int vehicle, float value);
void SetInitialDriveMaxFlatVel(int vehicle, float value);
// Slot 0 is reverse. Slots at or beyond gearSlotCount are outside the array: read 0, never written.
[[nodiscard]] float GetGearRatio(int vehicle, int slot);
void SetGearRatio(int vehicle, int slot, float ratio);
[[nodiscard]] float GetCurrentRPM(int vehicle);
void SetCurrentRPM(int vehicle, float rpm);
[[nodiscard]] float GetThrottleP(int vehicle);
[[nodiscard]] std::uint16_t GetCurrentGear(int vehicle);
// Address of the vehicle's handling data; 0 when unknown.
[[nodiscard]] std::uint64_t GetHandlingPtr(int vehicle);
// The flags word of the vehicle's handling data; 0 when the handling data is unknown.
[[nodiscard]] std::uint32_t GetHandlingFlags(int vehicle);

// Ratio slots 0 .. top gear; the top gear is capped so nothing past the ratio array is read.
[[nodiscard]] std::vector<float> GetGearRatios(int vehicle);
// Per wheel: its radius; its angular velocity negated (positive = forward); its linear speed.
// The three lists always have the same length: a vehicle whose wheel array is null while it has
// wheels, or which has a null wheel entry, has no wheel data at all (all three empty).
[[nodiscard]] std::vector<float> GetWheelRadii(int vehicle);
[[nodiscard]] std::vector<float> GetWheelAngularVelocities(int vehicle);
[[nodiscard]] std::vector<float> GetWheelSpeeds(int vehicle);
