/*
 * Finds the vehicle field offsets of the running game version. The table rows whose version range
 * holds that version are searched together with the entity-address pattern in one FindAll pass
 * over the executable image. Each match yields a signed 32-bit value read at a fixed distance past
 * it, plus a constant. InitVehicleOffsets resets the offsets, derives related fields from those
 * values (several depend on the gear value and on version thresholds) and logs each result. The
 * entity-address setup happens inside the same search, so it is rebuilt each time the offsets are.
 */
#include "memory/VehicleOffsets.h"

#include "host/ScriptHook.h"
#include "memory/EntityAddress.h"
#include "memory/MemoryRead.h"
#include "memory/PatternScanner.h"
#include "memory/VehicleMemory.h"
#include "util/Logger.h"

#include <array>
#include <climits>
#include <optional>
#include <vector>

namespace {

// Enumerator values index Found::values, so its seven entries must stay in step with the array
// size there.
enum class Field { Gear, DriveForce, Rpm, Handling, Throttle, Wheels, WheelAngularVelocity };

// One searched pattern: the versions it is for, and which signed 32-bit value near the match
// (at match + readAt, plus `add`) it yields.
struct OffsetPatternRow {
    Field field;
    // Both bounds are inclusive: a row is searched when minVersion <= version <= maxVersion.
    int minVersion;
    int maxVersion;
    Memory::CompiledPattern pattern;
    int readAt;
    int add;
};

Memory::CompiledPattern Text(const char* text) { return Memory::CompiledPattern::FromText(text); }
Memory::CompiledPattern Bytes(const char* bytes, const char* mask) {
    return Memory::CompiledPattern::FromBytes(bytes, mask);
}

// Built once on first use. For any version each field has at most one row, the ranges splitting at
// 1000/1001, and DriveForce and Rpm have rows only up to 1000. So no found value is overwritten by
// a later row.
const std::vector<OffsetPatternRow>& OffsetPatternTable() {
    static const std::vector<OffsetPatternRow> kRows = {
        {Field::Gear, 1001, INT_MAX, Text("0F B7 8E ?? ?? 00 00 66 3B 8E ?? ?? 00 00 74 ?? "), 3, 0},
        {Field::Gear, INT_MIN, 1000, Bytes("\x48\x8D\x8F\x00\x00\x00\x00\x4C\x8B\xC3\xF3\x0F\x11\x7C\x24", "xxx????xxxxxxxx"),
         3, 0},
        {Field::DriveForce, 46, 1000,
         Bytes("\xF3\x0F\x10\x8F\x00\x00\x00\x00\xF3\x0F\x5E\x00\x41\x0F\x2F\x00", "xxxx????xxx?xxx?"), 4, 0},
        {Field::Rpm, INT_MIN, 1000, Bytes("\x76\x03\x0F\x28\xF0\xF3\x44\x0F\x10\x93", "xxxxxxxxxx"), 10, 0},
        {Field::Handling, 1001, INT_MAX, Text("88 90 ? ? ? 00 0F B7 90 ? 00 00 00"), 2, -9},
        {Field::Handling, INT_MIN, 1000,
         Bytes("\x3C\x03\x0F\x85\x00\x00\x00\x00\x48\x8B\x41\x20\x48\x8B\x88", "xxxx????xxxxxxx"), 22, 0},
        {Field::Throttle, 1001, INT_MAX,
         Text("F3 0F 11 BE ?? ?? 00 00 48 8B 86 ?? ?? 00 00 F3 0F 59 B8 ?? 00 00 00 48 89 DA"), 4, 16},
        {Field::Throttle, INT_MIN, 1000, Bytes("\x74\x0A\xF3\x0F\x11\x00\x00\x00\x00\x00\xEB\x25", "xxxxx?????xx"), 6,
         16},
        {Field::Wheels, 1001, INT_MAX,
         Text("8B 90 ?? ?? 00 00 4C 8B ?? ?? ?? 00 00 48 8B 40 20 48 8B 80 B0 00 00 00 4C 8B ?? F3 0F 11 44 24 30 "), 2,
         0},
        {Field::Wheels, INT_MIN, 1000, Bytes("\x3B\xB7\x00\x00\x00\x00\x7D\x0D", "xx????xx"), 2, 0},
        {Field::WheelAngularVelocity, 1001, INT_MAX, Text("C7 83 ?? ?? 00 00 00 00 00 00 48 89 D9 48 8D 54 24 30 "), 2,
         16},
        {Field::WheelAngularVelocity, INT_MIN, 1000,
         Bytes("\x45\x0F\x57\x00\xF3\x0F\x11\x00\x00\x00\x00\x00\xF3\x0F\x5C", "xxx?xxx???xxxxx"), 8, 12},
    };
    return kRows;
}

// The values the running version's patterns yielded; nullopt for a pattern not found (or one
// whose value would lie past the end of the image).
struct Found {
    std::array<std::optional<std::int32_t>, 7> values;
    [[nodiscard]] std::optional<std::int32_t> operator[](Field field) const {
        return values[static_cast<std::size_t>(field)];
    }
};

// Also sets up both ways to an entity's address in `entityAddress`.
Found SearchImage(int version, CEntityAddress& entityAddress) {
    std::vector<const OffsetPatternRow*> rows;
    // Index 0 of the pattern list is the entity-address pattern, so row i's pattern sits at index
    // i + 1; rows and patterns are filled in step to keep that pairing.
    std::vector<const Memory::CompiledPattern*> patterns = {&EntityAddress::PatternFor(version)};
    for (const auto& row : OffsetPatternTable()) {
        if (version >= row.minVersion && version <= row.maxVersion) {
            rows.push_back(&row);
            patterns.push_back(&row.pattern);
        }
    }

    const Memory::ImageRange image = Memory::MainModuleImage();
    const std::uint8_t* end = image.end;
    // One result per pattern in the order given, null where absent.
    const std::vector<const std::uint8_t*> matches = Memory::FindAll(image.begin, image.Size(), patterns);

    // Receives the entity-address match, null or not, and the image end; the fallback below is set
    // up whatever the search found.
    entityAddress.SetupGetAddressOfEntity(version, matches[0], end);
    entityAddress.SetupGetAddressOfEntityFallback();

    Found found;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::uint8_t* match = matches[i + 1];
        if (!match)
            continue;
        // The read is bounded by the image end. The Handling row from 1001 reads 2 bytes past its
        // match, so a value of 0x100 there is stored as 0xF7 after its add of -9.
        if (const auto value = Memory::ReadInt32(match + rows[i]->readAt, end))
            found.values[static_cast<std::size_t>(rows[i]->field)] = *value + rows[i]->add;
    }
    return found;
}

void LogOffset(const char* label, std::int32_t offset) {
    // Found offsets log at DEBUG and a 0 at WARNING; the value prints as uppercase hex, so 2088
    // shows as 0x828.
    logger.Write(offset != 0 ? DEBUG : WARNING, "{}: 0x{:X}", label, offset);
}

}  // namespace

void CVehicleMemory::InitVehicleOffsets() {
    const int v = getGameVersion();
    // Starting from a fresh CEntityAddress and, below, zeroed offsets means a field not found this
    // run reads 0 instead of keeping an earlier value.
    entityAddress_ = CEntityAddress{};
    const Found found = SearchImage(v, entityAddress_);
    VehicleOffsets& o = vehicleOffsets;
    o = VehicleOffsets{};

    // Gear group: next, current, top and ratios follow the same displacement.
    const std::optional<std::int32_t> gear = found[Field::Gear];
    // With a gear value of 0x100: next 0x100, current 0x102, top 0x106, and ratios 0x10C from
    // version 85 on, 0x108 before it.
    if (gear) {
        o.nextGearOffset = *gear;
        o.currentGearOffset = *gear + 2;
        o.topGearOffset = *gear + 6;
        o.gearRatiosOffset = *gear + (v >= 85 ? 12 : 8);
    }
    LogOffset("Next Gear Offset", o.nextGearOffset);
    LogOffset("Current Gear Offset", o.currentGearOffset);
    LogOffset("Top Gear Offset", o.topGearOffset);
    LogOffset("Gear Ratios Offset", o.gearRatiosOffset);

    // Drive force comes from the ratios offset from 1001, from its own pattern for 46 to 1000, and
    // from the gear value below 46. For example, ratios 0x10C gives 0x138, which puts initial and
    // current max flat velocity at 0x13C and 0x140.
    if (v >= 1001)
        o.driveForceOffset = gear ? o.gearRatiosOffset + 44 : 0;
    else if (v >= 46)
        o.driveForceOffset = found[Field::DriveForce].value_or(0);
    else
        o.driveForceOffset = gear ? *gear + 40 : 0;
    // Left at 0 when drive force is unknown, so the velocity setters do nothing instead of writing
    // at offsets 4 and 8.
    if (o.driveForceOffset != 0) {
        o.initialDriveMaxFlatVelOffset = o.driveForceOffset + 4;
        o.driveMaxFlatVelOffset = o.driveForceOffset + 8;
    }
    LogOffset("Drive Force Offset", o.driveForceOffset);
    LogOffset("Initial Drive Max Flat Velocity Offset", o.initialDriveMaxFlatVelOffset);
    LogOffset("Drive Max Flat Velocity Offset", o.driveMaxFlatVelOffset);

    // From 1001 the RPM offset is 8 past the max flat velocity (0x148 in the example above), so it
    // also needs the gear value; older versions use their own pattern.
    if (v >= 1001)
        o.rpmOffset = gear ? o.driveMaxFlatVelOffset + 8 : 0;
    else
        o.rpmOffset = found[Field::Rpm].value_or(0);
    LogOffset("RPM Offset", o.rpmOffset);

    o.handlingOffset = found[Field::Handling].value_or(0);
    LogOffset("Handling Offset", o.handlingOffset);

    o.throttlePOffset = found[Field::Throttle].value_or(0);
    LogOffset("ThrottleP Offset", o.throttlePOffset);

    // The value found is the count's offset and the wheel array pointer sits 8 bytes below it,
    // e.g. 0x200 gives pointer offset 0x1F8.
    if (const auto wheels = found[Field::Wheels]) {
        o.wheelsPtrOffset = *wheels - 8;
        o.wheelCountOffset = *wheels;
    }
    LogOffset("Wheels Pointer Offset", o.wheelsPtrOffset);
    LogOffset("Wheel Count Offset", o.wheelCountOffset);

    o.wheelAngularVelocityOffset = found[Field::WheelAngularVelocity].value_or(0);
    LogOffset("Wheel Angular Velocity Offset", o.wheelAngularVelocityOffset);
}
