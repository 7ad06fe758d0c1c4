// The gearbox menus in whole simulator runs, driven with the default keys of settings_menu.ini:
// what each menu shows, what it writes into the vehicle and which files it leaves.
#include "support/MenuScenario.h"
#include "support/SimRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <string>
#include <vector>

namespace simtest {
namespace {

// The output after "echo == NAME" up to the next such line.
std::string Section(const std::string& out, const std::string& name) {
    // The mark keeps its newline, so a name never matches a longer name that begins with it
    // ("menu" against "menus"). When a name is echoed twice, the first section wins.
    const std::string mark = "== " + name + "\n";
    const auto begin = out.find(mark);
    // A missing echo gives an empty section. Drawn and DetailsShown find nothing in it, so the
    // calling check fails instead of reading some other part of the output.
    if (begin == std::string::npos)
        return "";
    const auto start = begin + mark.size();
    // Example: for "== a\nx\ny\n== b\nz\n", start is 5 and end is 8 (the newline before "== b"),
    // so substr(5, 4) gives "x\ny\n". The section keeps its last newline, and without a later mark
    // it runs to the end of the output.
    const auto end = out.find("\n== ", start);
    return out.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
}

// Whether `print menu` output holds `text` drawn as a whole (side panel lines carry a trailing
// space from the panel's text layout).
bool Drawn(const std::string& printed, const std::string& text) {
    // Both quotes are part of the search, so "Top gear: < 6 >" is not found inside a longer text
    // such as "Top gear: < 6 > x". The second form allows exactly one trailing space, the one the
    // panel adds.
    return printed.find("\"" + text + "\" x=") != std::string::npos ||
           printed.find("\"" + text + " \" x=") != std::string::npos;
}

// The texts of `print menu` output run together: details lines are wrapped to the menu's width,
// so a details text is found whole only in the joined texts.
std::string Joined(const std::string& printed) {
    // Each text runs from after its opening quote to the last `" x=` of its line. The pieces are
    // joined with nothing between them, so a search across a wrap succeeds only when the wrapped
    // lines keep their spaces.
    std::string joined;
    for (const std::string& line : Lines(printed)) {
        const auto end = line.rfind("\" x=");
        // Lines that are not drawn texts, such as echo marks or other commands' output, do not
        // start with a quote and are skipped. The empty check keeps line[0] in range.
        if (!line.empty() && line[0] == '"' && end != std::string::npos)
            joined += line.substr(1, end - 1);
    }
    return joined;
}
// Unlike Drawn, a match may begin or end inside a text. It can therefore find part of a row as
// well as a details text spread over several lines.
bool DetailsShown(const std::string& printed, const std::string& text) {
    return Joined(printed).find(text) != std::string::npos;
}

// A saved configuration file of the Configs folder.
std::string ConfigXml(const std::string& model, const std::string& plate, const std::string& description,
                      const std::vector<std::string>& gears, const std::string& maxVel = "50") {
    // TopGear is the list's length less one, because the first entry is the reverse ratio. For
    // example, {"-3", "2"} writes TopGear 1, Gear0 -3 and Gear1 2. maxVel is written as given, so
    // "50" stays "50".
    std::string xml = "<?xml version=\"1.0\"?>\n<Vehicle>\n\t<ModelName>" + model + "</ModelName>\n\t<PlateText>" +
                      plate + "</PlateText>\n\t<Description>" + description + "</Description>\n\t<TopGear>" +
                      std::to_string(gears.size() - 1) + "</TopGear>\n\t<DriveMaxVel>" + maxVel + "</DriveMaxVel>\n";
    for (std::size_t i = 0; i < gears.size(); ++i)
        xml += "\t<Gear" + std::to_string(i) + ">" + gears[i] + "</Gear" + std::to_string(i) + ">\n";
    return xml + "</Vehicle>\n";
}

// Reads the vehicle keyed "car" from a JSON dump that the scenario wrote under run/ in the root.
nlohmann::json Car(const TempRoot& root, const std::string& file = "car.json") {
    return ReadJson(root.Path() / "run" / file)["vehicles"]["car"];
}

std::vector<std::string> ConfigFiles(const TempRoot& root) {
    std::vector<std::string> names;
    // Passing the error code makes a missing Configs folder, or a plain file in its place, give an
    // empty list instead of throwing.
    std::error_code ec;
    // Names come in directory order and are not sorted, so callers compare only empty lists,
    // one-name lists or the count.
    for (const auto& entry : fs::directory_iterator(root.ModuleDataFolder() / "Configs", ec))
        names.push_back(entry.path().filename().string());
    return names;
}

TEST(GearboxMenuTest, PresetsFillEveryRatio) {
    struct Case {
        const char* vehicle;
        int downs;  // from the top gear row to the preset's row
        std::vector<double> ratios;
    };
    // In both cars the first preset spreads the forward ratios geometrically down to 0.9. For six
    // gears, (0.9 / 3.3333) to the power 1/5 is about 0.7696, and 3.3333 × 0.7696 ≈ 2.5654, the
    // next value. Both presets set reverse to -3.3333333; the second preset ends at 0.8783
    // instead.
    const std::vector<Case> cases = {
        // six gears: top, final drive, seven gear rows, then the presets
        {"adder", 9, {-3.3333333, 3.3333, 2.5654, 1.9744, 1.5195, 1.1694, 0.9}},
        {"adder", 10, {-3.3333333, 3.3333, 1.9528, 1.3346, 1.0578, 0.9338, 0.8783}},
        // one gear: top, final drive, Custom CVT, two gear rows, then the presets
        {"panto gears=1 ratios=-3,2", 5, {-3.3333333, 0.9}},
        {"panto gears=1 ratios=-3,2", 6, {-3.3333333, 0.8783333}},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh root, so no configuration file or setting written by an earlier
        // case carries over.
        TempRoot root;
        const auto result = RunInRoot(root, OpenIn(c.vehicle) + kOpenEdit + Tap("DOWN", c.downs) + Tap("RETURN") +
                                                "dump car.json\n");
        ASSERT_EQ(result.status, 0) << result.err;
        const auto car = Car(root);
        // The forward gear count is the expected list's length less one, since index 0 holds
        // reverse.
        ASSERT_EQ(car["topGear"], c.ratios.size() - 1) << c.vehicle;
        // Every slot, reverse included, is compared within 5e-5, which covers the rounding of the
        // expected figures.
        for (std::size_t i = 0; i < c.ratios.size(); ++i)
            EXPECT_NEAR(car["ratios"][i].get<double>(), c.ratios[i], 5e-5) << c.vehicle << " row " << c.downs << " gear " << i;
    }
}

TEST(GearboxMenuTest, TopGearStepsAndTheNewTopRatio) {
    struct Case {
        const char* vehicle;
        std::string keys;
        int topGear;
        bool newTopFromBelow;  // the top gear's ratio is 0.9 x the one below
    };
    // Raising from 4 adds a fifth gear. At 10 the count stays but the top ratio is derived again.
    // At 1, lowering is refused. Lowering 5 and raising again derives the fifth ratio anew instead
    // of restoring the dropped one.
    const std::vector<Case> cases = {
        {"adder gears=4", Tap("RIGHT"), 5, true},
        {"adder gears=10", Tap("RIGHT"), 10, true},  // at the limit the count stays, the ratio is re-derived
        {"adder gears=1 ratios=-3,2", Tap("LEFT"), 1, false},
        {"adder gears=5", Tap("LEFT") + Tap("RIGHT"), 5, true},  // not the dropped ratio back
    };
    for (const Case& c : cases) {
        TempRoot root;
        // before.json is dumped before the keys are pressed, so the test can compare the top ratio
        // with its earlier value.
        const auto result =
            RunInRoot(root, OpenIn(c.vehicle) + kOpenEdit + "dump before.json\n" + c.keys + "dump car.json\necho == menu\nprint menu\n");
        ASSERT_EQ(result.status, 0) << result.err;
        const auto car = Car(root);
        EXPECT_EQ(car["topGear"], c.topGear) << c.vehicle;
        const auto before = Car(root, "before.json");
        const int top = c.topGear;
        if (c.newTopFromBelow) {
            // The new top ratio must be 0.9 times the gear below it, checked to 1e-6. For example,
            // a fourth gear of 1.0 gives a fifth of 0.9.
            EXPECT_NEAR(car["ratios"][top].get<double>(), 0.9 * car["ratios"][top - 1].get<double>(), 1e-6) << c.vehicle;
            // The count ends where it started in two cases: at the limit of 10, and after going
            // down and up again from 5. In those cases the same index held the old ratio, and the
            // new ratio must not equal it.
            if (before["topGear"] == top) {
                EXPECT_NE(car["ratios"][top], before["ratios"][top]) << c.vehicle;
            }
        }
        // The menu is printed after the keys, so the row shows the count the car now holds.
        const std::string menu = Section(result.out, "menu");
        EXPECT_TRUE(Drawn(menu, "Top gear: < " + std::to_string(top) + " >")) << menu;
        EXPECT_TRUE(Drawn(menu, "Default ~o~(Unsaved)~s~")) << "applied and unsaved even when refused\n" << menu;
    }
}

// The final drive starts at 50 m/s, which the row shows as 180 kph (50 × 3.6). After one RIGHT the
// row shows 181 and the car holds 181 / 3.6 ≈ 50.28 m/s.
TEST(GearboxMenuTest, FinalDriveStepsAndTypedValuesInDisplayUnits) {
    TempRoot root;
    const auto result = RunInRoot(root, OpenIn("adder maxvel=50") + kOpenEdit + Tap("DOWN") + "echo == before\nprint menu\n" +
                                            Tap("RIGHT") + "echo == after\nprint menu\ndump right.json\n" +
                                            "keyboard 5000\n" + Tap("RETURN") + "echo == typed\nprint menu\ndump big.json\n" +
                                            "keyboard 0\n" + Tap("RETURN") + "dump zero.json\n");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(Drawn(Section(result.out, "before"), "Final drive max: < 180 kph >")) << result.out;
    EXPECT_TRUE(DetailsShown(Section(result.out, "before"),
                      "Select to type final drive in kph. Press left to decrease, right to increase."))
        << result.out;
    EXPECT_TRUE(Drawn(Section(result.out, "after"), "Final drive max: < 181 kph >"));
    // The car stores the final drive in m/s, while the row steps and reads whole kph.
    EXPECT_FLOAT_EQ(Car(root, "right.json")["driveMaxVel"].get<float>(), 181.0f / 3.6f);
    // A typed 5000 kph (about 1389 m/s) is held at 1000 m/s, which the typed section then shows as
    // 3600 kph.
    EXPECT_EQ(Car(root, "big.json")["driveMaxVel"], 1000.0);
    EXPECT_TRUE(Drawn(Section(result.out, "typed"), "Final drive max: < 3600 kph >"));
    // A typed 0 is raised to 1 m/s, the lowest value the car is left with.
    EXPECT_EQ(Car(root, "zero.json")["driveMaxVel"], 1.0);
}

TEST(GearboxMenuTest, RatiosStayWithinTheirLimits) {
    struct Case {
        int row;  // 0 reverse, 1 first gear, ...
        std::string keys;
        double expected;
    };
    // The car starts with reverse -0.1, first 0.1 and second 0.5. Reverse stays at or below -0.1
    // and steps by 0.01; forward ratios stay between 0.1 and 10. A typed 3 on the reverse row ends
    // at -0.1 and never becomes a positive ratio.
    const std::vector<Case> cases = {
        {0, Tap("RIGHT"), -0.1},                 // reverse at its top stays
        {0, Tap("LEFT"), -0.11},
        {1, Tap("LEFT"), 0.1},                   // forward at its bottom stays
        {2, "keyboard 20\n" + Tap("RETURN"), 10.0},  // typed values are clamped
        {1, "keyboard -5\n" + Tap("RETURN"), 0.1},
        {0, "keyboard 3\n" + Tap("RETURN"), -0.1},
        {2, "keyboard abc\n" + Tap("RETURN"), 0.5},  // not a number: unchanged
        {2, "keyboard nan\n" + Tap("RETURN"), 0.5},  // a NaN: unchanged
        {2, "keyboard inf\n" + Tap("RETURN"), 10.0},  // an infinity is clamped like any number
        {1, "keyboard -1e39\n" + Tap("RETURN"), 0.1},
    };
    for (const Case& c : cases) {
        TempRoot root;
        // Two downs pass the top gear and final drive rows, so 2 + row lands on the reverse row
        // for row 0 and on first gear for row 1.
        const auto result = RunInRoot(root, OpenIn("adder gears=2 ratios=-0.1,0.1,0.5") + kOpenEdit +
                                                Tap("DOWN", 2 + c.row) + c.keys + "dump car.json\n");
        ASSERT_EQ(result.status, 0) << result.err;
        // Only the edited slot is checked; the other slots are not compared.
        EXPECT_NEAR(Car(root)["ratios"][c.row].get<double>(), c.expected, 1e-6) << "row " << c.row << " " << c.keys;
    }
}

TEST(GearboxMenuTest, CustomCvtMenuEndsAfterItsPanel) {
    TempRoot root;
    // The keys switch Custom CVT on two rows below the top gear row and move four rows down to a
    // row that shows a shift time. They step that row once, then go back up four rows and switch
    // CVT off.
    const auto result = RunInRoot(
        root, OpenIn("panto gears=1 ratios=-3,2 maxvel=50") + kOpenEdit + Tap("DOWN", 2) + Tap("RETURN") +
                  "echo == on\nprint menu\n" + Tap("DOWN", 4) + "echo == shift\nprint menu\n" +
                  "key tap RIGHT\nframes 1\necho == stepped\nprint menu\nframes 1\necho == next\nprint menu\nwait 300ms\n" +
                  Tap("UP", 4) +
                  Tap("RETURN") + "echo == off\nprint menu\n");
    ASSERT_EQ(result.status, 0) << result.err;
    // While CVT is on, the panel's lines and the six CVT rows are drawn. The gear rows and both
    // presets are absent.
    const std::string on = Section(result.out, "on");
    for (const char* row : {"CVT: Low range ratio", "CVT: High range ratio", "CVT: RPM Power target",
                            "CVT: Shift up speed", "CVT: Shift down speed", "CVT: Load response rate",
                            "Top gear: 1 (CVT)", "Low range ratio: 3.300 (55 kph)", "Load response rate: 2.000"})
        EXPECT_TRUE(Drawn(on, row)) << row << "\n" << on;
    for (const char* gone : {"Reverse gear", "1st gear", "Apply geometric progression", "Apply default approximation"})
        EXPECT_FALSE(Drawn(on, gone)) << gone;
    EXPECT_TRUE(Drawn(Section(result.out, "shift"), "Currently approx 0.25s")) << Section(result.out, "shift");
    // The frame of a step still shows the time from before it; the next frame the new one.
    EXPECT_TRUE(Drawn(Section(result.out, "stepped"), "Currently approx 0.25s")) << Section(result.out, "stepped");
    EXPECT_TRUE(Drawn(Section(result.out, "next"), "4.25"));
    EXPECT_TRUE(Drawn(Section(result.out, "next"), "Currently approx 0.24s"));
    // Switching CVT off on the same row brings back all four rows that were hidden while it was
    // on.
    const std::string off = Section(result.out, "off");
    for (const char* back : {"Reverse gear", "1st gear", "Apply geometric progression", "Apply default approximation"})
        EXPECT_TRUE(Drawn(off, back)) << back;
}

TEST(GearboxMenuTest, CustomCvtSwitchedOffPutsTheConfiguredRatioBack) {
    TempRoot root;
    // Standing with the engine idling, the simulation takes slot 1 towards the low range ratio 3.3.
    const auto result = RunInRoot(root, OpenIn("panto gears=1 ratios=-3,2 maxvel=50") + kOpenEdit + Tap("DOWN", 2) +
                                            Tap("RETURN") + "wait 1s\ndump on.json\n" + Tap("RETURN") +
                                            "wait 2s\ndump car.json\n");
    ASSERT_EQ(result.status, 0) << result.err;
    // A value above 3.2 shows that slot 1 moved from the configured 2 toward 3.3, so the CVT
    // simulation ran.
    EXPECT_GT(Car(root, "on.json")["ratios"][1].get<double>(), 3.2) << "the simulation ran";
    // An exact 2.0 means the configured ratio itself is restored, not a value near it.
    EXPECT_EQ(Car(root)["ratios"][1], 2.0) << "car and panel agree once it is off";
    EXPECT_EQ(Car(root)["topGear"], 1);
}

TEST(GearboxMenuTest, GameCvtHidesOnlyTheTopGear) {
    TempRoot root;
    const auto result = RunInRoot(root, OpenIn("adder gamecvt=on") + kOpenEdit + "print menu\n");
    ASSERT_EQ(result.status, 0) << result.err;
    // The row text is cut to the menu's width by the engine.
    EXPECT_NE(result.out.find("\"Vehicle has CVT, can't be ed..."), std::string::npos) << result.out;
    EXPECT_TRUE(DetailsShown(result.out, "Get in a vehicle to change its gear stats."));
    // Only the top gear row gives way. The final drive row and the gear rows up to 6th are still
    // drawn.
    EXPECT_FALSE(Drawn(result.out, "Top gear: < 6 >"));
    EXPECT_TRUE(Drawn(result.out, "Final drive max: < 180 kph >"));
    EXPECT_TRUE(Drawn(result.out, "6th gear"));
}

TEST(GearboxMenuTest, SaveAsNewWritesOneFileOrReportsWhyNot) {
    struct Case {
        int row;  // 0 specific vehicle, 1 generic vehicle, 2 generic
        const char* answer;
        const char* file;  // empty: nothing written
        std::vector<const char*> contains;
        std::vector<const char*> lastNotifications;
    };
    // Rows 0 to 2 put the car's own plate, autoload_model or undefined into the file. An empty
    // description ("\"\"") gives "config" in the file name and a generated description. Spaces in
    // a description become hyphens in the name.
    const std::vector<Case> cases = {
        {0, "\"my tune\"", "ADDER_6_200kph_my-tune.xml",
         {"<Description>my tune</Description>", "<PlateText>ABC 123</PlateText>", "<ModelName>ADDER</ModelName>"},
         {"Saved as new configuration"}},
        {1, "\"\"", "ADDER_6_200kph_config.xml",
         {"<Description>ADDER - 6 gears - 200 kph</Description>", "<PlateText>autoload_model</PlateText>"},
         {"Saved as new configuration"}},
        {2, "x", "ADDER_6_200kph_x.xml", {"<PlateText>undefined</PlateText>"}, {"Saved as new configuration"}},
        {1, "cancel", "", {}, {"Cancelled input", "No config name entered. Not saving anything."}},
    };
    for (const Case& c : cases) {
        TempRoot root;
        // Each case starts on the first save row, moves down c.row rows and answers the keyboard.
        // After the save, the state is dumped so the notifications can be read.
        const auto result = RunInRoot(root, OpenIn("adder plate=\"ABC 123\"") + kOpenSave + Tap("DOWN", c.row) +
                                                "keyboard " + c.answer + "\n" + Tap("RETURN") + "dump state.json\n");
        ASSERT_EQ(result.status, 0) << result.err;
        const auto files = ConfigFiles(root);
        // An empty file name means nothing may be written, so the folder must be empty or absent.
        if (*c.file == 0) {
            EXPECT_TRUE(files.empty()) << c.answer;
        } else {
            // ASSERT is used here so the file is read only when it is the single file in the
            // folder.
            ASSERT_EQ(files, std::vector<std::string>{c.file}) << c.answer;
            const std::string xml = ReadFile(root.ModuleDataFolder() / "Configs" / c.file);
            for (const char* part : c.contains)
                EXPECT_NE(xml.find(part), std::string::npos) << part << "\n" << xml;
        }
        const auto notes = ReadJson(root.Path() / "run" / "state.json")["notifications"];
        // Only the last notifications are compared, in order. Each carries the "~b~Kestrova~w~"
        // header line before its text; earlier notifications of the run are ignored.
        ASSERT_GE(notes.size(), c.lastNotifications.size());
        for (std::size_t i = 0; i < c.lastNotifications.size(); ++i)
            EXPECT_EQ(notes[notes.size() - c.lastNotifications.size() + i],
                      std::string("~b~Kestrova~w~\n") + c.lastNotifications[i]);
    }
}

TEST(GearboxMenuTest, FailedSaveReportsAndKeepsTheEditsUnsaved) {
    TempRoot root;
    // A plain file where the Configs folder would be: nothing can be written into it.
    root.Write("game/Kestrova/Configs", "not a folder");
    // RIGHT on the top gear makes the configuration unsaved before the save is tried into the
    // blocked folder. The main menu can then show that it stays unsaved after the failure.
    const auto result = RunInRoot(root, OpenIn("adder") + kOpenEdit + Tap("RIGHT") + Tap("BACKSPACE") + Tap("DOWN", 2) +
                                            Tap("RETURN") + "keyboard name\n" + Tap("DOWN") + Tap("RETURN") +
                                            "echo == failed\nprint menu\n" + Tap("BACKSPACE") + "echo == main\nprint menu\n" +
                                            "dump state.json\n");
    ASSERT_EQ(result.status, 0) << result.err;
    const auto notes = ReadJson(root.Path() / "run" / "state.json")["notifications"];
    ASSERT_FALSE(notes.empty());
    // The failure must be the last notification, after any notifications raised by the keyboard
    // input.
    EXPECT_EQ(notes.back(), "~b~Kestrova~w~\nFailed to save configuration");
    EXPECT_TRUE(Drawn(Section(result.out, "failed"), "Save as generic")) << "the frame goes on after a failure";
    EXPECT_TRUE(Drawn(Section(result.out, "main"), "Gearbox status ~o~(Unsaved)~s~")) << result.out;
}

TEST(GearboxMenuTest, InPlaceSaveAndTheFrameAfterIt) {
    TempRoot root;
    // The loaded record has five forward gears and the description "mine". It is the current
    // configuration when the save menu opens.
    root.Write("game/Kestrova/Configs/adder.xml",
               ConfigXml("adder", "autoload_model", "mine", {"-3", "3", "2", "1.5", "1.2", "1"}));
    // The keys print the save menu, go back and up to the edit menu and raise the top gear. They
    // then return to the save menu, print it, and confirm Save.
    const auto result = RunInRoot(root, OpenIn("adder") + kOpenSave + "echo == saved\nprint menu\n" + Tap("BACKSPACE") +
                                            Tap("UP", 2) + Tap("RETURN") + Tap("RIGHT") +
                                            Tap("BACKSPACE") + Tap("DOWN", 2) + Tap("RETURN") + "echo == changed\nprint menu\n" +
                                            Tap("RETURN") + "echo == after\nprint menu\nprint notifications\n");
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string saved = Section(result.out, "saved");
    // With nothing changed, the Save row carries the "~c~" prefix and its details say the
    // configuration is already saved. After the change it is drawn plain, and after the in-place
    // save the prefix is back.
    EXPECT_TRUE(Drawn(saved, "~c~Save")) << saved;
    EXPECT_TRUE(Drawn(saved, "Current: mine"));
    EXPECT_TRUE(DetailsShown(saved, "The current configuration is already saved."));
    const std::string changed = Section(result.out, "changed");
    EXPECT_TRUE(Drawn(changed, "Save")) << changed;
    EXPECT_TRUE(DetailsShown(changed, "Save the changes in the current configuration."));
    EXPECT_TRUE(Drawn(changed, "Top gear: 6 (Was 5)")) << changed;
    EXPECT_TRUE(Drawn(Section(result.out, "after"), "~c~Save"));
    EXPECT_NE(result.out.find("Saved changes"), std::string::npos);
    const std::string xml = ReadFile(root.ModuleDataFolder() / "Configs" / "adder.xml");
    // The save rewrites the loaded record's own file instead of writing a new one.
    EXPECT_NE(xml.find("<TopGear>6</TopGear>"), std::string::npos) << xml;
}

TEST(GearboxMenuTest, SearchTypingAndItsPersistence) {
    TempRoot root;
    root.Write("game/Kestrova/Configs/adder.xml",
               ConfigXml("adder", "autoload_model", "test", {"-3", "3", "2", "1.5", "1.2", "1", "0.9"}));
    root.Write("game/Kestrova/Configs/panto.xml", ConfigXml("panto", "autoload_model", "city car", {"-3", "2"}));
    // Typed A, D, D, E, R builds the query. Shift with the minus key then adds "_", the minus key
    // alone adds "-", and DELETE removes the last character.
    const auto result = RunInRoot(
        root, OpenIn("adder") + kOpenLoad + "echo == all\nprint menu\n" + Tap("A") + Tap("D", 2) + Tap("E") + Tap("R") +
                  "echo == adder\nprint menu\n" + "key down LSHIFT\n" + Tap("VK_OEM_MINUS") + "key up LSHIFT\n" +
                  Tap("VK_OEM_MINUS") + "echo == shift\nprint menu\n" + Tap("DELETE") + "echo == delete\nprint menu\n" +
                  Tap("VK_OEM_4") + Tap("VK_OEM_4") + Tap("RETURN") + "echo == reopened\nprint menu\n" +
                  // Backspace is also the menu's back key: it leaves the list, and the list shows the
                  // query cleared when it is entered again.
                  Tap("BACKSPACE") + Tap("RETURN") + "echo == cleared\nprint menu\n");
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string all = Section(result.out, "all");
    // "<all>" is shown while the query is empty, and every record is listed.
    EXPECT_TRUE(Drawn(all, "Searching for: <all>")) << all;
    EXPECT_TRUE(Drawn(all, "-> ADDER - test")) << "the loaded record is marked";
    EXPECT_TRUE(Drawn(all, "panto - city car")) << "a model the game does not know shows its name";
    EXPECT_TRUE(Drawn(all, "Search configurations"));
    const std::string adder = Section(result.out, "adder");
    // The typed letters appear in upper case, and the query hides the record of the panto model.
    EXPECT_TRUE(Drawn(adder, "Searching for: ADDER")) << adder;
    EXPECT_TRUE(Drawn(adder, "-> ADDER - test"));
    EXPECT_FALSE(Drawn(adder, "panto - city car"));
    const std::string shift = Section(result.out, "shift");
    EXPECT_TRUE(Drawn(shift, "Searching for: ADDER_-")) << shift;
    // "ADDER_-" matches no record, so the list shows the no-match row instead of entries.
    EXPECT_TRUE(Drawn(shift, "No matching configurations"));
    EXPECT_TRUE(Drawn(Section(result.out, "delete"), "Searching for: ADDER_"));
    // The query survives two VK_OEM_4 taps and a RETURN that bring the list back. Only leaving the
    // list with BACKSPACE empties it.
    EXPECT_TRUE(Drawn(Section(result.out, "reopened"), "Searching for: ADDER_")) << Section(result.out, "reopened");
    const std::string cleared = Section(result.out, "cleared");
    EXPECT_TRUE(Drawn(cleared, "Searching for: <all>")) << cleared;
    EXPECT_TRUE(Drawn(cleared, "panto - city car"));
}

// The letters typed into the search are also the player's driving keys: while typing, the car
// keeps its speed and course and the player stays at the wheel.
TEST(GearboxMenuTest, TypingASearchLeavesTheCarAlone) {
    TempRoot root;
    root.Write("game/Kestrova/Configs/adder.xml",
               ConfigXml("adder", "autoload_model", "test", {"-3", "3", "2", "1.5", "1.2", "1", "0.9"}));
    // The car is set to 10 and letters are typed. A is held down for two frames and dumped while
    // still held, so the steering is read during the press.
    const auto result = RunInRoot(root, OpenIn("adder") + "speed car 10\n" + kOpenLoad + Tap("W") + Tap("S") +
                                            "key down A\nframes 2\ndump steer-left.json\nkey up A\nwait 300ms\n" + Tap("D") +
                                            Tap("F") + "echo == typed\nprint menu\ndump state.json\n");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(Drawn(Section(result.out, "typed"), "Searching for: WSADF")) << result.out;
    const auto left = ReadJson(root.Path() / "run" / "steer-left.json");
    // Steering must be exactly zero while A is held.
    EXPECT_EQ(left["vehicles"]["car"]["steering"].get<double>(), 0.0);
    const auto state = ReadJson(root.Path() / "run" / "state.json");
    // After all five letters, wheel speed stays within 1e-4 of 10: the car neither gained nor lost
    // speed.
    EXPECT_NEAR(state["vehicles"]["car"]["wheelSpeeds"][0].get<double>(), 10.0, 1e-4);
    EXPECT_EQ(state["vehicles"]["car"]["steering"].get<double>(), 0.0);
    // The player must still be in the car and in the driver's seat after typing.
    EXPECT_EQ(state["player"]["vehicle"], "car");
    EXPECT_EQ(state["player"]["seat"], "driver");
}

// The list opens on its search row: a player who opens it at speed still brakes and steers with the
// pad while nothing is typed, and letters held to type stay letters. With checks on, a frame that
// disables the player's controls while nothing is typed is a fault as well.
TEST(GearboxMenuTest, BrowsingTheSearchLeavesTheCarToThePlayer) {
    TempRoot root;
    root.Write("game/Kestrova/Configs/adder.xml",
               ConfigXml("adder", "autoload_model", "test", {"-3", "3", "2", "1.5", "1.2", "1", "0.9"}));
    std::string typed;
    for (const char* key : {"W", "S", "A", "D", "F"}) {
        // Each letter is held for five frames and dumped while held. It is then released, with 300
        // ms before the next letter.
        typed += std::string("key down ") + key + "\nframes 5\n" + "dump held-" + key + ".json\n";
        typed += std::string("key up ") + key + "\nwait 300ms\n";
    }
    // The run goes with --check. The pad's inputs are sent while the list shows an empty query,
    // and the letters come only after that.
    const auto result = RunInRoot(root,
                                  OpenIn("adder") + "speed car 20\n" + kOpenLoad + "echo == browsing\nprint menu\n" +
                                      "dump before-brake.json\ncontrol down 72\nframes 30\ncontrol up 72\n"
                                      "control axis 59 -0.5\nframes 2\ndump braked.json\ncontrol axis 59 0\n"
                                      "frames 1\ndump before-typing.json\n" +
                                      typed + "echo == typed\nprint menu\n",
                                  {"--check"});
    // EXPECT instead of ASSERT, so a failing run still reports any check lines and the values read
    // below.
    EXPECT_EQ(result.status, 0) << result.err;
    // The run must print no check line on its error output.
    EXPECT_EQ(result.err.find("check:"), std::string::npos) << result.err;
    ASSERT_TRUE(Drawn(Section(result.out, "browsing"), "Searching for: <all>")) << result.out;
    const auto speed = [&](const std::string& file) {
        return ReadJson(root.Path() / "run" / file)["vehicles"]["car"]["wheelSpeeds"][0].get<double>();
    };
    const auto braked = ReadJson(root.Path() / "run" / "braked.json")["vehicles"]["car"];
    // A drop of more than 2 in wheel speed over 30 frames shows the pad's input reached the car
    // while the list was open.
    EXPECT_LT(speed("braked.json"), speed("before-brake.json") - 2.0) << "the pad's brake acts";
    // The steering must equal the axis value exactly, -0.5.
    EXPECT_EQ(braked["steering"].get<double>(), -0.5) << "the pad's stick steers";
    // The reference speed is read after braking and after the stick is released, before any letter
    // is pressed.
    const double beforeTyping = speed("before-typing.json");
    for (const char* key : {"W", "S", "A", "D", "F"}) {
        const auto held = ReadJson(root.Path() / "run" / (std::string("held-") + key + ".json"));
        // Each held letter must leave the speed within 1e-4 of this reference.
        EXPECT_NEAR(held["vehicles"]["car"]["wheelSpeeds"][0].get<double>(), beforeTyping, 1e-4) << key;
        EXPECT_EQ(held["vehicles"]["car"]["steering"].get<double>(), 0.0) << key;
        EXPECT_EQ(held["player"]["vehicle"], "car") << key;
    }
    EXPECT_TRUE(Drawn(Section(result.out, "typed"), "Searching for: WSADF")) << result.out;
}

TEST(GearboxMenuTest, MarksDeleteOnCloseUnlessAReloadClearsThem) {
    struct Case {
        std::string afterMark;
        bool deleted;
    };
    // Each case marks panto.xml with RIGHT, does its keys and closes the menu with VK_OEM_4. The
    // file is removed only if it is still marked at that close.
    const std::vector<Case> cases = {
        {Tap("RIGHT"), false},                                // unmarked again
        {"", true},                                           // closing deletes
        {Tap("BACKSPACE") + Tap("RETURN"), false},  // "Load ratios" again reloads: marks gone
    };
    for (const Case& c : cases) {
        TempRoot root;
        root.Write("game/Kestrova/Configs/panto.xml", ConfigXml("panto", "autoload_model", "city car", {"-3", "2"}));
        // One down from the search row reaches the only record in the list.
        const auto result = RunInRoot(root, OpenIn("adder") + kOpenLoad + Tap("DOWN") + Tap("RIGHT") +
                                                "echo == marked\nprint menu\n" + c.afterMark + "echo == then\nprint menu\n" +
                                                Tap("VK_OEM_4"));
        ASSERT_EQ(result.status, 0) << result.err;
        const std::string marked = Section(result.out, "marked");
        EXPECT_TRUE(Drawn(marked, "~r~panto - city car")) << marked;
        EXPECT_TRUE(DetailsShown(
            marked, "~r~Marked for deletion. ~s~Press Right again to restore. File will be removed on menu exit!"));
        EXPECT_TRUE(DetailsShown(marked, "Filename: panto.xml"));
        // After unmarking or reloading, the row is drawn without the red prefix and its details
        // offer marking again.
        if (!c.deleted) {
            const std::string then = Section(result.out, "then");
            EXPECT_TRUE(Drawn(then, "panto - city car")) << then;
            EXPECT_TRUE(DetailsShown(then, "Press Right to mark for deletion.")) << then;
        }
        // Whether the file exists is checked after the menu has closed, which is when marked files
        // go.
        EXPECT_EQ(fs::exists(root.ModuleDataFolder() / "Configs" / "panto.xml"), !c.deleted) << c.afterMark;
    }
}

TEST(GearboxMenuTest, StatusPanelShowsWhatChangedSinceLoading) {
    struct Case {
        std::vector<std::string> gears;  // the loaded record
        const char* key;
        std::vector<std::string> lines;
    };
    // "(Was ...)" compares with the loaded record. In the first case the new 6th is 0.9 × 1.000 =
    // 0.900, or 180 / 0.9 = 200 kph, and "None" stands for the gear the record lacked. The second
    // case drops the 6th.
    const std::vector<Case> cases = {
        {{"-3", "3", "2", "1.5", "1.2", "1"},
         "RIGHT",
         {"mine ~o~(Unsaved)~s~", "Origin: Vehicle config", "Load type: Model", "Top gear: 6 (Was 5)",
          "5th: 1.000 (180 kph)", "6th: 0.900 (200 kph) (Was None)"}},
        {{"-3", "3", "2", "1.5", "1.2", "1", "0.9"},
         "LEFT",
         {"Top gear: 5 (Was 6)", "5th: 1.000 (180 kph)", "6th: None (Was 0.900)", "Final drive: 180 kph"}},
    };
    for (const Case& c : cases) {
        TempRoot root;
        root.Write("game/Kestrova/Configs/adder.xml", ConfigXml("adder", "autoload_model", "mine", c.gears));
        // RIGHT or LEFT on the top gear row is the only edit before the menu is printed.
        const auto result = RunInRoot(root, OpenIn("adder") + kOpenEdit + Tap(c.key) + "print menu\n");
        ASSERT_EQ(result.status, 0) << result.err;
        for (const std::string& line : c.lines)
            EXPECT_TRUE(Drawn(result.out, line)) << line << "\n" << result.out;
        EXPECT_TRUE(Drawn(result.out, "Current ratio: 3.000000")) << "live lines at the end";
    }
}

TEST(GearboxMenuTest, SettingsUnitIsWrittenOnClose) {
    TempRoot root;
    // Two downs reach the Unit row, the third settings row. RIGHT sets it to Imperial, and two
    // VK_OEM_4 taps with UP 4 bring back the main menu's top.
    const auto result = RunInRoot(root, OpenIn("adder") + kOpenSettings + Tap("DOWN", 2) + Tap("RIGHT") +
                                            "echo == imperial\nprint menu\n" + Tap("VK_OEM_4") + Tap("VK_OEM_4") + Tap("UP", 4) +
                                            "echo == main\nprint menu\n");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(DetailsShown(Section(result.out, "imperial"), "Imperial")) << result.out;
    const std::string ini = ReadFile(root.ModuleDataFolder() / "settings_general.ini");
    // The ini holds the unit as the number 1 once the settings menu has been left.
    EXPECT_NE(ini.find("Unit = 1"), std::string::npos) << ini;
    // 180 kph / 1.609 ≈ 111.9, shown as 112 mph in the main menu after the switch.
    EXPECT_TRUE(Drawn(Section(result.out, "main"), "Final drive: 112 mph")) << Section(result.out, "main");
}

TEST(GearboxMenuTest, SwitchingNpcSupportOffEmptiesTheList) {
    TempRoot root;
    root.Write("game/Kestrova/settings_general.ini", "[OPTIONS]\nEnableNPC = true\nUnit = 0\n");
    root.Write("game/Kestrova/Configs/panto.xml", ConfigXml("panto", "autoload_model", "city car", {"-3", "2"}));
    // NPC support starts on. Of the three vehicles spawned, only the panto's model has a record,
    // one with the autoload_model plate.
    const auto result = RunInRoot(root, "vehicle a panto\nvehicle b blista\nvehicle c blista\n" + OpenIn("adder") +
                                            kOpenSettings + Tap("DOWN") + "echo == on\nprint menu\n" + Tap("RETURN") +
                                            "echo == off\nprint menu\n");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(DetailsShown(Section(result.out, "on"), "NPC instances: 1")) << Section(result.out, "on");
    // After RETURN toggles the row, the count must fall to 0.
    EXPECT_TRUE(DetailsShown(Section(result.out, "off"), "NPC instances: 0")) << Section(result.out, "off");
    EXPECT_TRUE(DetailsShown(Section(result.out, "on"),
                             "Enables Kestrova for NPCs. Autoload configuration is used to select ratios."));
}

// A frame of the load list asks the game for names only while they are new: its native calls do
// not grow with the number of records.
TEST(GearboxMenuTest, LoadListFrameCostDoesNotGrowWithTheLibrary) {
    // Returns the native calls per frame for a library of `records` files. The count is measured
    // with the list open and its cursor below the search row.
    const auto callsPerFrame = [](int records) {
        TempRoot root;
        for (int i = 0; i < records; ++i) {
            // Records share 50 model names, so with 2000 files each model name appears 40 times.
            const std::string model = "model" + std::to_string(i % 50);
            root.Write("game/Kestrova/Configs/c" + std::to_string(i) + ".xml",
                       ConfigXml(model, "autoload_model", "tune " + std::to_string(i), {"-3", "2"}));
        }
        // Ten frames pass before the first count, so names first seen on opening are already
        // fetched. The counter is then printed twice, 100 frames apart.
        const auto result = RunInRoot(root, OpenIn("adder") + kOpenLoad + Tap("DOWN", 3) + "frames 10\n" +
                                                "print natives\nframes 100\nprint natives\n");
        EXPECT_EQ(result.status, 0) << result.err;
        const auto at = [&](std::size_t from) {
            // Finds the next "natives " after `from` and parses the number after it. It returns
            // the position past the label so the second search starts after the first count. A
            // missing label gives 0.
            const auto p = result.out.find("natives ", from);
            return p == std::string::npos ? std::pair<long, std::size_t>{0, p}
                                          : std::pair<long, std::size_t>{std::stol(result.out.substr(p + 8)), p + 8};
        };
        const auto first = at(0);
        const auto second = at(first.second);
        // For example, counts of 1200 and 1500 give 300 calls over 100 frames, which is 3 per
        // frame.
        return static_cast<double>(second.first - first.first) / 100.0;
    };
    const double small = callsPerFrame(20);
    const double large = callsPerFrame(2000);
    // Printed for information only; the test result rests on the two checks below.
    std::cout << "load list native calls per frame: " << small << " with 20 records, " << large
              << " with 2000 records\n";
    EXPECT_GT(small, 0.0);
    // Exact equality: a library of 2000 records must cost the same per frame as one of 20.
    EXPECT_EQ(large, small);
}

TEST(GearboxMenuTest, TakingAListEntryMarksUnsavedByEquality) {
    struct Case {
        bool editFirst;
        std::vector<const char*> query;  // picks one entry
        const char* status;              // the main menu's first row afterwards
    };
    // The first case raises the top gear and then takes the loaded record "mine" again: its values
    // equal the loaded ones, so the configuration is not unsaved. The second case takes "other"
    // without editing.
    const std::vector<Case> cases = {
        {true, {"M", "I", "N", "E"}, "Gearbox status"},                        // back to the loaded values
        {false, {"O", "T", "H", "E", "R"}, "Gearbox status ~o~(Unsaved)~s~"},  // another entry's values
    };
    for (const Case& c : cases) {
        TempRoot root;
        root.Write("game/Kestrova/Configs/adder.xml",
                   ConfigXml("adder", "autoload_model", "mine", {"-3", "3", "2", "1.5", "1.2", "1"}));
        root.Write("game/Kestrova/Configs/spare.xml", ConfigXml("adder", "undefined", "other", {"-3", "3", "2"}));
        std::string scenario = OpenIn("adder");
        // With the edit first, BACKSPACE, DOWN and RETURN reach the load list from the main menu;
        // otherwise kOpenLoad opens the list directly.
        scenario += c.editFirst ? kOpenEdit + Tap("RIGHT") + Tap("BACKSPACE") + Tap("DOWN") + Tap("RETURN") : kOpenLoad;
        for (const char* key : c.query)
            scenario += Tap(key);
        // DOWN moves from the search row to the single match, and RETURN applies it. After
        // leaving, UP 2 reaches the main menu's first row.
        scenario += Tap("DOWN") + Tap("RETURN") + "dump car.json\n" + Tap("BACKSPACE") + Tap("UP", 2) + "print menu\n";
        const auto result = RunInRoot(root, scenario);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_TRUE(Drawn(result.out, c.status)) << c.status << "\n" << result.out;
        // Five forward gears come from "mine" and two from "other", so the count shows which entry
        // was applied.
        EXPECT_EQ(Car(root)["topGear"], c.editFirst ? 5 : 2) << "the entry's values are applied";
    }
}

TEST(GearboxMenuTest, BaseListWithoutVehicleExplainsInsteadOfApplying) {
    TempRoot root;
    // One base record, for the adder, with one forward gear, kept in the base file and not in
    // Configs.
    root.Write("game/Kestrova/KestrovaBase.xml",
               "<KestrovaBase><Vehicle><ModelName>adder</ModelName><Description>Adder base</Description>"
               "<TopGear>1</TopGear><DriveMaxVel>40</DriveMaxVel><Gear0>-3</Gear0><Gear1>1</Gear1></Vehicle>"
               "</KestrovaBase>");
    // The adder is spawned but never entered, so there is no current vehicle. The keys reach the
    // base list, print it, press RETURN on the entry and RIGHT on it.
    const auto result = RunInRoot(root, "vehicle car adder\nframes 2\nwait 500ms\n" + Tap("VK_OEM_4") + Tap("DOWN") +
                                            Tap("RETURN") + Tap("RETURN") + Tap("DOWN") + "print menu\n" + Tap("RETURN") +
                                            Tap("RIGHT") + "dump state.json\nprint menu\n");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(Drawn(result.out, "No current vehicle"));
    EXPECT_TRUE(Drawn(result.out, "ADDER - Adder base")) << result.out;
    EXPECT_TRUE(DetailsShown(result.out, "Get in a vehicle to apply this configuration."));
    EXPECT_TRUE(DetailsShown(result.out, "Read-only base configuration. Save as a new configuration to customize it."));
    // RIGHT, the marking key of the load list, leaves the base entry drawn without the red prefix.
    EXPECT_FALSE(Drawn(result.out, "~r~ADDER - Adder base")) << "base entries cannot be marked";
    const auto notes = ReadJson(root.Path() / "run" / "state.json")["notifications"];
    ASSERT_FALSE(notes.empty());
    // Taking the entry applies nothing and asks the player to get in a vehicle.
    EXPECT_EQ(notes.back(), "~b~Kestrova~w~\nGet in a vehicle to apply a configuration.");
}

// The keyboard holds the game while the player types: a vehicle gone by then is not saved under a
// model and plate it no longer has.
TEST(GearboxMenuTest, VehicleGoneWhileTypingSavesNothing) {
    TempRoot root;
    // RETURN on the first save row opens the keyboard. The car is deleted before the answer "late"
    // is given.
    const auto result = RunInRoot(root, OpenIn("adder") + kOpenSave + Tap("RETURN") + "delete car\nkeyboard late\n" +
                                            "wait 300ms\ndump state.json\n");
    ASSERT_EQ(result.status, 0) << result.err;
    // No file may be written, not even under the car's former model and plate.
    EXPECT_TRUE(ConfigFiles(root).empty());
    const auto notes = ReadJson(root.Path() / "run" / "state.json")["notifications"];
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.back(), "~b~Kestrova~w~\nFailed to save configuration");
}

// Without the gearbox fields the vehicle reads as no gears and no ratios: the menus show what
// there is and never index past the ratio list.
TEST(GearboxMenuTest, UnknownGearboxFieldsShowAnEmptyGearbox) {
    TempRoot root;
    // "absent gear" runs before the menu opens, so every menu is built for a vehicle that reads as
    // having no gears.
    const auto result = RunInRoot(root, "absent gear\n" + OpenIn("adder") + "echo == main\nprint menu\n" + kOpenEdit +
                                            "echo == edit\nprint menu\n" + Tap("RIGHT") + "echo == raised\nprint menu\n");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(Drawn(Section(result.out, "main"), "Top gear: 0")) << result.out;
    EXPECT_TRUE(Drawn(Section(result.out, "main"), "Current ratio: 0.000000"));
    // With zero gears, the edit menu shows no reverse row at all.
    EXPECT_TRUE(Drawn(Section(result.out, "edit"), "Top gear: < 0 >"));
    EXPECT_FALSE(Drawn(Section(result.out, "edit"), "Reverse gear"));
    // Raising the count to 1 adds the "1st gear" row, so the menus grow with the count.
    EXPECT_TRUE(Drawn(Section(result.out, "raised"), "Top gear: < 1 >"));
    EXPECT_TRUE(Drawn(Section(result.out, "raised"), "1st gear"));
}

TEST(GearboxMenuTest, WalkthroughExampleShowsEveryStep) {
    TempRoot root;
    // The example scenario from the source tree is run as it stands. Its echo lines name the
    // sections checked below.
    const auto result = RunInRoot(root, ReadFile(fs::path(KESTROVA_SOURCE_DIR) / "examples" / "menu-walkthrough.scn"));
    ASSERT_EQ(result.status, 0) << result.err;
    // Each pair is a section name from the script and a text that must be drawn in that section.
    const std::vector<std::pair<const char*, const char*>> shown = {
        {"main menu with the gearbox status panel", "Gearbox status"},
        {"main menu with the gearbox status panel", "Origin: Default"},
        {"final drive: one step up, then typed in kph", "Final drive max: < 250 kph >"},
        {"save as specific vehicle, generic vehicle, generic with an empty description", "Current: plate tune"},
        {"another car of the model: the generic vehicle file loads; find the specific one by search",
         "Current: model tune"},
        {"another car of the model: the generic vehicle file loads; find the specific one by search",
         "ADDER - plate tune"},
        {"mark the specific file for deletion; it is gone once the menu closes", "~r~ADDER - plate tune"},
        {"mark the specific file for deletion; it is gone once the menu closes", "No matching configurations"},
        {"a one-gear car: the simulated CVT and its six values", "CVT: Load response rate"},
        {"settings: units, NPC support, the base configurations", "Imperial"},
        {"settings: units, NPC support, the base configurations", "No base configurations"},
    };
    for (const auto& [section, text] : shown)
        EXPECT_TRUE(Drawn(Section(result.out, section), text)) << section << ": " << text;
    // Three saves and one deletion leave two files.
    EXPECT_EQ(ConfigFiles(root).size(), 2u) << "three saved, one deleted";
    // The removed file is the one for the specific vehicle that the script marked.
    EXPECT_FALSE(fs::exists(root.ModuleDataFolder() / "Configs" / "ADDER_6_285kph_plate-tune.xml"));
}

}  // namespace
}  // namespace simtest
