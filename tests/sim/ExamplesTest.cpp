// Every bundled example scenario runs to its end on a fresh root and calls no native the simulated
// host does not know; the story of the demo happens through the menus as it tells.
#include "support/SimRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace simtest {
namespace {

const fs::path kExamples = fs::path(KESTROVA_SOURCE_DIR) / "examples";

// The transcript of one numbered chapter of the story ("== 7. ..." up to "== 8. ...").
std::string Chapter(const std::string& out, int number) {
    const auto begin = out.find("== " + std::to_string(number) + ". ");
    if (begin == std::string::npos)
        return "";
    const auto end = out.find("== " + std::to_string(number + 1) + ". ", begin);
    return out.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// The `ratios=` values of the `print vehicle ID` blocks in `text`, in order.
std::vector<std::vector<double>> PrintedRatios(const std::string& text, const std::string& id) {
    std::vector<std::vector<double>> all;
    bool inBlock = false;
    for (const std::string& line : Lines(text)) {
        if (line.rfind("vehicle ", 0) == 0)
            inBlock = line.rfind("vehicle " + id + " ", 0) == 0;
        const auto at = line.find("ratios=");
        if (!inBlock || at == std::string::npos)
            continue;
        std::vector<double> ratios;
        std::size_t pos = at + 7;
        while (pos < line.size()) {
            std::size_t used = 0;
            ratios.push_back(std::stod(line.substr(pos), &used));
            pos += used + 1;
        }
        all.push_back(ratios);
    }
    return all;
}

// Runs a bundled scenario with the state dumped at its end.
struct ExampleRun {
    RunResult result;
    nlohmann::json state;
};
ExampleRun RunExample(const TempRoot& root, const fs::path& scenario) {
    const fs::path dump = root.Path() / "run" / "state.json";
    ExampleRun run{RunInRoot(root, ReadFile(scenario), {"--dump", dump.string()}), nlohmann::json()};
    if (fs::exists(dump))
        run.state = ReadJson(dump);
    return run;
}

TEST(ExamplesTest, EveryScenarioRunsToItsEndAndCallsOnlyKnownNatives) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(kExamples)) {
        // The story has its own test below, which makes the same checks.
        if (entry.path().extension() != ".scn" || entry.path().filename() == "story.scn")
            continue;
        ++count;
        TempRoot root;
        const auto run = RunExample(root, entry.path());
        EXPECT_EQ(run.result.status, 0) << entry.path() << "\n" << run.result.err;
        EXPECT_EQ(run.result.err, "") << entry.path();
        EXPECT_EQ(run.state["unknownNatives"], nlohmann::json::array()) << entry.path();
        EXPECT_EQ(run.state["wrongArgumentCounts"], nlohmann::json::array()) << entry.path();
    }
    EXPECT_GT(count, 0);
}

TEST(ExamplesTest, DemoShowsStartRestartAndFrames) {
    TempRoot root;
    const auto result = RunInRoot(root, ReadFile(kExamples / "demo.scn"));
    ASSERT_EQ(result.status, 0) << result.err;
    for (const char* shown : {"[Script] Registered", "[Script] Started", "[Script] Restarted", "frame 136, 2516.7 ms"})
        EXPECT_NE(result.out.find(shown), std::string::npos) << shown << "\n" << result.out;
}

// The demo's story at its key moments: the first car's menu save writes a six-gear generic vehicle
// file, the second car of the model gets it on entering, the one-gear car saved as a CVT sweeps its
// ratio from low to high range under throttle and back a little off it.
TEST(ExamplesTest, StoryHappensThroughTheMenus) {
    TempRoot root;
    const auto run = RunExample(root, kExamples / "story.scn");
    const RunResult& result = run.result;
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(run.state["unknownNatives"], nlohmann::json::array());
    EXPECT_EQ(run.state["wrongArgumentCounts"], nlohmann::json::array());

    const fs::path configs = root.ModuleDataFolder() / "Configs";
    const std::string car = ReadFile(configs / "TAILGATER_6_211kph_Tailgater-six-speed.xml");
    for (const char* field : {"<Description>Tailgater six-speed</Description>", "<PlateText>autoload_model</PlateText>",
                              "<TopGear>6</TopGear>", "<Gear6>0.8999999</Gear6>"})
        EXPECT_NE(car.find(field), std::string::npos) << field << "\n" << car;
    const std::string scooter = ReadFile(configs / "FAGGIO_1_45kph_Faggio-CVT.xml");
    for (const char* field : {"<PlateText>autoload_model</PlateText>", "<TopGear>1</TopGear>", "<CVT.Enable>true</CVT.Enable>"})
        EXPECT_NE(scooter.find(field), std::string::npos) << field << "\n" << scooter;

    const std::string saved = Chapter(result.out, 6);
    EXPECT_NE(saved.find("\"~b~Kestrova~w~\\nSaved as new configuration\""), std::string::npos) << saved;
    const auto first = PrintedRatios(saved, "first");
    ASSERT_EQ(first.size(), 1u) << saved;

    // The second car was never touched in a menu: it has the first car's gearbox from the file.
    const std::string second = Chapter(result.out, 7);
    const auto secondRatios = PrintedRatios(second, "second");
    ASSERT_EQ(secondRatios.size(), 1u) << second;
    EXPECT_EQ(secondRatios[0], first[0]);
    EXPECT_NE(second.find("topGear=6 "), std::string::npos) << second;
    EXPECT_NE(second.find(": Tailgater six-speed"), std::string::npos) << second;

    // Full throttle ends in the high range ratio (0.9); off the throttle the ratio climbs back.
    const std::string drive = Chapter(result.out, 9);
    const auto cvt = PrintedRatios(drive, "scooter");
    ASSERT_EQ(cvt.size(), 2u) << drive;
    EXPECT_NEAR(cvt[0][1], 0.9, 1e-4) << drive;
    EXPECT_GT(cvt[1][1], cvt[0][1] + 0.01) << drive;
    EXPECT_LT(cvt[1][1], 3.3) << drive;
    EXPECT_NE(Chapter(result.out, 8).find(": Current ratio: 3."), std::string::npos) << Chapter(result.out, 8);

    for (const char* picture : {"02-main-menu-status.png", "06-saved.png", "08-custom-cvt.png", "09-cvt-drive.png"})
        EXPECT_TRUE(fs::exists(root.Path() / "run" / "story" / picture)) << picture;
}

}  // namespace
}  // namespace simtest
