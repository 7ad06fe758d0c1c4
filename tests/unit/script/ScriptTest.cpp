// The main loop's frame over a plug-in state: the NPC update runs only with NPC support on. The
// start-up's searches of the game's image run on the script's thread and start no thread.
#include "support/ControllerFixture.h"
#include "support/LogCapture.h"
#include "menu/Menu.h"
#include "script/Script.h"
#include "SimHost.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

class ScriptTest : public test::ControllerFixture {};

TEST_F(ScriptTest, FrameRunsTheNpcUpdateOnlyWithEnableNpc) {
    // Switched off, existing instances are neither ticked nor removed, and no new one is made.
    auto& other = SpawnModel("other", "adder", "P 2");
    state.settings = std::make_shared<CScriptSettings>("");
    state.settings->EnableNPC = true;
    ScriptFrame(state);
    ASSERT_EQ(state.npcScripts.size(), 1u);
    SpawnModel("late", "adder", "P 3");
    other.Set<float>(other.layout.ratios + 4, 9.0f);
    other.dead = true;
    state.settings->EnableNPC = false;
    AdvanceMs(1500);
    ScriptFrame(state);
    EXPECT_EQ(state.npcScripts.size(), 1u) << "kept: the dead car's instance is not removed, none is added";
    EXPECT_EQ(other.Get<float>(other.layout.ratios + 4), 9.0f) << "not ticked";
    state.settings.reset();
}

// The game's image is some 60 to 100 MiB: over one of that size (where a search could cut the image
// into parts for threads of their own) the offset discovery and the selector search, the two passes
// over the image at start-up, leave the process with no thread started.
TEST(StartupThreadsTest, SearchesOfAGameSizedImageStartNoThread) {
    std::uint64_t before = sim::ThreadsStarted();
    std::thread([] {}).join();
    ASSERT_EQ(sim::ThreadsStarted(), before + 1) << "every thread the process starts is counted";

    std::vector<std::uint8_t> image(64u << 20, 0xCC);
    auto& host = sim::Host::Get();
    host.imageBase = reinterpret_cast<std::uintptr_t>(image.data());
    host.imageSize = image.size();
    test::LogCapture log;
    before = sim::ThreadsStarted();
    CVehicleMemory memory;
    memory.InitVehicleOffsets();
    Varnel::Menu menu;
    menu.FindSelectorGlobal();
    EXPECT_EQ(sim::ThreadsStarted(), before);
    EXPECT_EQ(menu.selectorGlobal, 0) << "nothing to find in this image";
}

}  // namespace
