// Gear names, and vehicle and configuration names against the simulated host.
#include "model/GameHash.h"
#include "model/ModelNames.h"
#include "model/Notifications.h"
#include "model/OnscreenKeyboard.h"
#include "SimHost.h"
#include "host/ScriptHook.h"
#include "ui/Names.h"

#include <gtest/gtest.h>

namespace {

TEST(NamesTest, GearNames) {
    const std::vector<std::pair<std::uint8_t, const char*>> cases = {
        {0, "Reverse"}, {1, "1st"}, {2, "2nd"}, {3, "3rd"}, {4, "4th"}, {10, "10th"}, {11, "11th"}, {21, "21th"}};
    for (const auto& [index, name] : cases)
        EXPECT_EQ(GearName(index), name);
}


TEST(NamesTest, VehicleAndConfigurationNames) {
    const std::uint32_t adder = sim::GameHash("adder");
    const std::uint32_t blista = sim::GameHash("blista");
    sim::SetModelNames(adder, "ADDER", "Adder");
    sim::SetModelNames(blista, "BLISTA", std::nullopt);
    EXPECT_EQ(GetVehicleDisplayName(adder), "Adder");
    EXPECT_EQ(GetVehicleDisplayName(blista), "BLISTA") << "a label without text is shown as the label";
    EXPECT_EQ(GetVehicleDisplayName(12345u), "CARNOTFOUND");

    struct Case {
        const char* modelName;
        std::uint32_t modelHash;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {"ADDER", 0, "Adder"},          // found through the hash of the name
        {"Mystery", adder, "Mystery"},  // a name the game does not know is shown as written
        {"", adder, "Adder"},
        {"", 12345u, "Unknown"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetConfigVehicleName(c.modelName, c.modelHash), c.shown) << c.modelName;
}

// Total native calls made so far.
std::uint64_t NativeCallCount() {
    std::uint64_t total = 0;
    for (const auto& [hash, count] : sim::Host::Get().NativeCalls())
        total += count;
    return total;
}

TEST(NamesTest, ANameTheGameLearnsLaterIsShownWithinASecond) {
    // An add-on vehicle's model: unknown at first, then a label without text, then its name. Each
    // step is seen once a second has passed.
    auto& host = sim::Host::Get();
    const std::uint32_t model = sim::GameHash("kestrova_latecomer");
    EXPECT_EQ(GetVehicleDisplayName(model), "CARNOTFOUND");
    EXPECT_EQ(GetConfigVehicleName("kestrova_latecomer", 0), "kestrova_latecomer");
    sim::SetModelNames(model, "", std::nullopt);
    host.AdvanceTime(1000);
    EXPECT_EQ(GetVehicleDisplayName(model), "");
    sim::SetModelNames(model, "LATECOMER", std::nullopt);
    host.AdvanceTime(1000);
    EXPECT_EQ(GetVehicleDisplayName(model), "LATECOMER");
    sim::SetModelNames(model, "LATECOMER", "");
    host.AdvanceTime(1000);
    EXPECT_EQ(GetVehicleDisplayName(model), "");
    sim::SetModelNames(model, "LATECOMER", "Latecomer");
    host.AdvanceTime(1000);
    EXPECT_EQ(GetVehicleDisplayName(model), "Latecomer");
    EXPECT_EQ(GetConfigVehicleName("kestrova_latecomer", 0), "Latecomer");
    // A name found is kept.
    sim::SetModelNames(model, "LATECOMER", "Renamed");
    host.AdvanceTime(1000);
    EXPECT_EQ(GetVehicleDisplayName(model), "Latecomer");
}

TEST(NamesTest, AnUnknownModelIsNotAskedForAgainEveryFrame) {
    // A search filters every record every frame: within the wait, an unknown model costs no call
    // and shows what it showed.
    auto& host = sim::Host::Get();
    const std::uint32_t model = sim::GameHash("kestrova_not_yet_streamed");
    EXPECT_EQ(GetVehicleDisplayName(model), "CARNOTFOUND");
    const std::uint64_t before = NativeCallCount();
    for (int frame = 0; frame < 10; ++frame) {
        host.AdvanceTime(1000.0 / 60.0);
        EXPECT_EQ(GetVehicleDisplayName(model), "CARNOTFOUND");
    }
    EXPECT_EQ(NativeCallCount(), before);
    sim::SetModelNames(model, "NOTYET", "Not Yet");
    host.AdvanceTime(1000);
    EXPECT_EQ(GetVehicleDisplayName(model), "Not Yet");
}

}  // namespace
