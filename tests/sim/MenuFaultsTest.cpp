// Faults a player can throw at the menus' saves and deletions: the Configs folder removed while the
// game runs, a read-only file, a deletion that cannot happen, descriptions no file name can hold.
// Every run must end normally with no sanitizer report, say in the log what went wrong, and leave
// every user file it did not mean to write as it was.
#include "support/MenuScenario.h"
#include "support/SimRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace simtest {
namespace {

// The player in an adder, the menu open at the main menu.
const std::string kOpen = OpenIn("adder");
// From the main menu: one more top gear, back, into the save menu (its first row is "Save").
const std::string kEditThenSaveMenu = Tap("DOWN") + Tap("RETURN") + Tap("RIGHT") + Tap("BACKSPACE") + Tap("DOWN", 2) +
                                      Tap("RETURN");

// A saved configuration with its model hash, so loading it never rewrites it.
std::string Config(const std::string& model, const std::string& hash, const std::string& description) {
    return "<?xml version=\"1.0\"?>\n<Vehicle>\n\t<ModelName>" + model + "</ModelName>\n\t<ModelHash>" + hash +
           "</ModelHash>\n\t<PlateText>autoload_model</PlateText>\n\t<Description>" + description +
           "</Description>\n\t<TopGear>5</TopGear>\n\t<DriveMaxVel>50</DriveMaxVel>\n\t<Gear0>-3</Gear0>\n"
           "\t<Gear1>3</Gear1>\n\t<Gear2>2</Gear2>\n\t<Gear3>1.5</Gear3>\n\t<Gear4>1.2</Gear4>\n\t<Gear5>1</Gear5>\n"
           "</Vehicle>\n";
}

const std::string kAdder = "3078201489";
const std::string kPanto = "3863274624";

const auto kReadOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
const auto kReadOnlyFolder = kReadOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;

class MenuFaultsTest : public testing::Test {
protected:
    TempRoot root;
    std::map<fs::path, std::string> userFiles;  // must be byte for byte the same after the run

    void Put(const std::string& relative, const std::string& text) {
        root.Write(relative, text);
        userFiles[root.Path() / relative] = text;
    }
    void Forget(const std::string& relative) { userFiles.erase(root.Path() / relative); }
    [[nodiscard]] fs::path Configs() const { return root.ModuleDataFolder() / "Configs"; }

    void SetUp() override { Put("game/Kestrova/settings_menu.ini", "[MENU]\nMenuKey = VK_OEM_4\n"); }

    // Runs the scenario (as an unprivileged user when `runAs` is given, after opening the folders
    // to everyone) and dumps the state to ROOT/run/state.json; the run must end normally and leave
    // the user files untouched.
    RunResult Run(const std::string& scenario, const std::optional<std::vector<std::string>>& runAs = {}) {
        RunResult result;
        fs::create_directories(root.Path() / "run");
        fs::remove(root.Path() / "run" / "state.json");
        if (runAs) {
            fs::create_directories(Configs());
            for (const fs::path& folder : {root.Path() / "run", root.Game(), root.ModuleDataFolder()})
                fs::permissions(folder, fs::perms::all);
            RunOptions options{{"--root", root.Path().string()}, scenario + "dump state.json\n", false,
                               root.Path() / "run", *runAs};
            result = RunSim(root.Path() / "work", options);
        } else {
            result = RunInRoot(root, scenario + "dump state.json\n");
        }
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        for (const auto& [path, text] : userFiles)
            EXPECT_TRUE(fs::is_regular_file(path) && ReadFile(path) == text) << path << " changed";
        return result;
    }

    [[nodiscard]] std::string Log() const { return ReadFile(root.ModuleDataFolder() / "Kestrova.log"); }
    [[nodiscard]] bool Logged(const std::string& part) const { return Log().find(part) != std::string::npos; }
    [[nodiscard]] std::string LastNotification() const {
        const auto notes = ReadJson(root.Path() / "run" / "state.json")["notifications"];
        return notes.empty() ? "" : notes.back().get<std::string>();
    }
    [[nodiscard]] std::vector<std::string> ConfigFiles() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(Configs(), ec))
            names.push_back(entry.path().filename().string());
        return names;
    }
};

const std::string kSaved = "~b~Kestrova~w~\nSaved changes";
const std::string kSavedNew = "~b~Kestrova~w~\nSaved as new configuration";
const std::string kFailed = "~b~Kestrova~w~\nFailed to save configuration";

// The player removed the Configs folder after the menu had loaded from it: the save makes the
// folder again and succeeds, in place and as a new file alike.
TEST_F(MenuFaultsTest, SaveAfterTheConfigsFolderWasRemovedMakesItAgain) {
    struct Case {
        std::string saveKeys;  // in the save menu, with the folder gone
        const char* file;
        const std::string& notification;
    };
    const std::vector<Case> cases = {
        {Tap("RETURN"), "adder.xml", kSaved},
        {Tap("DOWN", 2) + "keyboard again\n" + Tap("RETURN"), "ADDER_6_200kph_again.xml", kSavedNew},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        fs::remove_all(Configs());
        root.Write("game/Kestrova/Configs/adder.xml", Config("adder", kAdder, "mine"));
        Run(kOpen + kEditThenSaveMenu + "file remove game/Kestrova/Configs\n" + c.saveKeys);
        EXPECT_TRUE(Logged("[Config] Directory [" + Configs().string() + "] was missing, created it")) << Log();
        EXPECT_EQ(ConfigFiles(), std::vector<std::string>{c.file});
        EXPECT_NE(ReadFile(Configs() / c.file).find("<TopGear>6</TopGear>"), std::string::npos);
        EXPECT_EQ(LastNotification(), c.notification);
    }
}

// Unprivileged: the loaded file is read-only. "Save" leaves it byte for byte and says it failed.
TEST_F(MenuFaultsTest, SaveOverAReadOnlyFileFailsAndKeepsIt) {
    const auto& runAs = UnprivilegedPrefix();
    if (!runAs)
        GTEST_SKIP() << "no way to run the simulator as an unprivileged user";
    Put("game/Kestrova/Configs/adder.xml", Config("adder", kAdder, "mine"));
    fs::permissions(Configs(), fs::perms::all);
    fs::permissions(Configs() / "adder.xml", kReadOnly);
    Run(kOpen + kEditThenSaveMenu + Tap("RETURN"), runAs);
    EXPECT_TRUE(Logged("[Config] " + (Configs() / "adder.xml").string() + " failed to save")) << Log();
    EXPECT_EQ(LastNotification(), kFailed);
    EXPECT_EQ(ConfigFiles(), std::vector<std::string>{"adder.xml"}) << "no temporary file left";
}

// A file marked for deletion that cannot be deleted when the menu closes: one error line, the
// run goes on, nothing else is touched.
TEST_F(MenuFaultsTest, DeletionThatFailsOnClosingIsReported) {
    struct Case {
        const char* name;
        bool unprivileged;
        std::string beforeClosing;  // what the player does to the marked file meanwhile
    };
    const std::vector<Case> cases = {
        {"non-empty folder in the file's place", false,
         "file remove game/Kestrova/Configs/panto.xml\nfile folder game/Kestrova/Configs/panto.xml/kept\n"},
        {"read-only folder", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& runAs = UnprivilegedPrefix();
        if (c.unprivileged && !runAs) {
            std::cout << "skipped '" << c.name << "': no way to run the simulator as an unprivileged user\n";
            continue;
        }
        fs::remove_all(Configs());
        Forget("game/Kestrova/Configs/panto.xml");
        Put("game/Kestrova/Configs/adder.xml", Config("adder", kAdder, "mine"));
        if (!c.beforeClosing.empty()) {
            root.Write("game/Kestrova/Configs/panto.xml", Config("panto", kPanto, "city car"));
        } else {
            Put("game/Kestrova/Configs/panto.xml", Config("panto", kPanto, "city car"));
            fs::permissions(Configs(), kReadOnlyFolder);
        }
        // The search finds the panto whatever order the folder lists its files in.
        Run(kOpen + kOpenLoad + Tap("P") + Tap("A") + Tap("N") + Tap("T") + Tap("O") + Tap("DOWN") + Tap("RIGHT") +
                c.beforeClosing + Tap("VK_OEM_4") + "frames 2\n",
            c.unprivileged ? runAs : std::nullopt);
        fs::permissions(Configs(), fs::perms::owner_all, fs::perm_options::add);
        EXPECT_TRUE(Logged("[Config] Failed to remove file " + (Configs() / "panto.xml").string())) << Log();
        if (!c.beforeClosing.empty()) {
            EXPECT_TRUE(fs::is_directory(Configs() / "panto.xml" / "kept"));
        }
    }
}

// Descriptions the file name cannot take as they are. The file lands in the Configs folder under
// a visible name, holds the description (cut to the keyboard field's 127 characters) and is the
// configuration the adder loads afterwards.
TEST_F(MenuFaultsTest, AnyTypedDescriptionGivesASoundFile) {
    const std::string longText = std::string(126, 'a') + "\xc3\xa9" + std::string(173, 'b');  // 300 characters
    const std::string kept = std::string(126, 'a') + "\xc3\xa9";
    struct Case {
        const char* name;
        std::string typed;        // a scenario word
        std::string description;  // what the file holds
        std::string file;
        const char* logLine;  // empty: none expected
    };
    const std::vector<Case> cases = {
        {"300 characters", longText, kept, "ADDER_6_200kph_" + kept + ".xml",
         "[Config] Typed description longer than 127 characters, cut to ["},
        {"forbidden characters only", "\"\\\\/:?\\\"<>|*\"", "\\/:?\"<>|*", "ADDER_6_200kph__________.xml", ""},
        {"dots only", "..", "..", "ADDER_6_200kph_...xml", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(Configs());
        Run(kOpen + kOpenSave + Tap("DOWN") + "keyboard " + c.typed + "\n" + Tap("RETURN"));
        EXPECT_EQ(ConfigFiles(), std::vector<std::string>{c.file});
        EXPECT_EQ(LastNotification(), kSavedNew);
        const std::string xml = ReadFile(Configs() / c.file);
        std::string escaped;
        for (char ch : c.description)
            escaped += ch == '<' ? "&lt;" : ch == '>' ? "&gt;" : std::string(1, ch);
        EXPECT_NE(xml.find("<Description>" + escaped + "</Description>"), std::string::npos) << xml;
        // Saved for the model, the file is read back at once and becomes the loaded configuration.
        const auto texts = ReadJson(root.Path() / "run" / "state.json")["lastFrame"]["texts"];
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                                [&](const auto& t) { return t["text"] == "Current: " + c.description; }))
            << texts.dump();
        EXPECT_FALSE(Logged("parsed with errors")) << Log();
        if (*c.logLine) {
            EXPECT_TRUE(Logged(c.logLine)) << Log();
        }
    }
}

// A damaged or hostile file with a description of a megabyte: every menu that shows it draws a
// screenful (no line below the screen, no text longer than a screen can show) and the file stays.
TEST_F(MenuFaultsTest, AMegabyteDescriptionIsShownOnlyAsFarAsTheScreenGoes) {
    std::string description;
    for (int i = 0; i < 200000; ++i)
        description += "word ";
    Put("game/Kestrova/Configs/adder.xml", Config("adder", kAdder, description));
    struct Case {
        const char* menu;
        std::string keys;  // from the main menu
    };
    const std::vector<Case> cases = {
        {"main menu, status panel", ""},
        {"gearbox edit", kOpenEdit},
        {"load menu, the entry highlighted", kOpenLoad + Tap("DOWN")},
        {"save menu", kOpenSave},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        Run(kOpen + c.keys);
        const auto texts = ReadJson(root.Path() / "run" / "state.json")["lastFrame"]["texts"];
        EXPECT_LT(texts.size(), 100u);
        int panelLines = 0;
        for (const auto& t : texts) {
            const std::string text = t["text"];
            EXPECT_LT(text.size(), 1000u) << text.substr(0, 40);
            EXPECT_LT(t["y"].get<double>(), 1.003) << text.substr(0, 40);
            panelLines += text.starts_with("word word ") ? 1 : 0;
        }
        EXPECT_GT(panelLines, 20) << "the panel shows the description down to the screen's bottom";
    }
}

}  // namespace
}  // namespace simtest
