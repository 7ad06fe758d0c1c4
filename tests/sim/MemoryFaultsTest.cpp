// The game's vehicle memory failing the plug-in while it runs: an entity address that turns null
// between frames and comes back, and vehicles deleted in the middle of a frame, while the NPC
// instances hold them. Every run must end normally with no sanitizer report (a deleted vehicle's
// structures are freed, so a use after the deletion is one).
#include "support/SimRun.h"

#include "model/GameHash.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace simtest {
namespace {

class MemoryFaultsTest : public testing::Test {
protected:
    TempRoot root;

    void SetUp() override { root.Write("game/Kestrova/settings_general.ini", "[OPTIONS]\nEnableNPC = true\n"); }

    // Runs the scenario with a state dump at its end; the run must end normally.
    nlohmann::json Run(const std::string& scenario) {
        const auto result = RunInRoot(root, scenario, {"--dump", "state.json"});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        EXPECT_NE(Log().find("[Script] Started"), std::string::npos) << Log();
        return ReadJson(root.Path() / "run" / "state.json");
    }

    [[nodiscard]] std::string Log() const { return ReadFile(root.ModuleDataFolder() / "Kestrova.log"); }
};

// While the address is null the plug-in cannot write: what the game changes stays. Once it is
// back, the plug-in puts its own values back.
TEST_F(MemoryFaultsTest, AddressTurnsNullBetweenFramesAndBack) {
    const auto state = Run(
        "vehicle car adder gears=5\nvehicle npc adder gears=5\nenter car\nframes 30\ndump before.json\n"
        "address car null\naddress npc null\n"
        "poke car ratio.2 9.5\npoke car topgear 3\npoke npc ratio.2 9.5\npoke npc topgear 3\n"
        "wait 3s\ndump null.json\n"
        "address car real\naddress npc real\nwait 2s\n");
    const auto before = ReadJson(root.Path() / "run" / "before.json");
    const auto whileNull = ReadJson(root.Path() / "run" / "null.json");
    for (const char* id : {"car", "npc"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(whileNull["vehicles"][id]["ratios"][2], 9.5);
        EXPECT_EQ(whileNull["vehicles"][id]["topGear"], 3);
        EXPECT_EQ(state["vehicles"][id]["ratios"], before["vehicles"][id]["ratios"]);
        EXPECT_EQ(state["vehicles"][id]["topGear"], 5);
    }
}

// A car first taken while its address is null reads as all zeros; once the address is back the
// plug-in reads the car's own gearbox instead of writing those zeros over it, and makes the writes
// it could not make before: the initial drive velocity follows the drive velocity.
TEST_F(MemoryFaultsTest, CarTakenWhileItsAddressIsNullKeepsItsOwnGearbox) {
    const auto state = Run(
        "vehicle car adder gears=5\nvehicle npc adder gears=5\npoke car initmaxvel 40\npoke npc initmaxvel 40\n"
        "dump before.json\naddress car null\naddress npc null\nenter car\nframes 30\n"
        "address car real\naddress npc real\nwait 3s\n");
    const auto before = ReadJson(root.Path() / "run" / "before.json");
    for (const char* id : {"car", "npc"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(state["vehicles"][id]["topGear"], 5);
        EXPECT_EQ(state["vehicles"][id]["ratios"], before["vehicles"][id]["ratios"]);
        EXPECT_EQ(state["vehicles"][id]["driveMaxVel"], before["vehicles"][id]["driveMaxVel"]);
        EXPECT_NEAR(state["vehicles"][id]["initialDriveMaxVel"].get<double>(), 50.0 / 1.2, 1e-5);
    }
}

struct DeletionCase {
    const char* name;
    const char* target;  // the vehicle deleted
    const char* when;    // the options of `delete ID` that arm the deletion
};

void PrintTo(const DeletionCase& c, std::ostream* os) { *os << c.name; }

class MidFrameDeletionsTest : public MemoryFaultsTest, public testing::WithParamInterface<DeletionCase> {};

// 200 cars in traffic, all with a CVT configuration (so every NPC frame steps the CVT), the player
// in v0; `fresh` appears in the frame the deletion is armed for. The deletion must strike inside
// that frame or the next (the target no longer exists at the end).
TEST_P(MidFrameDeletionsTest, PluginGoesOn) {
    root.Write("game/Kestrova/Configs/adder-cvt.xml",
               fmt::format("<Vehicle><Description>cvt</Description><ModelName>ADDER</ModelName>"
                           "<ModelHash>{}</ModelHash><PlateText>autoload_model</PlateText><TopGear>1</TopGear>"
                           "<DriveMaxVel>50</DriveMaxVel><Gear0>-3.33</Gear0><Gear1>3.33</Gear1>"
                           "<CVT.Enable>true</CVT.Enable></Vehicle>",
                           sim::GameHash("adder")));
    std::string scenario;
    for (int i = 0; i < 200; ++i)
        scenario += fmt::format("vehicle v{} adder\n", i);
    scenario += "enter v0\ndrive v0 throttle=1\nframes 3\nvehicle fresh adder\n";
    scenario += fmt::format("delete {} {}\nframes 2\n", GetParam().target, GetParam().when);
    const auto state = Run(scenario);
    EXPECT_EQ(state["vehicles"][GetParam().target]["exists"], false);
}

// Natives by hash: dead 0x5f9532f3b5cc2551, engine running 0xae31e7df9b5b132e (asked only of a
// vehicle without an instance yet), exists
// 0x7239b21a38f536ba, model 0x9f47b058362c84b5, plate 0x7ce1ccb9b293020e, frame time
// 0x15c40837039ffaf7 (asked once per CVT step: the player's car first, then the instances in order).
INSTANTIATE_TEST_SUITE_P(
    Sim, MidFrameDeletionsTest,
    testing::Values(DeletionCase{"AtItsDeadTestWhileListed", "v50", "native=0x5f9532f3b5cc2551"},
                    DeletionCase{"AtItsEngineTestWhileListed", "fresh", "native=0xae31e7df9b5b132e"},
                    DeletionCase{"AtItsExistenceTestBeforeItsTick", "v50", "native=0x7239b21a38f536ba"},
                    DeletionCase{"AtItsExistenceTestInsideItsTick", "v50", "native=0x7239b21a38f536ba at=2"},
                    DeletionCase{"AtItsCvtStep", "v50", "native=0x15c40837039ffaf7 at=51"},
                    DeletionCase{"AtTheModelReadOfItsNewInstance", "fresh", "native=0x9f47b058362c84b5"},
                    DeletionCase{"AtThePlateReadOfItsNewInstance", "fresh", "native=0x7ce1ccb9b293020e"},
                    DeletionCase{"ThePlayersCarAtTheThirdCallOfTheFrame", "v0", "at=3"},
                    DeletionCase{"AtTheFirstCallOfTheFrame", "v120", "at=1"},
                    DeletionCase{"DeepInsideTheNpcUpdate", "v120", "at=500"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace simtest
