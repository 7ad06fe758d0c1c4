// Configurations are read at start-up: damaged files are reported, a file without a model hash
// is repaired on disk, duplicate base models are skipped.
#include "support/SimRun.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace simtest {
namespace {

// The simulator starts over a config lacking ModelHash, one cut short, and a base file naming one
// model twice; two frames are enough for start-up to read them all.
TEST(ConfigStartupTest, StartUpLoadsRepairsAndReportsConfigurations) {
    TempRoot root;
    const std::string gears = "<TopGear>1</TopGear><DriveMaxVel>50</DriveMaxVel><Gear0>-3</Gear0><Gear1>3</Gear1>";
    root.Write("game/Kestrova/Configs/tune.xml", "<Vehicle><Description>d</Description><ModelName>adder</ModelName>"
                                                 "<PlateText>SIM 001</PlateText>" + gears + "</Vehicle>");
    // The text ends before Vehicle's end tag, which the log reports as a tag mismatch at offset 8,
    // the length of "<Vehicle>".
    root.Write("game/Kestrova/Configs/broken.xml", "<Vehicle>");
    // "Adder" and "ADDER" differ only in case, yet the second is skipped as a duplicate, so base
    // model names are compared without regard to case.
    root.Write("game/Kestrova/KestrovaBase.xml",
               "<KestrovaBase><Vehicle><Description>a</Description><ModelName>Adder</ModelName>" + gears +
                   "</Vehicle><Vehicle><Description>b</Description><ModelName>ADDER</ModelName>" + gears +
                   "</Vehicle></KestrovaBase>");
    const auto result = RunInRoot(root, "frames 2\n");
    ASSERT_EQ(result.status, 0) << result.err;

    const auto data = root.ModuleDataFolder();
    std::vector<std::string> config;
    for (const auto& line : Lines(ReadFile(data / "Kestrova.log"))) {
        // The search starts past the first character so that `at` falls after the time stamp;
        // substr(at + 2) keeps the line from its level bracket on.
        const auto at = line.find("] [", 1);
        // Kept are the Config lines and the four-space-indented detail lines logged under a
        // damaged file.
        if (line.find("[Config]") != std::string::npos || line.find("    ") != std::string::npos)
            config.push_back(line.substr(at + 2));
    }
    const std::string configs = (data / "Configs").string();
    // The folder's enumeration order is the file system's.
    std::sort(config.begin(), config.end());
    std::vector<std::string> expected{
                          "[ ERROR ] [Config] " + configs + "/broken.xml parsed with errors",
                          "[ ERROR ]     Error: Start-end tags mismatch",
                          "[ ERROR ]     Offset: 8",
                          "[ ERROR ]     Suppressing further logging of this file...",
                          "[WARNING] [Config] " + configs + "/tune.xml Missing node [ModelHash]",
                          "[ ERROR ] [Config] " + (data / "KestrovaBase.xml").string() +
                              ": Duplicate base ModelName [ADDER] - skipping",
                      };
    // Sorted like the log lines, so only the set of lines is compared.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(config, expected);
    // The repair puts ModelHash first inside Vehicle and leaves the rest of the text untouched.
    EXPECT_EQ(ReadFile(data / "Configs" / "tune.xml"),
              "<Vehicle><ModelHash>3078201489</ModelHash><Description>d</Description><ModelName>adder</ModelName>"
              "<PlateText>SIM 001</PlateText>" + gears + "</Vehicle>");
}

}  // namespace
}  // namespace simtest
