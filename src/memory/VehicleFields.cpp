/*
 * Implements CVehicleMemory's per-vehicle field access. Every scalar getter and setter goes
 * through FieldAddress, which adds an offset found at start-up to the entity address, so an offset
 * of 0 or a vehicle without an address turns a read into a zero value and a write into nothing.
 * The gear list reads the ratio array straight from one entity address. The three wheel lists all
 * come from Wheels, so they share its all-or-nothing rule for wheel pointers.
 */
#include "memory/VehicleMemory.h"

#include <cstring>

namespace {

// Copies sizeof(T) bytes out instead of dereferencing a cast pointer, so a field at any alignment
// can be read within C++'s type rules; the zero-initialised value is then overwritten in full.
template <typename T>
T Read(const std::uint8_t* at) {
    T value{};
    std::memcpy(&value, at, sizeof value);
    return value;
}

}  // namespace

// An offset of 0 means not found, so it returns before the entity lookup; otherwise the signed
// offset is added as is, e.g. base 0x1000 with offset 0x8C gives 0x108C.
std::uint8_t* CVehicleMemory::FieldAddress(int vehicle, std::int32_t offset) const {
    if (offset == 0)
        return nullptr;
    std::uint8_t* base = GetAddressOfEntity(vehicle);
    return base ? base + offset : nullptr;
}

// Yields T{}, which is 0 for every type read here, when the field has no address; this is how each
// getter reports an unknown offset or a missing vehicle.
template <typename T>
T CVehicleMemory::ReadField(int vehicle, std::int32_t offset) const {
    const std::uint8_t* at = FieldAddress(vehicle, offset);
    return at ? Read<T>(at) : T{};
}

// Writes sizeof(T) bytes straight into the game's vehicle; with no address it returns silently, so
// the caller gets no sign that the write was skipped.
template <typename T>
void CVehicleMemory::WriteField(int vehicle, std::int32_t offset, T value) const {
    if (std::uint8_t* at = FieldAddress(vehicle, offset))
        std::memcpy(at, &value, sizeof value);
}

std::vector<const std::uint8_t*> CVehicleMemory::Wheels(int vehicle) const {
    std::vector<const std::uint8_t*> wheels;
    // The entity is looked up only when the pointer offset is known.
    const std::uint8_t* base = vehicleOffsets.wheelsPtrOffset ? GetAddressOfEntity(vehicle) : nullptr;
    if (!base)
        return wheels;
    const auto* array = Read<const std::uint8_t* const*>(base + vehicleOffsets.wheelsPtrOffset);
    // A count offset of 0 gives a count of 0, so the loop below adds nothing.
    const std::uint8_t count = vehicleOffsets.wheelCountOffset ? Read<std::uint8_t>(base + vehicleOffsets.wheelCountOffset) : 0;
    // A null array yields no wheels even when the count is nonzero.
    if (!array)
        return wheels;
    // The count is one byte, so at most 255 entries are read; entry i lies i pointer-widths past
    // the array start.
    for (std::uint8_t i = 0; i < count; ++i) {
        const std::uint8_t* wheel = Read<const std::uint8_t*>(reinterpret_cast<const std::uint8_t*>(array + i));
        // Returning an empty list instead of the wheels gathered so far is what makes one missing
        // wheel erase all wheel data.
        if (!wheel)
            return {};
        wheels.push_back(wheel);
    }
    return wheels;
}

float CVehicleMemory::AngularVelocity(const std::uint8_t* wheel) const {
    const std::int32_t offset = vehicleOffsets.wheelAngularVelocityOffset;
    // With the offset unknown every wheel reports 0 instead of reading at the wheel's own start.
    return offset ? -Read<float>(wheel + offset) : 0.0f;
}

std::uint8_t CVehicleMemory::GetTopGear(int vehicle) const {
    return ReadField<std::uint8_t>(vehicle, vehicleOffsets.topGearOffset);
}
void CVehicleMemory::SetTopGear(int vehicle, std::uint8_t topGear) const {
    WriteField(vehicle, vehicleOffsets.topGearOffset, topGear);
}

float CVehicleMemory::GetDriveMaxFlatVel(int vehicle) const {
    return ReadField<float>(vehicle, vehicleOffsets.driveMaxFlatVelOffset);
}
void CVehicleMemory::SetDriveMaxFlatVel(int vehicle, float value) const {
    WriteField(vehicle, vehicleOffsets.driveMaxFlatVelOffset, value);
}
void CVehicleMemory::SetInitialDriveMaxFlatVel(int vehicle, float value) const {
    WriteField(vehicle, vehicleOffsets.initialDriveMaxFlatVelOffset, value);
}

// The zero check on gearRatiosOffset is needed because the summed offset below is nonzero for any
// slot above 0. With ratios unknown, slot 2 would become offset 8 and read base + 8. In a known
// array, slot 3 lies 12 bytes past its start.
float CVehicleMemory::GetGearRatio(int vehicle, int slot) const {
    if (!SlotInArray(slot) || vehicleOffsets.gearRatiosOffset == 0)
        return 0.0f;
    return ReadField<float>(vehicle, vehicleOffsets.gearRatiosOffset + slot * static_cast<std::int32_t>(sizeof(float)));
}

// Same guards as GetGearRatio; without them a write could land at base + slot * 4 or past the
// ratio array.
void CVehicleMemory::SetGearRatio(int vehicle, int slot, float ratio) const {
    if (!SlotInArray(slot) || vehicleOffsets.gearRatiosOffset == 0)
        return;
    WriteField(vehicle, vehicleOffsets.gearRatiosOffset + slot * static_cast<std::int32_t>(sizeof(float)), ratio);
}

float CVehicleMemory::GetCurrentRPM(int vehicle) const { return ReadField<float>(vehicle, vehicleOffsets.rpmOffset); }
void CVehicleMemory::SetCurrentRPM(int vehicle, float rpm) const { WriteField(vehicle, vehicleOffsets.rpmOffset, rpm); }
float CVehicleMemory::GetThrottleP(int vehicle) const {
    return ReadField<float>(vehicle, vehicleOffsets.throttlePOffset);
}
std::uint16_t CVehicleMemory::GetCurrentGear(int vehicle) const {
    return ReadField<std::uint16_t>(vehicle, vehicleOffsets.currentGearOffset);
}
std::uint64_t CVehicleMemory::GetHandlingPtr(int vehicle) const {
    return ReadField<std::uint64_t>(vehicle, vehicleOffsets.handlingOffset);
}

std::uint32_t CVehicleMemory::GetHandlingFlags(int vehicle) const {
    const std::uint64_t handling = GetHandlingPtr(vehicle);
    // Follows the stored handling pointer and reads the flags word at the fixed offset 0x128.
    return handling ? Read<std::uint32_t>(reinterpret_cast<const std::uint8_t*>(handling) + kHandlingFlagsOffset) : 0;
}

std::vector<float> CVehicleMemory::GetGearRatios(int vehicle) const {
    std::vector<float> ratios;
    // Reads from the entity address directly, not through FieldAddress, so one lookup serves every
    // slot.
    const std::uint8_t* base = vehicleOffsets.gearRatiosOffset ? GetAddressOfEntity(vehicle) : nullptr;
    if (!base || gearSlotCount == 0)
        return ratios;
    // An unknown top gear offset reads as top gear 0, which still returns slot 0 alone.
    const int topGear = vehicleOffsets.topGearOffset ? Read<std::uint8_t>(base + vehicleOffsets.topGearOffset) : 0;
    // With 8 slots, a top gear of 5 yields slots 0..5 (six ratios) and a top gear of 10 is capped
    // to slots 0..7 (eight ratios).
    const int last = topGear < gearSlotCount ? topGear : gearSlotCount - 1;
    for (int slot = 0; slot <= last; ++slot)
        ratios.push_back(Read<float>(base + vehicleOffsets.gearRatiosOffset + slot * static_cast<std::int32_t>(sizeof(float))));
    return ratios;
}

std::vector<float> CVehicleMemory::GetWheelRadii(int vehicle) const {
    std::vector<float> radii;
    for (const std::uint8_t* wheel : Wheels(vehicle))
        radii.push_back(Read<float>(wheel + kWheelRadiusOffset));
    return radii;
}

std::vector<float> CVehicleMemory::GetWheelAngularVelocities(int vehicle) const {
    std::vector<float> velocities;
    for (const std::uint8_t* wheel : Wheels(vehicle))
        velocities.push_back(AngularVelocity(wheel));
    return velocities;
}

std::vector<float> CVehicleMemory::GetWheelSpeeds(int vehicle) const {
    std::vector<float> speeds;
    // The negated angular velocity times the radius at 0x110, e.g. 30 on a wheel of radius 0.35
    // gives 10.5.
    for (const std::uint8_t* wheel : Wheels(vehicle))
        speeds.push_back(AngularVelocity(wheel) * Read<float>(wheel + kWheelRadiusOffset));
    return speeds;
}
