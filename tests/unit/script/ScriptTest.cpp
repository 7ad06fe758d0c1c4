// The main loop's frame over a plug-in state: the NPC update runs only with NPC support on.
#include "support/ControllerFixture.h"
#include "script/Script.h"

#include <gtest/gtest.h>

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

}  // namespace
