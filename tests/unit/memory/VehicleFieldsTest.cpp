/*
 * Exercises the vehicle memory accessors on simulated vehicles whose layout matches the discovered
 * offsets. The tests cover gearbox fields read and written, ratio indexes kept within the slot
 * count, reads and writes skipped when an offset or entity is missing, and wheel lists that come
 * back either whole or empty. Each test calls Discover before Spawn, so the car and the offsets
 * share one layout. Discover's second argument names the patterns left out of the image.
 */
#include "memory/VehicleMemory.h"

#include "support/MemoryFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

class VehicleFieldsTest : public test::MemoryFixture {};

// Sets only the wheel count and radius; every other setup field keeps its default.
sim::VehicleSetup Wheels(int count, float radius = 0.35f) {
    sim::VehicleSetup setup;
    setup.wheels = count;
    setup.radius = radius;
    return setup;
}

TEST_F(VehicleFieldsTest, ReadsAndWritesTheGearboxFields) {
    Discover(1012);
    sim::VehicleSetup setup;
    setup.gears = 5;
    setup.ratios = {-3.0f, 3.0f, 2.0f, 1.5f, 1.2f, 1.0f};
    setup.maxVel = 40.0f;
    sim::Vehicle& car = Spawn("car", setup);
    const int h = car.handle;
    const sim::VehicleLayout& l = car.layout;

    EXPECT_EQ(memory.GetTopGear(h), 5);
    EXPECT_EQ(memory.GetGearRatios(h), (std::vector<float>{-3.0f, 3.0f, 2.0f, 1.5f, 1.2f, 1.0f}));
    EXPECT_FLOAT_EQ(memory.GetDriveMaxFlatVel(h), 40.0f);
    // A freshly spawned car reports current gear 1.
    EXPECT_EQ(memory.GetCurrentGear(h), 1);
    EXPECT_EQ(memory.GetHandlingPtr(h), reinterpret_cast<std::uint64_t>(car.handling.data()));
    EXPECT_EQ(memory.GetHandlingFlags(h), 0u);
    sim::VehicleSetup cvt;
    cvt.gameCvt = true;
    // A car spawned with gameCvt has bit 0x1000 set in its handling flags, while the plain car
    // above has no flags at all.
    EXPECT_EQ(memory.GetHandlingFlags(Spawn("cvt", cvt).handle) & 0x1000u, 0x1000u);

    memory.SetTopGear(h, 6);
    // Index 6 is valid only after top gear was raised to 6. The ratio lands at ratios + 6 * 4,
    // four bytes per float.
    memory.SetGearRatio(h, 6, 0.8f);
    memory.SetDriveMaxFlatVel(h, 55.0f);
    memory.SetInitialDriveMaxFlatVel(h, 54.0f);
    memory.SetCurrentRPM(h, 0.7f);
    EXPECT_EQ(car.Get<std::uint8_t>(l.topGear), 6);
    EXPECT_FLOAT_EQ(car.Get<float>(l.ratios + 6 * 4), 0.8f);
    EXPECT_FLOAT_EQ(car.Get<float>(l.maxVel), 55.0f);
    EXPECT_FLOAT_EQ(car.Get<float>(l.initialMaxVel), 54.0f);
    EXPECT_FLOAT_EQ(memory.GetCurrentRPM(h), 0.7f);
    car.Set<float>(l.throttle, 0.25f);
    EXPECT_FLOAT_EQ(memory.GetThrottleP(h), 0.25f);
}

TEST_F(VehicleFieldsTest, NeverReachesPastTheRatioArray) {
    for (const int version : {45, 1012}) {
        SCOPED_TRACE(version);
        Discover(version);
        sim::Vehicle& car = Spawn("car");
        const sim::VehicleLayout& l = car.layout;
        // The float just past the last ratio slot, read before the out-of-range writes so it can
        // be compared afterwards.
        const float after = car.Get<float>(l.ratios + l.ratioSlots * 4);  // the field after the array
        car.Set<std::uint8_t>(l.topGear, 200);  // the game's memory holds a top gear beyond the slots
        // Even with top gear at 200, the list is capped at gearSlotCount entries.
        EXPECT_EQ(memory.GetGearRatios(car.handle).size(), static_cast<std::size_t>(memory.gearSlotCount));
        // Both the index one past the last slot and -1 must be dropped; the check below proves the
        // neighbouring field is unchanged.
        memory.SetGearRatio(car.handle, memory.gearSlotCount, 9.0f);
        memory.SetGearRatio(car.handle, -1, 9.0f);
        EXPECT_EQ(car.Get<float>(l.ratios + l.ratioSlots * 4), after);
        // An out-of-range read gives 0.
        EXPECT_EQ(memory.GetGearRatio(car.handle, memory.gearSlotCount), 0.0f);
    }
}

TEST_F(VehicleFieldsTest, MissingOffsetOrAddressSkipsTheAccess) {
    // With the gear pattern absent, the gear offsets are 0, so reads give 0 or an empty list.
    Discover(1012, {"gear"});
    sim::Vehicle& car = Spawn("car");
    EXPECT_EQ(memory.GetTopGear(car.handle), 0);
    EXPECT_TRUE(memory.GetGearRatios(car.handle).empty());
    EXPECT_EQ(memory.GetDriveMaxFlatVel(car.handle), 0.0f);
    memory.SetDriveMaxFlatVel(car.handle, 1.0f);  // offset 0: nothing written at the structure's start
    EXPECT_EQ(car.memory[0], 0);

    Discover(1012);
    // A handle that names no entity gives empty lists and 0.
    EXPECT_TRUE(memory.GetGearRatios(0x7777).empty());  // no such entity
    EXPECT_EQ(memory.GetTopGear(0x7777), 0);
    EXPECT_TRUE(memory.GetWheelSpeeds(0x7777).empty());
}

TEST_F(VehicleFieldsTest, WheelLists) {
    Discover(85);
    sim::Vehicle& car = Spawn("car", Wheels(4, 0.4f));
    for (std::size_t i = 0; i < 4; ++i)
        car.SetWheelAngularVelocity(i, -10.0f * static_cast<float>(i + 1));  // negative = forward
    EXPECT_EQ(memory.GetWheelRadii(car.handle), (std::vector<float>{0.4f, 0.4f, 0.4f, 0.4f}));
    // The angular velocities come back negated, so forward reads as positive.
    EXPECT_EQ(memory.GetWheelAngularVelocities(car.handle), (std::vector<float>{10.0f, 20.0f, 30.0f, 40.0f}));
    const std::vector<float> speeds = memory.GetWheelSpeeds(car.handle);
    ASSERT_EQ(speeds.size(), 4u);
    // Wheel speed is angular velocity times radius: 40 * 0.4 = 16.
    EXPECT_FLOAT_EQ(speeds[3], 16.0f);

    // A null wheel entry: no wheel data at all, so the lists never disagree in length.
    car.wheelPointers[2] = nullptr;
    // One null among four wheel pointers empties all three lists.
    EXPECT_TRUE(memory.GetWheelRadii(car.handle).empty());
    EXPECT_TRUE(memory.GetWheelAngularVelocities(car.handle).empty());
    EXPECT_TRUE(memory.GetWheelSpeeds(car.handle).empty());

    // A null array with a wheel count.
    sim::Vehicle& bare = Spawn("bare", Wheels(4));
    const std::uint64_t null = 0;
    // Zeroes the wheel array pointer in the car's memory while the wheel count stays 4.
    std::memcpy(bare.memory.data() + bare.layout.wheelsPtr, &null, sizeof null);
    EXPECT_TRUE(memory.GetWheelRadii(bare.handle).empty());
    EXPECT_TRUE(memory.GetWheelAngularVelocities(bare.handle).empty());
    EXPECT_TRUE(memory.GetWheelSpeeds(bare.handle).empty());
}

TEST_F(VehicleFieldsTest, WheelListsWithoutTheirOffsets) {
    Discover(1012, {"wheels"});  // pointer and count offsets 0
    sim::Vehicle& car = Spawn("car");
    EXPECT_TRUE(memory.GetWheelRadii(car.handle).empty());
    EXPECT_TRUE(memory.GetWheelAngularVelocities(car.handle).empty());
    EXPECT_TRUE(memory.GetWheelSpeeds(car.handle).empty());

    // With only the angular velocity offset missing, the radii still read, velocities read as
    // zeros, and speeds are therefore 0 * radius = 0.
    Discover(1012, {"wheelangvel"});
    sim::Vehicle& other = Spawn("other", Wheels(3));
    other.SetWheelAngularVelocity(0, -5.0f);
    EXPECT_EQ(memory.GetWheelRadii(other.handle).size(), 3u);
    EXPECT_EQ(memory.GetWheelAngularVelocities(other.handle), (std::vector<float>{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(memory.GetWheelSpeeds(other.handle), (std::vector<float>{0.0f, 0.0f, 0.0f}));
}

}  // namespace
