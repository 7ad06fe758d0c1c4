// The simulator's deletion of a vehicle frees the structures the plug-in may still hold addresses
// of, so that a use after the deletion is a sanitizer report; the simulator's own record of them
// stays readable.
#include "memory/VehicleMemory.h"
#include "support/MemoryFixture.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include <cstdint>
#include <cstring>

namespace {

class VehicleDeletionTest : public test::MemoryFixture {};

TEST_F(VehicleDeletionTest, FreesTheStructuresAndKeepsTheRecord) {
    Discover(102);
    sim::VehicleSetup setup;
    setup.gears = 4;
    sim::Vehicle& v = Spawn("car", setup);
    ASSERT_EQ(memory.GetTopGear(v.handle), 4);
    const std::uint8_t* structure = v.Address();
    const std::uint8_t* handling = v.handling.data();
    const std::uint8_t* wheel = v.wheels.at(0)->memory.data();
    const auto* wheelArray = v.wheelPointers.data();

    sim::World::Get().Delete(v);

    EXPECT_EQ(memory.GetTopGear(v.handle), 0);  // no address for the plug-in any more
    EXPECT_EQ(v.Get<std::uint8_t>(v.layout.topGear), 4);
    EXPECT_NE(v.Address(), structure);
    std::uint64_t linked = 0;
    std::memcpy(&linked, v.Address() + v.layout.handling, sizeof linked);
    EXPECT_EQ(linked, reinterpret_cast<std::uint64_t>(v.handling.data()));
    std::memcpy(&linked, v.Address() + v.layout.wheelsPtr, sizeof linked);
    EXPECT_EQ(linked, reinterpret_cast<std::uint64_t>(v.wheelPointers.data()));
#if defined(__SANITIZE_ADDRESS__)
    for (const void* freed : {static_cast<const void*>(structure), static_cast<const void*>(handling),
                              static_cast<const void*>(wheel), static_cast<const void*>(wheelArray)})
        EXPECT_TRUE(__asan_address_is_poisoned(freed));
#else
    (void)handling, (void)wheel, (void)wheelArray;
#endif
}

}  // namespace
