#pragma once
// Where the simulated game keeps each field of its vehicle structure, per game version. The
// stand-in executable (ExeImage.cpp) encodes these offsets in its code patterns the way the game's
// code holds them; the vehicles (World.cpp) are laid out by them.
#include <cstddef>

namespace sim {

struct VehicleLayout {
    int nextGear = 0;      // u16
    int currentGear = 0;   // u16
    int topGear = 0;       // u8
    int ratios = 0;        // float[ratioSlots]
    int ratioSlots = 0;
    int driveForce = 0;    // float
    int initialMaxVel = 0; // float
    int maxVel = 0;        // float, m/s
    int rpm = 0;           // float
    int throttle = 0;      // float
    int handling = 0;      // pointer to the handling data
    int wheelsPtr = 0;     // pointer to the wheel pointer array
    int wheelCount = 0;    // u8
    int wheelAngularVelocity = 0;  // float inside each wheel structure
    std::size_t size = 0;  // bytes of the vehicle structure
};

inline constexpr int kWheelRadius = 0x110;       // float inside each wheel structure
inline constexpr std::size_t kWheelSize = 0x200;
inline constexpr int kHandlingFlags = 0x128;     // u32 inside the handling data
inline constexpr std::size_t kHandlingSize = 0x200;
inline constexpr unsigned kHandlingCvtFlag = 0x1000;

// The layout the game of that version uses. The game's code ties fields together (the gear
// fields follow one displacement; in the newest builds the drive and RPM fields follow the
// ratio array), so the layouts obey those ties.
[[nodiscard]] constexpr VehicleLayout LayoutFor(int version) {
    VehicleLayout l;
    if (version >= 1001) {
        l.nextGear = 0x9C4;
        l.ratios = l.nextGear + 12;
        l.ratioSlots = 11;
        l.driveForce = l.ratios + 44;
        l.rpm = l.driveForce + 16;
        l.handling = 0x938;
        l.throttle = 0xA18;
        l.wheelCount = 0xC88;
        l.wheelAngularVelocity = 0x1C4;
    } else if (version >= 85) {
        l.nextGear = 0x8A4;
        l.ratios = l.nextGear + 12;
        l.ratioSlots = 11;
        l.driveForce = 0x8E4;  // found by a pattern of its own: not right after the ratios
        l.rpm = 0x9A0;
        l.handling = 0x918;
        l.throttle = 0x9C0;
        l.wheelCount = 0xBB8;
        l.wheelAngularVelocity = 0x1D4;
    } else if (version >= 46) {
        l.nextGear = 0x7E0;
        l.ratios = l.nextGear + 8;
        l.ratioSlots = 11;
        l.driveForce = 0x81C;
        l.rpm = 0x850;
        l.handling = 0x830;
        l.throttle = 0x8A4;
        l.wheelCount = 0xAD8;
        l.wheelAngularVelocity = 0x170;
    } else {
        l.nextGear = 0x7A0;
        l.ratios = l.nextGear + 8;
        l.ratioSlots = 8;
        l.driveForce = l.nextGear + 40;
        l.rpm = 0x7E4;
        l.handling = 0x7F8;
        l.throttle = 0x86C;
        l.wheelCount = 0xAA0;
        l.wheelAngularVelocity = 0x164;
    }
    l.currentGear = l.nextGear + 2;
    l.topGear = l.nextGear + 6;
    l.initialMaxVel = l.driveForce + 4;
    l.maxVel = l.driveForce + 8;
    l.wheelsPtr = l.wheelCount - 8;
    l.size = 0x1000;
    return l;
}

}  // namespace sim
