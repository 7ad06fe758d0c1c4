// The simulator's input, screen and selector commands, through kestrova-sim.
#include "support/SimRun.h"

#include <gtest/gtest.h>

namespace simtest {
namespace {

// Every command here gets arguments it accepts, and the checks after three frames expect no drawn
// text, no selector global read by the plug-in and no native call the simulator does not know.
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
    // ASSERT stops the test on a failed run, printing its stderr, before the dump is read.
    ASSERT_EQ(result.status, 0) << result.err;
    // The scenario's `dump state.json` lands in ROOT/run.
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
    // Each bad line makes the run end with status 2 and an error on stderr that names the scenario
    // file and the line.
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
        {"language 13\n", "scenario.scn:1: usage: language N"},
        {"print natives last\n", "scenario.scn:1: usage: print natives [each|calls]"},
    };
    for (const Case& c : cases) {
        TempRoot root;
        const auto result = RunInRoot(root, c.scenario);
        EXPECT_EQ(result.status, 2) << c.scenario;
        // Containment, not equality: "key down|up|tap NAME" also matches inside the longer
        // unknown-key message.
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

// The last frame's native calls with their arguments as pushed; the interface language is 0 to 12.
TEST(MenuCommandsTest, PrintNativesCallsListsTheLastFrameWithItsArguments) {
    TempRoot root;
    const auto result = RunInRoot(root,
                                  "vehicle car sentinel\nenter car seat=passenger\nframes 3\n"
                                  "echo == calls\nprint natives calls\nprint vehicle car\n",
                                  {"--language", "2"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string out = result.out;
    // The player's vehicle handle (0x1001): the seat asked about is the driver's (-1, 32 bits).
    EXPECT_NE(out.find("call 0x22ac59a870e6a669 0x1001 0xffffffff 0x0\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("call 0xbb40dd2270b65366"), std::string::npos) << "the free seat is not asked about";
    // `print vehicle car` prints the car's state on an indented line; this run expects
    // ambient=true, no occupants and steering 0.
    EXPECT_NE(out.find("  ambient=true occupants=none steering=0\n"), std::string::npos) << out;

    TempRoot bad;
    // Language 13 is outside the range and ends the run with status 1, not the 2 that a bad
    // scenario line gives.
    EXPECT_EQ(RunInRoot(bad, "frames 1\n", {"--language", "13"}).status, 1);
}

}  // namespace
}  // namespace simtest
