// File names as Windows treats them, kept alike in the simulation: new names are unique without
// regard to letter case, and only regular files are read as configurations.
#include "support/MenuScenario.h"
#include "support/SimRun.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

namespace simtest {
namespace {

std::vector<std::string> ConfigFiles(const TempRoot& root) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root.ModuleDataFolder() / "Configs"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// "My Tune" after "my tune": on Windows both names are one file, so the second save must not take
// the first one's name, or the first configuration is lost.
TEST(FileNames, SavesDifferingOnlyInLetterCaseGetTwoFiles) {
    TempRoot root;
    for (const char* name : {"\"my tune\"", "\"My Tune\""}) {
        // "Save as generic", third of the save rows.
        const auto result = RunInRoot(root, OpenIn("adder") + kOpenSave + Tap("DOWN", 2) + "keyboard " + name + "\n" +
                                                Tap("RETURN"));
        ASSERT_EQ(result.status, 0) << result.err;
    }
    EXPECT_EQ(ConfigFiles(root),
              (std::vector<std::string>{"ADDER_6_200kph_My-Tune_00.xml", "ADDER_6_200kph_my-tune.xml"}));
    EXPECT_NE(ReadFile(root.ModuleDataFolder() / "Configs" / "ADDER_6_200kph_my-tune.xml")
                  .find("<Description>my tune</Description>"),
              std::string::npos);
}

// A folder or a FIFO named like a configuration fails as a file that cannot be opened, the way a
// Windows build reports a folder; the game goes on (a FIFO would otherwise hold it for ever).
TEST(FileNames, OnlyRegularFilesAreReadAsConfigurations) {
    TempRoot root;
    fs::create_directories(root.ModuleDataFolder() / "Configs" / "x.xml");
    const fs::path fifo = root.ModuleDataFolder() / "Configs" / "y.xml";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto result = RunInRoot(root, "frames 2\n");
    ASSERT_EQ(result.status, 0) << result.err;
    std::vector<std::string> config;
    for (const auto& line : Lines(ReadFile(root.ModuleDataFolder() / "Kestrova.log"))) {
        if (line.find("[Config]") != std::string::npos || line.find("    ") != std::string::npos)
            config.push_back(line.substr(line.find("] [", 1) + 2));
    }
    std::vector<std::string> expected;
    for (const char* name : {"x.xml", "y.xml"}) {
        for (const std::string& line :
             {"[ ERROR ] [Config] " + (root.ModuleDataFolder() / "Configs" / name).string() + " parsed with errors",
              std::string("[ ERROR ]     Error: File was not found"), std::string("[ ERROR ]     Offset: 0"),
              std::string("[ ERROR ]     Suppressing further logging of this file...")})
            expected.push_back(line);
    }
    std::sort(config.begin(), config.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(config, expected);
}

}  // namespace
}  // namespace simtest
