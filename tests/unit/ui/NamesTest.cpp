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

// Each test learns names into a names object of its own, as the plug-in's state owns one.
class NamesTest : public ::testing::Test {
protected:
    CVehicleNames names;
};

TEST_F(NamesTest, GearNames) {
    const std::vector<std::pair<std::uint8_t, const char*>> cases = {
        {0, "Reverse"}, {1, "1st"}, {2, "2nd"}, {3, "3rd"}, {4, "4th"}, {10, "10th"}, {11, "11th"}, {21, "21th"}};
    for (const auto& [index, name] : cases)
        EXPECT_EQ(GearName(index), name);
}


TEST_F(NamesTest, VehicleAndConfigurationNames) {
    const std::uint32_t adder = sim::GameHash("adder");
    const std::uint32_t blista = sim::GameHash("blista");
    sim::SetModelNames(adder, "ADDER", "Adder");
    sim::SetModelNames(blista, "BLISTA", std::nullopt);
    EXPECT_EQ(names.GetVehicleDisplayName(adder), "Adder");
    EXPECT_EQ(names.GetVehicleDisplayName(blista), "BLISTA") << "a label without text is shown as the label";
    EXPECT_EQ(names.GetVehicleDisplayName(12345u), "CARNOTFOUND");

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
        EXPECT_EQ(names.GetConfigVehicleName(c.modelName, c.modelHash), c.shown) << c.modelName;
}

TEST_F(NamesTest, ANameTheGameLearnsLaterIsShownOnceItExists) {
    // An add-on vehicle's model: unknown at first, then a label without text, then its name.
    const std::string modelName = "kestrova_latecomer";
    const std::uint32_t model = sim::GameHash(modelName);
    const std::string label = "LATECOMER";
    EXPECT_EQ(names.GetVehicleDisplayName(model), "CARNOTFOUND");
    EXPECT_EQ(names.GetConfigVehicleName(modelName, 0), modelName);
    sim::SetModelNames(model, "", std::nullopt);
    EXPECT_EQ(names.GetVehicleDisplayName(model), "");
    sim::SetModelNames(model, label, std::nullopt);
    EXPECT_EQ(names.GetVehicleDisplayName(model), label);
    sim::SetModelNames(model, label, "");
    EXPECT_EQ(names.GetVehicleDisplayName(model), "");
    sim::SetModelNames(model, label, "Latecomer");
    EXPECT_EQ(names.GetVehicleDisplayName(model), "Latecomer");
    EXPECT_EQ(names.GetConfigVehicleName(modelName, 0), "Latecomer");
    // A name found is kept.
    sim::SetModelNames(model, label, "Renamed");
    EXPECT_EQ(names.GetVehicleDisplayName(model), "Latecomer");
}

// Total native calls made so far.
std::uint64_t NativeCallCount() {
    std::uint64_t total = 0;
    for (const auto& [hash, count] : sim::Host::Get().NativeCalls())
        total += count;
    return total;
}

TEST_F(NamesTest, ASearchAsksAgainForAnUnknownModelOnlyAfterAWhile) {
    // A search filters every record every frame: while the wait lasts an unknown model costs no
    // call and shows what it showed; a name the game learns shows within a second. A row on
    // screen still asks at once.
    const std::string unknownName = "kestrova_not_yet_streamed";
    auto& host = sim::Host::Get();
    const std::uint32_t model = sim::GameHash(unknownName);
    EXPECT_EQ(names.GetConfigVehicleName(unknownName, 0, UnknownName::Wait), unknownName);
    const std::uint64_t before = NativeCallCount();
    for (int frame = 0; frame < 10; ++frame) {
        host.AdvanceTime(1000.0 / 60.0);
        EXPECT_EQ(names.GetVehicleDisplayName(model, UnknownName::Wait), "CARNOTFOUND");
        EXPECT_EQ(names.GetConfigVehicleName(unknownName, 0, UnknownName::Wait), unknownName);
    }
    EXPECT_EQ(NativeCallCount(), before);
    sim::SetModelNames(model, "NOTYET", "Not Yet");
    EXPECT_EQ(names.GetVehicleDisplayName(model, UnknownName::Wait), "CARNOTFOUND") << "the wait still lasts";
    EXPECT_EQ(names.GetVehicleDisplayName(model), "Not Yet") << "a row on screen asks at once";
    const std::uint32_t other = sim::GameHash("kestrova_streamed_later");
    EXPECT_EQ(names.GetVehicleDisplayName(other, UnknownName::Wait), "CARNOTFOUND");
    sim::SetModelNames(other, "LATER", "Later");
    host.AdvanceTime(1000);
    EXPECT_EQ(names.GetVehicleDisplayName(other, UnknownName::Wait), "Later");
}

}  // namespace
