// The NPC controllers: which vehicles of the traffic get one, which are ticked and which lose theirs.
#include "support/ControllerFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

class NpcScriptsTest : public test::ControllerFixture {};

TEST_F(NpcScriptsTest, NpcInstancesFollowTheTraffic) {
    auto& mine = SpawnModel("mine", "adder", "P 1");
    auto& other = SpawnModel("other", "adder", "P 2");
    auto& parked = SpawnModel("parked", "adder", "P 3");
    parked.engineOn = false;
    auto& wreck = SpawnModel("wreck", "adder", "P 4");
    wreck.dead = true;

    // The player's own car never gets an instance, also in the frame the player takes it.
    Enter(mine);
    state.player->Tick();
    UpdateNPC();
    ASSERT_EQ(state.npcScripts.size(), 1u);
    EXPECT_EQ(state.npcScripts[0]->vehicle, other.handle);

    // A vehicle listed twice gets one instance.
    auto& host = sim::Host::Get();
    const auto worldList = host.allVehicles;
    host.allVehicles = [&](int* handles, int) {
        handles[0] = other.handle;
        handles[1] = other.handle;
        return 2;
    };
    UpdateNPC();
    EXPECT_EQ(state.npcScripts.size(), 1u);

    // An instance of a vehicle no longer listed is still ticked: it re-applies its configuration.
    host.allVehicles = [](int*, int) { return 0; };
    other.Set<float>(other.layout.ratios + 4, 9.0f);
    AdvanceMs(1500);
    UpdateNPC();
    ASSERT_EQ(state.npcScripts.size(), 1u);
    EXPECT_NE(other.Get<float>(other.layout.ratios + 4), 9.0f);
    host.allVehicles = worldList;

    // An engine that stops keeps its instance; dead and deleted vehicles lose theirs.
    other.engineOn = false;
    UpdateNPC();
    EXPECT_EQ(state.npcScripts.size(), 1u);
    other.dead = true;
    UpdateNPC();
    EXPECT_TRUE(state.npcScripts.empty());
    other.dead = false;
    other.engineOn = true;
    UpdateNPC();
    ASSERT_EQ(state.npcScripts.size(), 1u);
    other.exists = false;
    UpdateNPC();
    EXPECT_TRUE(state.npcScripts.empty());

    // The player taking over a car with an instance removes it in the same frame.
    parked.engineOn = true;
    UpdateNPC();
    ASSERT_EQ(state.npcScripts.size(), 1u);
    Enter(parked);
    state.player->Tick();
    UpdateNPC();
    ASSERT_EQ(state.npcScripts.size(), 1u);
    EXPECT_EQ(state.npcScripts[0]->vehicle, mine.handle) << "the car the player left is traffic now";
}

// Only the player's car is logged when it takes a record; traffic takes its records silently.
TEST_F(NpcScriptsTest, TrafficTakesItsRecordWithoutALogLine) {
    state.library.configs = {Record("model", "adder", "autoload_model")};
    test::LogCapture log;
    auto& other = SpawnModel("other", "adder", "P 2");
    UpdateNPC();
    ASSERT_EQ(state.npcScripts.size(), 1u);
    EXPECT_EQ(other.Get<std::uint8_t>(other.layout.topGear), 4);
    EXPECT_EQ(log.Matching("[Gearbox]"), std::vector<std::string>{});
}

}  // namespace
