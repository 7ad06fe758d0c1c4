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

TEST(NamesTest, ANameTheGameLearnsLaterIsShownOnceItExists) {
    // An add-on vehicle's model: unknown at first, then a label without text, then its name.
    const std::uint32_t model = sim::GameHash("kestrova_latecomer");
    EXPECT_EQ(GetVehicleDisplayName(model), "CARNOTFOUND");
    EXPECT_EQ(GetConfigVehicleName("kestrova_latecomer", 0), "kestrova_latecomer");
    sim::SetModelNames(model, "", std::nullopt);
    EXPECT_EQ(GetVehicleDisplayName(model), "");
    sim::SetModelNames(model, "LATECOMER", std::nullopt);
    EXPECT_EQ(GetVehicleDisplayName(model), "LATECOMER");
    sim::SetModelNames(model, "LATECOMER", "");
    EXPECT_EQ(GetVehicleDisplayName(model), "");
    sim::SetModelNames(model, "LATECOMER", "Latecomer");
    EXPECT_EQ(GetVehicleDisplayName(model), "Latecomer");
    EXPECT_EQ(GetConfigVehicleName("kestrova_latecomer", 0), "Latecomer");
    // A name found is kept.
    sim::SetModelNames(model, "LATECOMER", "Renamed");
    EXPECT_EQ(GetVehicleDisplayName(model), "Latecomer");
}

}  // namespace
