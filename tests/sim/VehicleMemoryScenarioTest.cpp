// Whole runs: the offsets the plug-in logs at start-up, and the vehicle commands and state.
#include "support/SimRun.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace simtest {
namespace {

// Log messages (after the time stamp) that contain `part`.
std::vector<std::string> LogMessages(const TempRoot& root, const std::string& part) {
    std::vector<std::string> messages;
    for (const auto& line : Lines(ReadFile(root.ModuleDataFolder() / "Kestrova.log"))) {
        // Only lines holding a "] " are kept, and the message starts after the first one, which
        // closes the time stamp, so each keeps its level label, e.g. "[WARNING] RPM Offset: 0x0".
        const auto stamp = line.find("] ");
        if (stamp != std::string::npos && line.find(part) != std::string::npos)
            messages.push_back(line.substr(stamp + 2));
    }
    return messages;
}

TEST(VehicleMemoryScenarioTest, MissingGearPatternIsLoggedWithItsDependentOffsets) {
    TempRoot root;
    const auto result = RunInRoot(root, "absent gear\nframes 1\n", {"--game-version", "1012"});
    ASSERT_EQ(result.status, 0) << result.err;
    // The whole list is compared in order, so an extra log line containing "Offset", a missing one
    // or a reordering all fail; each offset found from the gear pattern is logged as 0x0 at
    // WARNING.
    const std::vector<std::string> expected = {
        "[WARNING] Next Gear Offset: 0x0",
        "[WARNING] Current Gear Offset: 0x0",
        "[WARNING] Top Gear Offset: 0x0",
        "[WARNING] Gear Ratios Offset: 0x0",
        "[WARNING] Drive Force Offset: 0x0",
        "[WARNING] Initial Drive Max Flat Velocity Offset: 0x0",
        "[WARNING] Drive Max Flat Velocity Offset: 0x0",
        "[WARNING] RPM Offset: 0x0",
    };
    EXPECT_EQ(LogMessages(root, "Offset"), expected);
    // The version line has no "Offset" in it, so it does not disturb the list above; it is checked
    // on its own with its INFO label.
    EXPECT_EQ(LogMessages(root, "[Game] Version"),
              std::vector<std::string>{"[ INFO  ] [Game] Version: Enhanced - v1.0.1158.13 (1012)"});
}

TEST(VehicleMemoryScenarioTest, EveryVersionFindsAllOffsets) {
    for (const char* version : {"0", "84", "100", "1000", "1005", "1012"}) {
        SCOPED_TRACE(version);
        TempRoot root;
        const auto result = RunInRoot(root, "frames 1\n", {"--game-version", version});
        ASSERT_EQ(result.status, 0) << result.err;
        // With every pattern found, nothing containing "Offset" or "[Memory]" is logged at all, so
        // a single such line in any of the six versions fails.
        EXPECT_TRUE(LogMessages(root, "Offset").empty());
        EXPECT_TRUE(LogMessages(root, "[Memory]").empty());
    }
}

TEST(VehicleMemoryScenarioTest, VehicleCommandsAndState) {
    TempRoot root;
    // The pokes come after "frames 1", so they change the spawned vehicle's memory rather than its
    // setup.
    const auto result = RunInRoot(root,
                                  "vehicle car sentinel plate=\"KST 42\" ratios=-3,3,2,1.5,1 maxvel=44 wheels=2\n"
                                  "vehicle van speedo\n"
                                  "frames 1\n"
                                  "poke car topgear 3\n"
                                  "poke car ratio.4 0.8\n"
                                  "poke car maxvel 40\n"
                                  "poke car gear 2\n"
                                  "print vehicle car\n"
                                  "dump state.json\n",
                                  {"--game-version", "85"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("topGear=3 currentGear=2"), std::string::npos) << result.out;
    // ratio.4 replaces the fifth given ratio, 1, with 0.8; the six slots past the five given
    // ratios print as 0.
    EXPECT_NE(result.out.find("ratios=-3,3,2,1.5,0.8,0,0,0,0,0,0"), std::string::npos) << result.out;

    const auto state = ReadJson(root.Path() / "run" / "state.json");
    const auto& car = state.at("vehicles").at("car");
    EXPECT_EQ(car.at("model"), "sentinel");
    EXPECT_EQ(car.at("modelHash"), 0x50732C82u);
    EXPECT_EQ(car.at("plate"), "KST 42");
    EXPECT_EQ(car.at("exists"), true);
    EXPECT_EQ(car.at("topGear"), 3);
    EXPECT_EQ(car.at("ratios").size(), 11u);  // every slot of the array
    // The poked 40 replaces the drive velocity that maxvel=44 set, while the initial one keeps 44
    // / 1.2, about 36.67.
    EXPECT_EQ(car.at("driveMaxVel"), 40.0);
    // As the game spawns it: the drive velocity is the handling's initial one times 1.2.
    EXPECT_NEAR(car.at("initialDriveMaxVel").get<double>(), 44.0 / 1.2, 1e-5);
    EXPECT_EQ(car.at("currentGear"), 2);
    EXPECT_EQ(car.at("wheelSpeeds"), nlohmann::json::array({0.0, 0.0}));
    const auto& van = state.at("vehicles").at("van");
    // The van was given no plate or gears, so these are the values the simulator spawns it with.
    EXPECT_EQ(van.at("plate"), "SIM 001");
    EXPECT_EQ(van.at("topGear"), 6);
    EXPECT_EQ(van.at("ratios").size(), 11u);
}

TEST(VehicleMemoryScenarioTest, BadVehicleLinesAreScenarioErrors) {
    for (const char* line : {"poke nothing topgear 3\n", "vehicle car sentinel gears=11\n", "absent nothing\n",
                             "vehicle car sentinel colour=red\n", "vehicle car sentinel plate=ABCDEFGHI\n",
                             "vehicle car sentinel ambient=maybe\n"}) {
        SCOPED_TRACE(line);
        TempRoot root;
        // Each bad line runs alone in a fresh root and must end with status 2, not 0 or another
        // failure code.
        EXPECT_EQ(RunInRoot(root, line, {"--game-version", "85"}).status, 2);
    }
}

}  // namespace
}  // namespace simtest
