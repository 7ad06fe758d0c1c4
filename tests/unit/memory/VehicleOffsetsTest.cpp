/*
 * Checks the offsets that discovery derives for each version against the simulated layout for that
 * version. It also checks the fixed spacing of gear fields on 1012, the zero offsets and WARNING
 * lines left by an absent pattern, and how the entity-address function is found or falls back.
 * kOffsets ties each logged label to a VehicleOffsets member and its VehicleLayout field through
 * member pointers, so a single loop compares every offset. The fixture's log collects the lines
 * written by each Discover and by later calls.
 */
#include "memory/VehicleOffsets.h"

#include "model/VehicleLayout.h"
#include "support/MemoryFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class VehicleOffsetsTest : public test::MemoryFixture {};

// One row: the label as logged, a pointer to the VehicleOffsets member, and a pointer to the
// VehicleLayout field it must equal.
struct Expected {
    const char* label;
    std::int32_t VehicleOffsets::*member;
    int sim::VehicleLayout::*field;
};

// In the order the offsets are logged.
const Expected kOffsets[] = {
    {"Next Gear Offset", &VehicleOffsets::nextGearOffset, &sim::VehicleLayout::nextGear},
    {"Current Gear Offset", &VehicleOffsets::currentGearOffset, &sim::VehicleLayout::currentGear},
    {"Top Gear Offset", &VehicleOffsets::topGearOffset, &sim::VehicleLayout::topGear},
    {"Gear Ratios Offset", &VehicleOffsets::gearRatiosOffset, &sim::VehicleLayout::ratios},
    {"Drive Force Offset", &VehicleOffsets::driveForceOffset, &sim::VehicleLayout::driveForce},
    {"Initial Drive Max Flat Velocity Offset", &VehicleOffsets::initialDriveMaxFlatVelOffset,
     &sim::VehicleLayout::initialMaxVel},
    {"Drive Max Flat Velocity Offset", &VehicleOffsets::driveMaxFlatVelOffset, &sim::VehicleLayout::maxVel},
    {"RPM Offset", &VehicleOffsets::rpmOffset, &sim::VehicleLayout::rpm},
    {"Handling Offset", &VehicleOffsets::handlingOffset, &sim::VehicleLayout::handling},
    {"ThrottleP Offset", &VehicleOffsets::throttlePOffset, &sim::VehicleLayout::throttle},
    {"Wheels Pointer Offset", &VehicleOffsets::wheelsPtrOffset, &sim::VehicleLayout::wheelsPtr},
    {"Wheel Count Offset", &VehicleOffsets::wheelCountOffset, &sim::VehicleLayout::wheelCount},
    {"Wheel Angular Velocity Offset", &VehicleOffsets::wheelAngularVelocityOffset,
     &sim::VehicleLayout::wheelAngularVelocity},
};

// Every version range of every pattern table, at both of its ends.
const int kVersions[] = {0, 45, 46, 84, 85, 100, 101, 102, 1000, 1001, 1009, 1010, 1012, 1013};

TEST_F(VehicleOffsetsTest, EveryVersionRowDerivesTheGamesOffsetsAndEntityFunction) {
    for (const int version : kVersions) {
        SCOPED_TRACE(version);
        Discover(version);
        // The layout the simulated image was built with, so the discovered offsets have a known
        // answer.
        const sim::VehicleLayout layout = sim::LayoutFor(version);
        for (const auto& offset : kOffsets)
            EXPECT_EQ(memory.vehicleOffsets.*offset.member, layout.*offset.field) << offset.label;
        // Any captured line fails the check. The message calling front() is only built on failure,
        // when the list is not empty.
        EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();  // found offsets log at DEBUG only

        // The found entity function is the game's (planted as a call target or as the code itself).
        sim::Vehicle& car = Spawn("car");
        // A handle one past the car's names no entity and must give null; the check below requires
        // that neither lookup logs.
        EXPECT_EQ(memory.GetAddressOfEntity(car.handle), car.Address());
        EXPECT_EQ(memory.GetAddressOfEntity(car.handle + 1), nullptr);
        EXPECT_TRUE(log.Lines().empty());
    }
}

TEST_F(VehicleOffsetsTest, EnhancedOffsetsFollowTheGearPattern) {
    Discover(1012);
    const VehicleOffsets& o = memory.vehicleOffsets;
    // On 1012 the four offsets are chained at fixed distances from the top gear offset: 6, then
    // 44, then 8, then 8 bytes.
    EXPECT_EQ(o.gearRatiosOffset, o.topGearOffset + 6);
    EXPECT_EQ(o.driveForceOffset, o.gearRatiosOffset + 44);
    EXPECT_EQ(o.driveMaxFlatVelOffset, o.driveForceOffset + 8);
    EXPECT_EQ(o.rpmOffset, o.driveMaxFlatVelOffset + 8);
}

TEST_F(VehicleOffsetsTest, AbsentPatternLeavesItsOffsetsZeroWithWarnings) {
    struct Case {
        int version;
        const char* absent;
        std::vector<const char*> zero;  // labels of the offsets that become 0
    };
    const std::vector<const char*> gear = {"Next Gear Offset", "Current Gear Offset", "Top Gear Offset",
                                           "Gear Ratios Offset"};
    const std::vector<const char*> drive = {"Drive Force Offset", "Initial Drive Max Flat Velocity Offset",
                                            "Drive Max Flat Velocity Offset"};
    // Takes a by value, appends b and returns the copy, so the shared gear and drive lists stay
    // unchanged.
    auto join = [](std::vector<const char*> a, const std::vector<const char*>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Which offsets fall to 0 with the gear pattern depends on the version, as the three gear rows
    // show.
    const Case cases[] = {
        {1012, "gear", join(join(gear, drive), {"RPM Offset"})},  // drive and RPM follow the ratios
        {100, "gear", gear},                                      // drive and RPM have patterns of their own
        {45, "gear", join(gear, drive)},                          // drive follows the gear displacement
        {85, "driveforce", drive},
        {85, "rpm", {"RPM Offset"}},
        {1012, "handling", {"Handling Offset"}},
        {85, "handling", {"Handling Offset"}},
        {1012, "throttle", {"ThrottleP Offset"}},
        {85, "throttle", {"ThrottleP Offset"}},
        {1012, "wheels", {"Wheels Pointer Offset", "Wheel Count Offset"}},
        {85, "wheels", {"Wheels Pointer Offset", "Wheel Count Offset"}},
        {1012, "wheelangvel", {"Wheel Angular Velocity Offset"}},
        {85, "wheelangvel", {"Wheel Angular Velocity Offset"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.absent) + " on " + std::to_string(c.version));
        Discover(c.version, {c.absent});
        const sim::VehicleLayout layout = sim::LayoutFor(c.version);
        std::vector<std::string> expectedLog;
        for (const auto& offset : kOffsets) {
            // Labels are compared by content, since a case's label and a row's label are separate
            // pointers.
            const bool zero = std::find_if(c.zero.begin(), c.zero.end(), [&](const char* label) {
                                  return std::string(label) == offset.label;
                              }) != c.zero.end();
            // The offsets outside the absent group must still match the layout, so a missing
            // pattern affects only its own group.
            EXPECT_EQ(memory.vehicleOffsets.*offset.member, zero ? 0 : layout.*offset.field) << offset.label;
            if (zero)
                expectedLog.push_back(std::string("[WARNING] ") + offset.label + ": 0x0");
        }
        // The log must be exactly one WARNING per zeroed offset, in kOffsets order, with nothing
        // else.
        EXPECT_EQ(log.Lines(), expectedLog);
    }
}

TEST_F(VehicleOffsetsTest, EntityFunctionFallbackAndFailure) {
    // Pattern absent: the host library's export serves, with one warning.
    Discover(1012, {"entity"});
    sim::Vehicle& car = Spawn("car");
    // The two calls produce a single warning in all, so the fallback is not reported again on each
    // call.
    EXPECT_EQ(memory.GetAddressOfEntity(car.handle), car.Address());
    EXPECT_EQ(memory.GetAddressOfEntity(car.handle), car.Address());
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "[ ERROR ] [Memory] Couldn't find GetAddressOfEntity",
                               "[WARNING] [Memory] GetAddressOfEntity: Fallback to getScriptHandleBaseAddress",
                           }));

    // Export missing as well: nothing serves; one FATAL line, then silence.
    sim::image::RemoveFallbackExport(sim::Host::Get());
    Discover(85, {"entity"});
    Spawn("car");
    EXPECT_EQ(memory.GetAddressOfEntity(sim::World::Get().ById("car")->handle), nullptr);
    // Two failing calls and one FATAL line between them: the failure is reported once.
    EXPECT_EQ(memory.GetAddressOfEntity(1), nullptr);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "[ ERROR ] [Memory] Couldn't find GetAddressOfEntity",
                               "[ ERROR ] [Memory] Couldn't get function [?getScriptHandleBaseAddress@@YAPEAEH@Z]",
                               "[ FATAL ] [Memory] GetAddressOfEntity: No method available, returning 0",
                           }));

    // Host library not loaded at all.
    sim::image::UnloadHostLibrary(sim::Host::Get());
    Discover(45);
    // Discovery with the host library unloaded logs one warning naming the library.
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"[WARNING] [Memory] ScriptHookV.dll not found"}));
    sim::Vehicle& old = Spawn("old");
    // The function found by pattern still resolves the entity's address without the host library.
    EXPECT_EQ(memory.GetAddressOfEntity(old.handle), old.Address());  // the game's own function still serves
}

}  // namespace
