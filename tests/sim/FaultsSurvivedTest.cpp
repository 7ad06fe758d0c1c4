// Faults a player's machine can throw at the plug-in at start-up: damaged or unreadable files and
// folders, a log path that is a folder, odd game builds. Every run must end normally with no
// sanitizer report, say what went wrong in the log, and leave every user file as it was.
#include "support/SimRun.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fmt/format.h>

#include <map>
#include <random>

namespace simtest {
namespace {

const std::string kGears = "<TopGear>1</TopGear><DriveMaxVel>50</DriveMaxVel><Gear0>-3</Gear0><Gear1>3</Gear1>";

std::string VehicleFile(const std::string& model) {
    return "<Vehicle><Description>d</Description><ModelName>" + model +
           "</ModelName><ModelHash>1</ModelHash><PlateText>SIM 001</PlateText>" + kGears + "</Vehicle>";
}

std::string Junk(std::size_t size) {
    std::mt19937 random(7);
    std::string junk(size, '\0');
    for (char& c : junk)
        c = static_cast<char>(random());
    return junk;
}

// A root with a settings file, one configuration and a base file, their texts remembered so the
// run can be checked to have left them alone.
class FaultsSurvivedTest : public testing::Test {
protected:
    TempRoot root;
    std::map<fs::path, std::string> userFiles;

    void Put(const std::string& relative, const std::string& text) {
        root.Write(relative, text);
        userFiles[root.Path() / relative] = text;
    }
    void Forget(const std::string& relative) { userFiles.erase(root.Path() / relative); }

    void SetUp() override {
        Put("game/Kestrova/settings_general.ini", "[OPTIONS]\nEnableNPC = true\nUnit = 1\n");
        Put("game/Kestrova/settings_menu.ini", "[MENU]\nMenuKey = F7\n");
        Put("game/Kestrova/Configs/adder.xml", VehicleFile("adder"));
        Put("game/Kestrova/KestrovaBase.xml",
            "<KestrovaBase><Vehicle><Description>b</Description><ModelName>zentorno</ModelName>" + kGears +
                "</Vehicle></KestrovaBase>");
    }

    // Runs a few frames in a car; the run must end normally and leave the user files untouched.
    RunResult Run(std::vector<std::string> args = {}, const std::optional<std::vector<std::string>>& runAs = {}) {
        const std::string scenario = "vehicle car adder\nenter car\nframes 30\n";
        RunResult result;
        if (runAs) {
            fs::create_directories(root.Path() / "run");
            RunOptions options{{"--root", root.Path().string()}, scenario, false, root.Path() / "run", *runAs};
            options.args.insert(options.args.end(), args.begin(), args.end());
            result = RunSim(root.Path() / "work", options);
        } else {
            result = RunInRoot(root, scenario, std::move(args));
        }
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        for (const auto& [path, text] : userFiles)
            EXPECT_TRUE(ReadFile(path) == text) << path << " changed";
        return result;
    }

    [[nodiscard]] std::string Log() const { return ReadFile(root.ModuleDataFolder() / "Kestrova.log"); }
    static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
};

TEST_F(FaultsSurvivedTest, ConfigsFolderIsAFile) {
    fs::remove_all(root.ModuleDataFolder() / "Configs");
    userFiles.erase(root.ModuleDataFolder() / "Configs" / "adder.xml");
    Put("game/Kestrova/Configs", "not a folder");
    Run();
    EXPECT_TRUE(Has(Log(), "[Config]")) << Log();
}

TEST_F(FaultsSurvivedTest, ConfigFilesOfGarbageAreReportedAndLeftAsTheyAre) {
    Put("game/Kestrova/Configs/garbage.xml", Junk(4096));
    Put("game/Kestrova/Configs/empty.xml", "");
    Put("game/Kestrova/Configs/truncated.xml", VehicleFile("adder").substr(0, 60));
    // Listed but gone when it is read, as a file deleted between the listing and the load.
    fs::create_symlink("nowhere.xml", root.ModuleDataFolder() / "Configs" / "deleted.xml");
    Run();
    const std::string log = Log();
    for (const char* name : {"garbage.xml", "empty.xml", "truncated.xml", "deleted.xml"})
        EXPECT_TRUE(Has(log, std::string(name) + " parsed with errors")) << name << "\n" << log;
}

TEST_F(FaultsSurvivedTest, TenThousandConfigFilesAllLoad) {
    for (int i = 0; i < 10000; ++i)
        root.Write(fmt::format("game/Kestrova/Configs/car{:05}.xml", i), VehicleFile(fmt::format("car{}", i)));
    Run();
    EXPECT_FALSE(Has(Log(), "[ ERROR ]")) << Log();
}

struct BaseCase {
    const char* name;
    std::string text;      // the base file; "-" for none
    const char* logLine;  // a part of the line that must be logged; empty when none
};
void PrintTo(const BaseCase& c, std::ostream* os) { *os << c.name; }

class BaseFileFaultsTest : public FaultsSurvivedTest, public testing::WithParamInterface<BaseCase> {};

TEST_P(BaseFileFaultsTest, StartUpGoesOn) {
    const BaseCase& c = GetParam();
    if (c.text == "-") {
        fs::remove(root.ModuleDataFolder() / "KestrovaBase.xml");
        Forget("game/Kestrova/KestrovaBase.xml");
    } else {
        Put("game/Kestrova/KestrovaBase.xml", c.text);
    }
    Run();
    if (*c.logLine) {
        EXPECT_TRUE(Has(Log(), c.logLine)) << Log();
    }
    EXPECT_TRUE(Has(Log(), "[Script] Started")) << Log();
}

std::string ManyBaseEntries(int count) {
    std::string text = "<KestrovaBase>";
    for (int i = 0; i < count; ++i)
        text += fmt::format("<Vehicle><Description>b</Description><ModelName>model{}</ModelName>{}</Vehicle>", i, kGears);
    return text + "</KestrovaBase>";
}

INSTANTIATE_TEST_SUITE_P(
    Sim, BaseFileFaultsTest,
    testing::Values(BaseCase{"Missing", "-", ""},
                    BaseCase{"Empty", "", "KestrovaBase.xml parsed with errors"},
                    BaseCase{"Damaged", "<KestrovaBase><Vehicle><ModelName>x</Model", "KestrovaBase.xml parsed with errors"},
                    BaseCase{"Junk", Junk(2048), "KestrovaBase.xml parsed with errors"},
                    BaseCase{"FiveThousandEntries", ManyBaseEntries(5000), ""},
                    BaseCase{"DuplicateNames",
                             "<KestrovaBase><Vehicle><Description>a</Description><ModelName>Adder</ModelName>" + kGears +
                                 "</Vehicle><Vehicle><Description>b</Description><ModelName>ADDER</ModelName>" +
                                 kGears + "</Vehicle></KestrovaBase>",
                             "Duplicate base ModelName [ADDER] - skipping"}),
    [](const auto& info) { return info.param.name; });

struct SettingsCase {
    const char* name;
    std::string (*text)();  // made when the test runs: the huge file is not built at registration
};
void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }

class SettingsFileFaultsTest : public FaultsSurvivedTest, public testing::WithParamInterface<SettingsCase> {};

// Both settings files get the same content; settings_general.ini is only read at start-up and
// settings_menu.ini is never written, so both must stay as they were.
TEST_P(SettingsFileFaultsTest, StartUpGoesOnWithUsableValues) {
    const SettingsCase& c = GetParam();
    const std::string text = c.text();
    Put("game/Kestrova/settings_general.ini", text);
    Put("game/Kestrova/settings_menu.ini", text);
    Run();
    EXPECT_TRUE(Has(Log(), "[Script] Started")) << Log();
    if (std::string(c.name) == "OutOfRange") {
        EXPECT_TRUE(Has(Log(), "[Settings] Invalid option Unit(")) << Log();
    }
}

std::string HugeSettings() {
    std::string text = "[OPTIONS]\nEnableNPC = true\n";
    const std::string line = "Filler = " + std::string(990, 'x') + "\n";
    while (text.size() < 100u * 1024 * 1024)
        text += line;
    return text + "Unit = 1\n";
}

INSTANTIATE_TEST_SUITE_P(
    Sim, SettingsFileFaultsTest,
    testing::Values(SettingsCase{"Empty", [] { return std::string(); }},
                    SettingsCase{"BinaryJunk", [] { return Junk(65536); }}, SettingsCase{"Huge", HugeSettings},
                    SettingsCase{"WrongTypes", [] { return std::string("[OPTIONS]\nEnableNPC = maybe\nUnit = mph\n[MENU]\nMenuKey = 12\n"
                                               "MenuX = left\nControllerButton1 = x\n[Title Text]\nRed = red\n"); }},
                    SettingsCase{"EveryKeyUnknown", [] { return std::string("[MENU]\nMenuKye = F7\n[Colours]\nRed = 1\n"
                                                                             "[OPTIONS]\nUnits = 1\n"); }},
                    SettingsCase{"OutOfRange", [] { return std::string("[OPTIONS]\nUnit = 99999999999999999999\n[MENU]\nMenuX = 1e300\n"
                                               "MenuY = -1e300\nControllerButton1 = 99999999999\n"
                                               "[Navigation]\nSmooth Factor = 1e999\n[Title Text]\nFont = -5\n"
                                               "Alpha = 4096\n"); }}),
    [](const auto& info) { return info.param.name; });

// Both settings files replaced by a folder, then by a FIFO: read as files that cannot be opened,
// as on Windows; start-up goes on with the defaults, nothing aborts or hangs, nothing is changed.
TEST_F(FaultsSurvivedTest, SettingsFilesThatAreFoldersOrFifos) {
    const std::vector<std::string> names = {"game/Kestrova/settings_general.ini", "game/Kestrova/settings_menu.ini"};
    for (const std::string& name : names) {
        Forget(name);
        fs::remove(root.Path() / name);
    }
    for (const bool fifo : {false, true}) {
        SCOPED_TRACE(fifo ? "FIFO" : "folder");
        for (const std::string& name : names) {
            if (fifo)
                ASSERT_EQ(::mkfifo((root.Path() / name).c_str(), 0600), 0);
            else
                fs::create_directory(root.Path() / name);
        }
        Run();
        EXPECT_TRUE(Has(Log(), "[Settings] CScriptSettings::Load Failed to load, SI_Error [-3]")) << Log();
        EXPECT_TRUE(Has(Log(), "[Script] Started")) << Log();
        for (const std::string& name : names) {
            EXPECT_EQ(fs::is_fifo(root.Path() / name), fifo) << name;
            EXPECT_EQ(fs::is_directory(root.Path() / name), !fifo) << name;
            fs::remove(root.Path() / name);
        }
    }
}

// Another program (an editor, a virus scan) holds the settings file when the menu closes: the save
// is tried again a few times, each pause short enough for the game, and gives up leaving the file
// as it was; once the file is let go, the next closing writes it.
TEST_F(FaultsSurvivedTest, AFileAnotherProgramHoldsIsTriedBrieflyAndLeftAsItWas) {
    const auto result = RunInRoot(root,
                                  "vehicle car adder\nenter car\nframes 2\nwait 500ms\n"
                                  "file hold game/Kestrova/settings_general.ini\n"
                                  "key tap F7\nwait 300ms\nkey tap F7\nwait 300ms\n"
                                  "file release game/Kestrova/settings_general.ini\n"
                                  "echo == held\nprint log\n"
                                  "key tap F7\nwait 300ms\nkey tap F7\nwait 300ms\n",
                                  {"--check"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err.find("check:"), std::string::npos) << result.err;
    const std::string held = result.out.substr(result.out.find("== held"));
    EXPECT_TRUE(Has(held, "held by another program")) << held;
    EXPECT_TRUE(Has(ReadFile(root.ModuleDataFolder() / "settings_general.ini"), "EnableNPC = true"));
    EXPECT_FALSE(Has(ReadFile(root.ModuleDataFolder() / "settings_general.ini"), "[OPTIONS]\nEnableNPC = true\nUnit = 1\n"))
        << "written once the file was let go";
}

class GameBuildsTest : public FaultsSurvivedTest, public testing::WithParamInterface<int> {};

TEST_P(GameBuildsTest, AnyVersionNumberStartsWithAVersionLine) {
    Run({"--game-version", std::to_string(GetParam())});
    EXPECT_TRUE(Has(Log(), "[Script] Started")) << Log();
}

INSTANTIATE_TEST_SUITE_P(Sim, GameBuildsTest,
                         testing::Values(-1, 0, 45, 46, 84, 85, 100, 101, 102, 103, 999, 1000, 1001, 1009, 1010, 1012,
                                         1013, 5000),
                         [](const auto& info) {
                             return info.param < 0 ? "Minus" + std::to_string(-info.param) : std::to_string(info.param);
                         });

TEST_F(FaultsSurvivedTest, ExecutableWithoutVersionInformation) {
    Run({"--exe-version", "none"});
    EXPECT_TRUE(Has(Log(), "[Script] Started")) << Log();
}

TEST_F(FaultsSurvivedTest, LogPathIsAFolder) {
    fs::create_directories(root.ModuleDataFolder() / "Kestrova.log");
    fs::create_directories(root.LocalAppData());
    Run();
}

// Unprivileged: a module data folder the player may not write and no local folder can be made.
TEST_F(FaultsSurvivedTest, NeitherDataFolderWritable) {
    const auto& runAs = UnprivilegedPrefix();
    if (!runAs)
        GTEST_SKIP() << "no way to run the simulator as an unprivileged user";
    fs::create_directories(root.LocalAppData());
    const auto readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                          fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    for (const auto& folder : {root.ModuleDataFolder() / "Configs", root.ModuleDataFolder(), root.LocalAppData()})
        fs::permissions(folder, readOnly);
    for (const auto& [path, text] : userFiles)
        fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    Run({}, runAs);
    fs::permissions(root.ModuleDataFolder(), fs::perms::owner_all, fs::perm_options::add);
    EXPECT_FALSE(fs::exists(root.LocalDataFolder()));
}

// Unprivileged: the Configs folder cannot be listed. It counts as empty, without a log line.
TEST_F(FaultsSurvivedTest, ConfigsFolderUnreadable) {
    const auto& runAs = UnprivilegedPrefix();
    if (!runAs)
        GTEST_SKIP() << "no way to run the simulator as an unprivileged user";
    fs::create_directories(root.LocalAppData());
    fs::permissions(root.Path() / "game", fs::perms::all);
    fs::permissions(root.ModuleDataFolder(), fs::perms::all);
    fs::permissions(root.ModuleDataFolder() / "Configs", fs::perms::none);
    Forget("game/Kestrova/Configs/adder.xml");
    Run({}, runAs);
    fs::permissions(root.ModuleDataFolder() / "Configs", fs::perms::owner_all);
    EXPECT_EQ(ReadFile(root.ModuleDataFolder() / "Configs" / "adder.xml"), VehicleFile("adder"));
    EXPECT_TRUE(Has(Log(), "[Script] Started")) << Log();
    EXPECT_TRUE(Has(Log(), "Configs] could not be read: Permission denied")) << Log();
}

// The game's memory holds what no sane vehicle has; the NPC instances run too (EnableNPC is on).
TEST_F(FaultsSurvivedTest, BrokenValuesInVehicleMemory) {
    const std::string scenario = "vehicle car adder\nvehicle npc adder\nenter car\nframes 5\n"
                                 "poke car topgear 254\npoke car ratio.1 nan\npoke car ratio.2 inf\n"
                                 "poke car maxvel inf\npoke car initmaxvel -inf\npoke car rpm nan\n"
                                 "poke car throttle inf\npoke car gear 200\n"
                                 "poke npc topgear 254\npoke npc maxvel nan\npoke npc ratio.0 -inf\nframes 60\n";
    const auto result = RunInRoot(root, scenario);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(Has(Log(), "[Script] Started")) << Log();
}

// More vehicles than the plug-in considers, and traffic deleted while NPC instances hold them.
TEST_F(FaultsSurvivedTest, FiveThousandVehiclesAndDeletionsBetweenFrames) {
    std::string scenario;
    for (int i = 0; i < 5000; ++i)
        scenario += fmt::format("vehicle v{} adder\n", i);
    scenario += "enter v0\nframes 3\n";
    for (int i = 1; i < 5000; i += 2)
        scenario += fmt::format("delete v{}\n", i);
    scenario += "frames 1\n";
    for (int i = 2; i < 5000; i += 4)
        scenario += fmt::format("kill v{}\n", i);
    scenario += "delete v0\nframes 3\n";
    const auto result = RunInRoot(root, scenario);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(Has(Log(), "[Script] Started")) << Log();
}

}  // namespace
}  // namespace simtest
