// The player changes the configuration files while the game runs: every opening of the menu lists
// what the files hold then, whatever the change and however close to the last write it came.
#include "support/MenuScenario.h"
#include "support/SimRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace simtest {
namespace {

std::string Vehicle(const std::string& description) {
    return "<Vehicle><Description>" + description +
           "</Description><ModelName>adder</ModelName><ModelHash>3078201489</ModelHash><PlateText>autoload_model"
           "</PlateText><TopGear>1</TopGear><DriveMaxVel>50</DriveMaxVel><Gear0>-3</Gear0><Gear1>3</Gear1></Vehicle>";
}

// The scenario line that saves `description`'s record into the Configs file `name`.
std::string WriteLine(const std::string& name, const std::string& description, const std::string& option = "") {
    std::string text = Vehicle(description);
    std::string quoted;
    for (const char c : text)
        quoted += c == '"' ? std::string("\\\"") : std::string(1, c);
    return "file write game/Kestrova/Configs/" + name + " \"" + quoted + "\"" + (option.empty() ? "" : " " + option) +
           "\n";
}

// The descriptions each load list shows (`print view`), sorted: the folder's order is the file
// system's.
std::vector<std::vector<std::string>> ListedDescriptions(const std::string& out) {
    std::vector<std::vector<std::string>> lists;
    bool inList = false;
    for (const std::string& line : Lines(out)) {
        if (line.rfind("== ", 0) == 0) {
            inList = line == "== Load configurations";
            if (inList)
                lists.emplace_back();
            continue;
        }
        const auto at = line.find("ADDER - ");
        if (inList && at != std::string::npos)
            lists.back().push_back(line.substr(at + 8));
    }
    for (auto& list : lists)
        std::sort(list.begin(), list.end());
    return lists;
}

TEST(ConfigReloadTest, EachOpeningListsWhatTheFilesHoldThen) {
    TempRoot root;
    // The player's files of an earlier session.
    for (const char* name : {"b", "c", "e"})
        root.Write(std::string("game/Kestrova/Configs/") + name + ".xml", Vehicle(std::string("tune ") + name));
    root.Write("game/Kestrova/older/b.xml", Vehicle("tune B"));
    const auto hour = std::chrono::hours(1);
    for (const char* file : {"Configs/b.xml", "Configs/c.xml", "Configs/e.xml"})
        fs::last_write_time(root.ModuleDataFolder() / file, fs::file_time_type::clock::now() - hour);
    fs::last_write_time(root.ModuleDataFolder() / "older" / "b.xml", fs::file_time_type::clock::now() - 2 * hour);

    const std::string scenario =
        "vehicle car adder\nenter car\nframes 2\nwait 500ms\n" + Tap("VK_OEM_4") + Tap("DOWN", 2) +
        // Saved just before the list opens: its last write is as recent as the reload that lists it.
        WriteLine("a.xml", "tune a") + Tap("RETURN") + "print view\n" + Tap("VK_OEM_4") +
        // Within the same tick of the file system's clock, the same size.
        WriteLine("a.xml", "tune A", "time=kept") +
        // Moved over b.xml: the same size, an older time.
        "file move game/Kestrova/older/b.xml game/Kestrova/Configs/b.xml\n" +
        "file remove game/Kestrova/Configs/c.xml\n" + WriteLine("d.xml", "tune d") +
        WriteLine("e.xml", "tune e, edited by hand") + Tap("VK_OEM_4") + Tap("RETURN") + "print view\n";
    const RunResult result = RunInRoot(root, scenario);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ListedDescriptions(result.out),
              (std::vector<std::vector<std::string>>{{"tune a", "tune b", "tune c", "tune e"},
                                                     {"tune A", "tune B", "tune d", "tune e, edited by hand"}}))
        << result.out;
    EXPECT_EQ(ReadFile(root.ModuleDataFolder() / "Kestrova.log").find("[Config]"), std::string::npos);
}

}  // namespace
}  // namespace simtest
