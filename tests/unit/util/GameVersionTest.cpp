/*
 * Checks the lines LogGameVersion writes for each game version number and the gear slot count
 * GearSlotCountFor gives it. The fixture saves the simulated host's options in SetUp and restores
 * them in TearDown. Run configures a game version and an executable version, clears the captured
 * log, runs the detection and returns its lines. The version name functions are also called
 * directly with numbers at both ends of the int range.
 */
#include "util/GameVersion.h"

#include "SimHost.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class GameVersionTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = sim::Host::Get().Config();
    }
    void TearDown() override {
        sim::Host::Get().Configure(saved);
    }

    // Runs the detection for a version; returns the log lines.
    std::vector<std::string> Run(int version, sim::ExeVersion exeVersion = sim::FileVersion{1, 0, 3586, 0}) {
        sim::Options options = saved;
        options.gameVersion = version;
        options.exeVersion = exeVersion;
        sim::Host::Get().Configure(options);
        // Cleared before each detection so the returned lines come only from this call, since each
        // case compares them as a whole.
        log.Reset();
        LogGameVersion();
        return log.Lines();
    }

    [[nodiscard]] static std::string ExeLine() {
        // Built from the host's own path, so the expected line follows whatever executable the
        // simulated host reports.
        return "[ INFO  ] [Game] Executable: " + sim::Host::Get().ExecutablePath().string();
    }

    sim::Options saved;
    test::LogCapture log;
};

TEST_F(GameVersionTest, LinesWarningsAndSlotCountPerVersion) {
    const std::string outdated = "[WARNING] [Game] Outdated game version, please update your game.";
    const std::string unrecognized = "[WARNING] [Game] Unrecognized version, newer than last supported version";
    const std::string crashes = "[WARNING]        Instabilities or crashes may be experienced";
    struct Case {
        int version;
        const char* name;
        std::vector<std::string> warnings;
        int slots;
    };
    // Versions below 46 (0, 45 and -1 here) get the outdated warning and 8 slots, the others 11.
    // From 1001 a number names an Enhanced version with 1000 subtracted, so 1013 shows as Unknown
    // 13, while 1000 still names a Legacy one. Numbers past the last known version of either kind,
    // and -1, add the two unrecognized warnings.
    const Case cases[] = {
        {0, "Legacy - v1.0.335.2.STEAM", {outdated}, 8},
        {45, "Legacy - v1.0.1493.1.NOSTEAM", {outdated}, 8},
        {46, "Legacy - v1.0.1604.0.STEAM", {}, 11},
        {85, "Legacy - v1.0.3095.0", {}, 11},
        {102, "Legacy - v1.0.3889.0", {}, 11},
        {103, "Legacy - Unknown 103 (Names: 103)", {unrecognized, crashes}, 11},
        {1000, "Legacy - Unknown 1000 (Names: 103)", {unrecognized, crashes}, 11},  // a Legacy number
        {1001, "Enhanced - v1.0.811.8", {}, 11},
        {1012, "Enhanced - v1.0.1158.13", {}, 11},
        {1013, "Enhanced - Unknown 13 (Names: 13)", {unrecognized, crashes}, 11},
        {-1, "Legacy - Unknown -1 (Names: 103)", {outdated, unrecognized, crashes}, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        // The three info lines come first in every case, with the file version from Run's default,
        // and the warnings follow in order.
        std::vector<std::string> expected = {
            std::string("[ INFO  ] [Game] Version: ") + c.name + " (" + std::to_string(c.version) + ")",
            ExeLine(),
            "[ INFO  ] [Game] File version: 1.0.3586.0",
        };
        expected.insert(expected.end(), c.warnings.begin(), c.warnings.end());
        EXPECT_EQ(Run(c.version), expected);
        EXPECT_EQ(GearSlotCountFor(c.version), c.slots);
    }
}

TEST_F(GameVersionTest, ExecutableWithoutVersionInformation) {
    const std::vector<std::string> expected = {
        "[ INFO  ] [Game] Version: Legacy - v1.0.3889.0 (102)",
        ExeLine(),
        "[ ERROR ] File version detection failed",
        "[ INFO  ] [Game] File version: 0.0.0.0",
    };
    // Without version information the detection logs an error, then reports the file version as
    // 0.0.0.0.
    EXPECT_EQ(Run(102, sim::NoVersionInformation{}), expected);
}

// Any int is accepted: 1000 is Invalid for the Enhanced kind, and numbers outside the known range,
// down to INT32_MIN and up to INT32_MAX, give an Unknown name.
TEST(GameVersionNamesTest, AnyNumberIsSafe) {
    EXPECT_EQ(GetEnhancedVersionName(1000), "Enhanced - Invalid");
    EXPECT_EQ(GetEnhancedVersionName(999), "Enhanced - Unknown -1 (Names: 13)");
    EXPECT_EQ(GetEnhancedVersionName(INT32_MIN), "Enhanced - Unknown -2147484648 (Names: 13)");
    EXPECT_EQ(GetLegacyVersionName(INT32_MAX), "Legacy - Unknown 2147483647 (Names: 103)");
}

}  // namespace
