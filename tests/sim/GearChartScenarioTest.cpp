// The gear chart of the status panel in whole simulator runs: what it spans, what it marks, that
// the setting switches it off, and that it stays inside the panel on every screen shape.
#include "support/MenuScenario.h"
#include "support/SimRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

namespace simtest {
namespace {

// The host draws 399 rectangles a frame for every script together and drops the rest: the plug-in
// keeps to 200 of them.
constexpr std::size_t kPluginRectLimit = 200;
constexpr double kSlack = 1e-4;
// The simulated host's width of font 0 per byte at scale 1.
constexpr double kWidthPerByte = 0.020;

const std::string kSixGears = "adder";
const std::string kOneGear = "faggio gears=1 ratios=-3.33,1.6 maxvel=20";
// In the edit menu of a one-gear car: Custom CVT switched on.
const std::string kCvtOn = kOpenEdit + Tap("DOWN", 2) + Tap("RETURN");
// In the edit menu: the 1st gear row highlighted (Top gear, Final drive max, Reverse, 1st).
const std::string kFirstGear = kOpenEdit + Tap("DOWN", 3);

// The last frame's drawing, split into the menu column and the side panel's chart.
struct Frame {
    nlohmann::json rects, texts, sprites;
    double menuRight = 0;   // right edge of the option rows
    double panelRight = 0;  // right edge of the side panel
    double panelTop = 0;    // top of the panel's background, under its header
    double panelBottom = 0;

    explicit Frame(const nlohmann::json& state) {
        const auto& frame = state["lastFrame"];
        rects = frame["rects"];
        texts = frame["texts"];
        sprites = frame["sprites"];
        for (const auto& s : sprites) {
            // The menu's title banner first, then the panel's background (unrotated, right of it).
            if (menuRight == 0 && s["name"] == "interaction_bgd" && s["rotation"] == 0.0) {
                menuRight = s["x"].get<double>() + 0.5 * s["w"].get<double>();
                panelRight = menuRight + s["w"].get<double>();
            } else if (menuRight > 0 && s["name"] == "gradient_bgd" && s["x"].get<double>() > menuRight) {
                panelTop = s["y"].get<double>() - 0.5 * s["h"].get<double>();
                panelBottom = s["y"].get<double>() + 0.5 * s["h"].get<double>();
            }
        }
    }

    [[nodiscard]] std::vector<nlohmann::json> ChartRects() const {
        std::vector<nlohmann::json> found;
        for (const auto& r : rects)
            if (r["x"].get<double>() > menuRight && r["y"].get<double>() > panelTop)
                found.push_back(r);
        return found;
    }
    // The chart's texts are the panel's centred ones under its header.
    [[nodiscard]] std::vector<nlohmann::json> ChartTexts() const {
        std::vector<nlohmann::json> found;
        for (const auto& t : texts)
            if (t["justify"] == 0 && t["x"].get<double>() > menuRight && t["y"].get<double>() > panelTop)
                found.push_back(t);
        return found;
    }
    [[nodiscard]] std::vector<std::string> ChartLabels() const {
        std::vector<std::string> labels;
        for (const auto& t : ChartTexts())
            labels.push_back(t["text"].get<std::string>());
        return labels;
    }
};

// A configuration file that loads for every car of `model`: `gears` forward gears from 3.3 down in
// steps of `step`, reverse -3.3.
std::string ModelConfig(const std::string& model, const std::string& description, int gears, double driveMaxVel,
                        double step) {
    std::string config = "<?xml version=\"1.0\"?>\n<Vehicle>\n\t<ModelName>" + model +
                         "</ModelName>\n\t<PlateText>autoload_model</PlateText>\n\t<Description>" + description +
                         "</Description>\n\t<TopGear>" + std::to_string(gears) + "</TopGear>\n\t<DriveMaxVel>" +
                         std::to_string(driveMaxVel) + "</DriveMaxVel>\n\t<Gear0>-3.3</Gear0>\n";
    for (int gear = 1; gear <= gears; ++gear)
        config += "\t<Gear" + std::to_string(gear) + ">" + std::to_string(3.3 - step * gear) + "</Gear" +
                  std::to_string(gear) + ">\n";
    return config + "</Vehicle>\n";
}

Frame RunAndRead(const std::string& scenario, const std::string& settings = "") {
    TempRoot root;
    if (!settings.empty())
        root.Write("game/Kestrova/settings_general.ini", settings);
    const auto result = RunInRoot(root, scenario, {"--dump", "state.json"});
    EXPECT_EQ(result.status, 0) << result.err;
    return Frame(ReadJson(root.Path() / "run" / "state.json"));
}

// Every box and text of the chart inside the panel's background, none over the option rows, and
// the whole frame within the host's rectangles.
void ExpectInsideThePanel(const Frame& frame) {
    ASSERT_GT(frame.menuRight, 0.0) << "a menu is on screen";
    ASSERT_GT(frame.panelBottom, frame.panelTop) << "the side panel is drawn";
    EXPECT_LE(frame.rects.size(), kPluginRectLimit);
    for (const auto& r : frame.ChartRects()) {
        const double x = r["x"], y = r["y"], w = r["w"], h = r["h"];
        EXPECT_GE(x - 0.5 * w, frame.menuRight - kSlack) << r;
        EXPECT_LE(x + 0.5 * w, frame.panelRight + kSlack) << r;
        EXPECT_GE(y - 0.5 * h, frame.panelTop - kSlack) << r;
        EXPECT_LE(y + 0.5 * h, frame.panelBottom + kSlack) << r;
    }
    for (const auto& t : frame.ChartTexts()) {
        const double half = 0.5 * kWidthPerByte * t["scale"].get<double>() * t["text"].get<std::string>().size();
        EXPECT_GE(t["x"].get<double>() - half, frame.menuRight - kSlack) << t;
        EXPECT_LE(t["x"].get<double>() + half, frame.panelRight + kSlack) << t;
        EXPECT_LE(t["y"].get<double>(), frame.panelBottom) << t;
    }
}

// The speed axis runs a little past the fastest gear: for a CVT, the speed of its high ratio.
TEST(GearChartScenarioTest, ChartSpansTheGearsAndMarksTheHighlightedOne) {
    struct Case {
        const char* name;
        std::string scenario;
        std::string lastTick;    // the speed label that carries the unit
        std::string gearLabel;   // a gear named in the chart ("" when none)
        std::string settings = {};  // settings_general.ini (none when empty)
    };
    const Case cases[] = {
        // six gears at 158 kph of final drive, 0.81 top gear: 196 kph
        {"six gears", OpenIn(kSixGears) + kFirstGear, "200 kph", "1st"},
        // the same in the player's unit: 122 mph
        {"six gears in mph", OpenIn(kSixGears) + kFirstGear, "100 mph", "1st", "[Options]\nUnit = 1\n"},
        // 20 m/s over 1.6: 45 kph
        {"one gear", OpenIn(kOneGear) + kOpenEdit, "40 kph", ""},
        // 20 m/s over the high ratio 0.9: 80 kph
        {"CVT", OpenIn(kOneGear) + kCvtOn, "80 kph", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Frame frame = RunAndRead(c.scenario, c.settings);
        ExpectInsideThePanel(frame);
        EXPECT_FALSE(frame.ChartRects().empty());
        const auto labels = frame.ChartLabels();
        EXPECT_NE(std::find(labels.begin(), labels.end(), c.lastTick), labels.end()) << testing::PrintToString(labels);
        EXPECT_NE(std::find(labels.begin(), labels.end(), "Engine speed"), labels.end())
            << "the upright axis is named: " << testing::PrintToString(labels);
        if (!c.gearLabel.empty()) {
            EXPECT_NE(std::find(labels.begin(), labels.end(), c.gearLabel), labels.end())
                << testing::PrintToString(labels);
        }
    }
}

TEST(GearChartScenarioTest, SettingOffDrawsNoChartAndTheSettingsRowSavesIt) {
    const Frame off = RunAndRead(OpenIn(kSixGears) + kFirstGear, "[Options]\nGearboxChart = false\n");
    EXPECT_TRUE(off.ChartRects().empty());
    EXPECT_TRUE(off.ChartTexts().empty());

    TempRoot root;
    // Settings: View base configs, Enable for NPCs, Unit, Gearbox chart.
    const auto result = RunInRoot(root, OpenIn(kSixGears) + kOpenSettings + Tap("DOWN", 3) + Tap("RETURN") +
                                            Tap("VK_OEM_4") + Tap("VK_OEM_4") + Tap("UP", 4) + "print view\n");
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string ini = ReadFile(root.ModuleDataFolder() / "settings_general.ini");
    EXPECT_NE(ini.find("GearboxChart = false"), std::string::npos) << ini;
    EXPECT_NE(result.out.find("> Gearbox status"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("~ chart:"), std::string::npos) << result.out;
}

TEST(GearChartScenarioTest, ChartStaysInsideThePanelOnEveryScreen) {
    const char* screens[] = {"1920 1080", "1920 1200", "2560 1080", "1024 768"};
    for (const char* screen : screens) {
        for (const std::string& menu : {std::string(), kFirstGear}) {
            SCOPED_TRACE(std::string(screen) + (menu.empty() ? " main menu" : " gearbox edit"));
            const Frame frame = RunAndRead(std::string("screen ") + screen + "\n" + OpenIn(kSixGears) + menu);
            EXPECT_FALSE(frame.ChartRects().empty());
            ExpectInsideThePanel(frame);
        }
    }
}

// The loaded record's gearing is drawn in a pale grey (the axes are white), under the new one, only
// while they differ.
TEST(GearChartScenarioTest, OldGearingIsDrawnBehindAChange) {
    const auto faint = [](const nlohmann::json& r) {
        const auto& c = r["rgba"];
        return c[0] == c[1] && c[1] == c[2] && c[0].get<int>() < 255;
    };
    const std::string config = "<?xml version=\"1.0\"?>\n<Vehicle>\n\t<ModelName>adder</ModelName>\n\t<PlateText>"
                               "autoload_model</PlateText>\n\t<Description>five</Description>\n\t<TopGear>5</TopGear>"
                               "\n\t<DriveMaxVel>50</DriveMaxVel>\n\t<Gear0>-3.3</Gear0>\n\t<Gear1>3.3</Gear1>\n\t"
                               "<Gear2>2.2</Gear2>\n\t<Gear3>1.6</Gear3>\n\t<Gear4>1.2</Gear4>\n\t<Gear5>0.95</Gear5>\n"
                               "</Vehicle>\n";
    for (const bool raised : {false, true}) {
        SCOPED_TRACE(raised ? "top gear raised" : "as loaded");
        TempRoot root;
        root.Write("game/Kestrova/Configs/adder.xml", config);
        const auto result = RunInRoot(root, OpenIn(kSixGears) + kOpenEdit + (raised ? Tap("RIGHT") : ""),
                                      {"--dump", "state.json"});
        ASSERT_EQ(result.status, 0) << result.err;
        const Frame frame(ReadJson(root.Path() / "run" / "state.json"));
        ExpectInsideThePanel(frame);
        const auto rects = frame.ChartRects();
        const auto firstFaint = std::find_if(rects.begin(), rects.end(), faint);
        if (!raised) {
            EXPECT_EQ(firstFaint, rects.end());
            continue;
        }
        ASSERT_NE(firstFaint, rects.end());
        const auto lastFaint = std::find_if(rects.rbegin(), rects.rend(), faint);
        const auto firstColoured = std::find_if(rects.begin(), rects.end(), [](const nlohmann::json& r) {
            const auto& c = r["rgba"];
            return !(c[0] == c[1] && c[1] == c[2]);
        });
        ASSERT_NE(firstColoured, rects.end());
        EXPECT_LT((*lastFaint)["order"].get<int>(), (*firstColoured)["order"].get<int>());
    }
}

// The most the chart draws: ten gears over a loaded nine, each drawn twice, with the menu's own.
TEST(GearChartScenarioTest, TenGearsOverNineStayWithinThePluginsRectangles) {
    TempRoot root;
    root.Write("game/Kestrova/Configs/adder.xml", ModelConfig("adder", "nine", 9, 60.0, 0.28));
    const auto result = RunInRoot(root, OpenIn("adder gears=9") + kOpenEdit + Tap("RIGHT") + "print view\n",
                                  {"--dump", "state.json"});
    ASSERT_EQ(result.status, 0) << result.err;
    ASSERT_NE(result.out.find("Top gear: 10 (Was 9)"), std::string::npos) << result.out;
    ExpectInsideThePanel(Frame(ReadJson(root.Path() / "run" / "state.json")));
}

// A one-gear car turned into a CVT over the loaded six-gear record of its model: the panel's lines
// print the CVT's range, and the chart's coloured lines end at the speed of its high range ratio
// the lines print (read on the chart's own speed axis).
TEST(GearChartScenarioTest, CvtOverALoadedRecordOfSeveralGearsTellsTheSameStoryInLinesAndChart) {
    TempRoot root;
    root.Write("game/Kestrova/Configs/faggio.xml", ModelConfig("faggio", "six", 6, 25.0, 0.45));
    // Top gear down to one, then Custom CVT on.
    const auto result = RunInRoot(root, OpenIn(kOneGear) + kOpenEdit + Tap("LEFT", 5) + Tap("DOWN", 2) +
                                            Tap("RETURN") + "print view\n",
                                  {"--dump", "state.json"});
    ASSERT_EQ(result.status, 0) << result.err;
    ASSERT_NE(result.out.find("Top gear: 1 (CVT) (Was 6)"), std::string::npos) << result.out;
    const std::smatch printed = [&] {
        std::smatch match;
        static const std::regex high("High range ratio: [0-9.]+ \\(([0-9]+) kph\\)");
        std::regex_search(result.out, match, high);
        return match;
    }();
    ASSERT_FALSE(printed.empty()) << "the lines print the CVT's range:\n" << result.out;
    const double highSpeed = std::stod(printed[1].str());

    const Frame frame(ReadJson(root.Path() / "run" / "state.json"));
    ExpectInsideThePanel(frame);
    // The speed axis: the text "0" and the last one, "N kph", centred under their ticks.
    double zeroX = -1, lastX = -1, lastSpeed = 0;
    for (const auto& t : frame.ChartTexts()) {
        const std::string text = t["text"];
        if (text == "0")
            zeroX = t["x"];
        else if (text.ends_with(" kph")) {
            lastX = t["x"];
            lastSpeed = std::stod(text);
        }
    }
    ASSERT_GE(zeroX, 0.0);
    ASSERT_GT(lastX, zeroX);
    // The coloured lines (the loaded gearing and the axes are grey or white) end at the high range.
    double end = 0;
    for (const auto& r : frame.ChartRects()) {
        const auto& c = r["rgba"];
        if (!(c[0] == c[1] && c[1] == c[2]))
            end = std::max(end, r["x"].get<double>() + 0.5 * r["w"].get<double>());
    }
    const double endSpeed = (end - zeroX) / (lastX - zeroX) * lastSpeed;
    EXPECT_NEAR(endSpeed, highSpeed, 0.03 * highSpeed);
}

// The marker names the gear the panel's lines report and the road speed.
TEST(GearChartScenarioTest, MarkerShowsTheVehiclesGearAndSpeed) {
    const Frame frame = RunAndRead("vehicle car adder\nenter car\nframes 2\ndrive car throttle=1\nwait 4s\n" +
                                   Tap("VK_OEM_4"));
    ExpectInsideThePanel(frame);
    std::string currentGear;
    for (const auto& t : frame.texts) {
        const std::string text = t["text"];
        if (text.starts_with("Current gear: "))
            currentGear = text.substr(14);
    }
    ASSERT_FALSE(currentGear.empty());
    while (!currentGear.empty() && currentGear.back() == ' ')
        currentGear.pop_back();
    const std::vector<std::string> names = {"Reverse", "1st", "2nd", "3rd", "4th", "5th", "6th"};
    const std::string name = names.at(std::stoul(currentGear));
    const std::regex marker(name + " [1-9][0-9]* kph");
    const auto labels = frame.ChartLabels();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [&](const std::string& label) { return std::regex_match(label, marker); }))
        << name << " " << testing::PrintToString(labels);
}

}  // namespace
}  // namespace simtest
