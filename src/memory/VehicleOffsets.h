#pragma once
// Byte offsets of the gearbox and wheel fields inside the game's vehicle structure, found at
// start-up by pattern searches in the game executable. 0 means not found: every access through it
// is skipped.
#include <cstdint>

struct VehicleOffsets {
    std::int32_t nextGearOffset = 0;
    std::int32_t currentGearOffset = 0;             // 16-bit engaged gear
    std::int32_t topGearOffset = 0;                 // 8-bit number of forward gears
    std::int32_t gearRatiosOffset = 0;              // float[gearSlotCount], slot 0 reverse
    std::int32_t driveForceOffset = 0;
    std::int32_t initialDriveMaxFlatVelOffset = 0;  // float
    std::int32_t driveMaxFlatVelOffset = 0;         // float, m/s
    std::int32_t rpmOffset = 0;                     // float, normalised
    std::int32_t handlingOffset = 0;                // pointer to the handling data
    std::int32_t throttlePOffset = 0;               // float
    std::int32_t wheelsPtrOffset = 0;               // pointer to an array of wheel pointers
    std::int32_t wheelCountOffset = 0;              // 8-bit
    std::int32_t wheelAngularVelocityOffset = 0;    // float inside each wheel structure
};
