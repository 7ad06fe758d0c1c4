#include "memory/VehicleFields.h"

#include "memory/EntityAddress.h"
#include "memory/VehicleOffsets.h"
#include "util/GameVersion.h"

#include <cstring>

namespace {

// The field's address for a vehicle, or null when the offset is unknown or the vehicle has no
// address.
std::uint8_t* FieldAddress(int vehicle, std::int32_t offset) {
    if (offset == 0)
        return nullptr;
    std::uint8_t* base = GetAddressOfEntity(vehicle);
    return base ? base + offset : nullptr;
}

template <typename T>
T Read(const std::uint8_t* at) {
    T value{};
    std::memcpy(&value, at, sizeof value);
    return value;
}

template <typename T>
T ReadField(int vehicle, std::int32_t offset) {
    const std::uint8_t* at = FieldAddress(vehicle, offset);
    return at ? Read<T>(at) : T{};
}

template <typename T>
void WriteField(int vehicle, std::int32_t offset, T value) {
    if (std::uint8_t* at = FieldAddress(vehicle, offset))
        std::memcpy(at, &value, sizeof value);
}

bool SlotInArray(int slot) { return slot >= 0 && slot < gearSlotCount; }

// The vehicle's wheel structures, all non-null; empty when any is missing.
std::vector<const std::uint8_t*> Wheels(int vehicle) {
    std::vector<const std::uint8_t*> wheels;
    const std::uint8_t* base = vehicleOffsets.wheelsPtrOffset ? GetAddressOfEntity(vehicle) : nullptr;
    if (!base)
        return wheels;
    const auto* array = Read<const std::uint8_t* const*>(base + vehicleOffsets.wheelsPtrOffset);
    const std::uint8_t count = vehicleOffsets.wheelCountOffset ? Read<std::uint8_t>(base + vehicleOffsets.wheelCountOffset) : 0;
    if (!array)
        return wheels;
    for (std::uint8_t i = 0; i < count; ++i) {
        const std::uint8_t* wheel = Read<const std::uint8_t*>(reinterpret_cast<const std::uint8_t*>(array + i));
        if (!wheel)
            return {};
        wheels.push_back(wheel);
    }
    return wheels;
}

float AngularVelocity(const std::uint8_t* wheel) {
    const std::int32_t offset = vehicleOffsets.wheelAngularVelocityOffset;
    return offset ? -Read<float>(wheel + offset) : 0.0f;
}

}  // namespace

std::uint8_t GetTopGear(int vehicle) { return ReadField<std::uint8_t>(vehicle, vehicleOffsets.topGearOffset); }
void SetTopGear(int vehicle, std::uint8_t topGear) { WriteField(vehicle, vehicleOffsets.topGearOffset, topGear); }

float GetDriveMaxFlatVel(int vehicle) { return ReadField<float>(vehicle, vehicleOffsets.driveMaxFlatVelOffset); }
void SetDriveMaxFlatVel(int vehicle, float value) { WriteField(vehicle, vehicleOffsets.driveMaxFlatVelOffset, value); }
void SetInitialDriveMaxFlatVel(int vehicle, float value) {
    WriteField(vehicle, vehicleOffsets.initialDriveMaxFlatVelOffset, value);
}

float GetGearRatio(int vehicle, int slot) {
    if (!SlotInArray(slot) || vehicleOffsets.gearRatiosOffset == 0)
        return 0.0f;
    return ReadField<float>(vehicle, vehicleOffsets.gearRatiosOffset + slot * static_cast<std::int32_t>(sizeof(float)));
}

void SetGearRatio(int vehicle, int slot, float ratio) {
    if (!SlotInArray(slot) || vehicleOffsets.gearRatiosOffset == 0)
        return;
    WriteField(vehicle, vehicleOffsets.gearRatiosOffset + slot * static_cast<std::int32_t>(sizeof(float)), ratio);
}

float GetCurrentRPM(int vehicle) { return ReadField<float>(vehicle, vehicleOffsets.rpmOffset); }
void SetCurrentRPM(int vehicle, float rpm) { WriteField(vehicle, vehicleOffsets.rpmOffset, rpm); }
float GetThrottleP(int vehicle) { return ReadField<float>(vehicle, vehicleOffsets.throttlePOffset); }
std::uint16_t GetCurrentGear(int vehicle) { return ReadField<std::uint16_t>(vehicle, vehicleOffsets.currentGearOffset); }
std::uint64_t GetHandlingPtr(int vehicle) { return ReadField<std::uint64_t>(vehicle, vehicleOffsets.handlingOffset); }

std::uint32_t GetHandlingFlags(int vehicle) {
    const std::uint64_t handling = GetHandlingPtr(vehicle);
    return handling ? Read<std::uint32_t>(reinterpret_cast<const std::uint8_t*>(handling) + kHandlingFlagsOffset) : 0;
}

std::vector<float> GetGearRatios(int vehicle) {
    std::vector<float> ratios;
    const std::uint8_t* base = vehicleOffsets.gearRatiosOffset ? GetAddressOfEntity(vehicle) : nullptr;
    if (!base || gearSlotCount == 0)
        return ratios;
    const int topGear = vehicleOffsets.topGearOffset ? Read<std::uint8_t>(base + vehicleOffsets.topGearOffset) : 0;
    const int last = topGear < gearSlotCount ? topGear : gearSlotCount - 1;
    for (int slot = 0; slot <= last; ++slot)
        ratios.push_back(Read<float>(base + vehicleOffsets.gearRatiosOffset + slot * static_cast<std::int32_t>(sizeof(float))));
    return ratios;
}

std::vector<float> GetWheelRadii(int vehicle) {
    std::vector<float> radii;
    for (const std::uint8_t* wheel : Wheels(vehicle))
        radii.push_back(Read<float>(wheel + kWheelRadiusOffset));
    return radii;
}

std::vector<float> GetWheelAngularVelocities(int vehicle) {
    std::vector<float> velocities;
    for (const std::uint8_t* wheel : Wheels(vehicle))
        velocities.push_back(AngularVelocity(wheel));
    return velocities;
}

std::vector<float> GetWheelSpeeds(int vehicle) {
    std::vector<float> speeds;
    for (const std::uint8_t* wheel : Wheels(vehicle))
        speeds.push_back(AngularVelocity(wheel) * Read<float>(wheel + kWheelRadiusOffset));
    return speeds;
}
