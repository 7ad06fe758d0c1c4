// The simulator's input, screen and selector commands, through kestrova-sim.
#include "support/SimRun.h"

#include <gtest/gtest.h>

namespace simtest {
namespace {

TEST(MenuCommandsTest, InputScreenAndSelectorCommandsRun) {
    TempRoot root;
    const auto result = RunInRoot(root,
                                  "selector listed=5 loaded=never index=300 size=20000 at=none\n"
                                  "screen 1280 1024 safezone=0.9\n"
                                  "key tap VK_OEM_4\nkey down A\nkey up 7\n"
                                  "focus off\nfocus on\n"
                                  "control down 21\ncontrol tap 22\ncontrol up 21\n"
                                  "cheat \"open up\"\n"
                                  "frames 3\nprint menu\ndump state.json\n");
    ASSERT_EQ(result.status, 0) << result.err;
    const auto state = ReadJson(root.Path() / "run" / "state.json");
    EXPECT_EQ(state["lastFrame"]["texts"], nlohmann::json::array());
    EXPECT_EQ(state["globals"]["selector"], nullptr) << "the plug-in never asked for it";
    EXPECT_EQ(state["unknownNatives"], nlohmann::json::array());
}

TEST(MenuCommandsTest, BadArgumentsNameTheLine) {
    struct Case {
        const char* scenario;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"key tap vk_oem_4\n", "scenario.scn:1: key down|up|tap NAME: unknown key 'vk_oem_4'"},
        {"key press A\n", "scenario.scn:1: key down|up|tap NAME"},
        {"focus maybe\n", "scenario.scn:1: focus on|off"},
        {"control tap -3\n", "scenario.scn:1: control ids are not negative"},
        {"control hold 3\n", "scenario.scn:1: control down|up|tap ID"},
        {"cheat\n", "scenario.scn:1: cheat TEXT"},
        {"screen 0 10\n", "scenario.scn:1: screen size must be positive"},
        {"selector loaded=soon\n", "scenario.scn:1: not a whole number"},
        {"print menu now\n", "scenario.scn:1: print menu takes no arguments"},
    };
    for (const Case& c : cases) {
        TempRoot root;
        const auto result = RunInRoot(root, c.scenario);
        EXPECT_EQ(result.status, 2) << c.scenario;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

}  // namespace
}  // namespace simtest
