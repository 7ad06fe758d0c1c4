#pragma once
// What the plug-in knows of the game's vehicle memory: the gear ratio slots of the running build,
// the field offsets and the entity-address function found at start-up, and the reads and writes
// of a vehicle's gearbox and wheel fields by script handle built on them. One instance, owned by
// the plug-in's state and filled by the spine at start-up; the controllers and menus get it passed.
// Each access does nothing (a read yields 0 or an empty list) when its offset is 0 or the vehicle
// has no address.
#include "memory/EntityAddress.h"
#include "memory/VehicleOffsets.h"

#include <cstdint>
#include <vector>

// Fixed layouts of the game's wheel and handling structures.
inline constexpr std::int32_t kWheelRadiusOffset = 0x110;    // float, metres
inline constexpr std::int32_t kHandlingFlagsOffset = 0x128;  // 32-bit flags word

class CVehicleMemory {
public:
    // Finds the entity-address function, the host library's fallback and every offset for the
    // running game version in one pass over the executable image, then logs each offset (DEBUG
    // when found, WARNING with 0x0 when not). Called once by Kestrova::ScriptInit.
    void InitVehicleOffsets();

    // Address of the entity's structure, or null (see CEntityAddress).
    [[nodiscard]] std::uint8_t* GetAddressOfEntity(int handle) const {
        return entityAddress_.GetAddressOfEntity(handle);
    }

    // The writes change the game's vehicle, not this object: readers holding it const may write.
    [[nodiscard]] std::uint8_t GetTopGear(int vehicle) const;
    void SetTopGear(int vehicle, std::uint8_t topGear) const;
    [[nodiscard]] float GetDriveMaxFlatVel(int vehicle) const;
    void SetDriveMaxFlatVel(int vehicle, float value) const;
    void SetInitialDriveMaxFlatVel(int vehicle, float value) const;
    // Slot 0 is reverse. Slots at or beyond gearSlotCount are outside the array: read 0, never written.
    [[nodiscard]] float GetGearRatio(int vehicle, int slot) const;
    void SetGearRatio(int vehicle, int slot, float ratio) const;
    [[nodiscard]] float GetCurrentRPM(int vehicle) const;
    void SetCurrentRPM(int vehicle, float rpm) const;
    [[nodiscard]] float GetThrottleP(int vehicle) const;
    [[nodiscard]] std::uint16_t GetCurrentGear(int vehicle) const;
    // Address of the vehicle's handling data; 0 when unknown.
    [[nodiscard]] std::uint64_t GetHandlingPtr(int vehicle) const;
    // The flags word of the vehicle's handling data; 0 when the handling data is unknown.
    [[nodiscard]] std::uint32_t GetHandlingFlags(int vehicle) const;

    // Ratio slots 0 .. top gear; the top gear is capped so nothing past the ratio array is read.
    [[nodiscard]] std::vector<float> GetGearRatios(int vehicle) const;
    // Per wheel: its radius; its angular velocity negated (positive = forward); its linear speed.
    // The three lists always have the same length: a vehicle whose wheel array is null while it has
    // wheels, or which has a null wheel entry, has no wheel data at all (all three empty).
    [[nodiscard]] std::vector<float> GetWheelRadii(int vehicle) const;
    [[nodiscard]] std::vector<float> GetWheelAngularVelocities(int vehicle) const;
    [[nodiscard]] std::vector<float> GetWheelSpeeds(int vehicle) const;

    // Gear ratio slots of the vehicle structure (reverse included): 8 until the spine sets it for
    // the running build (GearSlotCountFor). The highest top gear is gearSlotCount - 1.
    std::uint8_t gearSlotCount = 8;
    // All 0 until InitVehicleOffsets has run.
    VehicleOffsets vehicleOffsets;

private:
    // The field's address for a vehicle, or null when the offset is unknown or the vehicle has no
    // address.
    [[nodiscard]] std::uint8_t* FieldAddress(int vehicle, std::int32_t offset) const;
    template <typename T>
    [[nodiscard]] T ReadField(int vehicle, std::int32_t offset) const;
    template <typename T>
    void WriteField(int vehicle, std::int32_t offset, T value) const;
    [[nodiscard]] bool SlotInArray(int slot) const { return slot >= 0 && slot < gearSlotCount; }
    // The vehicle's wheel structures, all non-null; empty when any is missing.
    [[nodiscard]] std::vector<const std::uint8_t*> Wheels(int vehicle) const;
    [[nodiscard]] float AngularVelocity(const std::uint8_t* wheel) const;

    CEntityAddress entityAddress_;
};
