// Where the plug-in keeps its data and log: the local data folder when present, else the folder
// beside the module, and the move to the local folder when the log cannot be written.
#include "support/SimRun.h"

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <algorithm>
#include <chrono>
#include <functional>

namespace simtest {
namespace {

enum class Where { ModuleFolder, LocalFolder, RelativeLocalFolder };

struct FolderCase {
    const char* name;
    std::string module;
    Where prepared;  // which folders exist before the run (the module folder always does)
    bool noLocalAppData;
    Where expected;
    std::string logName;
};

void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

class DataFolderTest : public testing::TestWithParam<FolderCase> {};

TEST_P(DataFolderTest, ChoosesTheFolderAndNamesTheLogAfterTheModule) {
    const auto& c = GetParam();
    TempRoot root;
    const fs::path cwd = root.Path() / "run";
    const fs::path relativeLocal = cwd / "Orvessa" / "Kestrova";
    root.Write("game/Kestrova/settings_general.ini", "[General]\n");
    root.Write("game/Kestrova/Configs/x.xml", "<Vehicle/>\n");
    if (c.prepared == Where::LocalFolder)
        fs::create_directories(root.LocalDataFolder());
    if (c.prepared == Where::RelativeLocalFolder)
        fs::create_directories(relativeLocal);
    fs::create_directories(root.LocalAppData());

    std::vector<std::string> args{"--module", c.module};
    if (c.noLocalAppData)
        args.insert(args.end(), {"--localappdata", "none"});
    const auto result = RunInRoot(root, "frames 1\n", args);
    ASSERT_EQ(result.status, 0) << result.err;

    const fs::path folder = c.expected == Where::ModuleFolder  ? root.ModuleDataFolder()
                            : c.expected == Where::LocalFolder ? root.LocalDataFolder()
                                                               : relativeLocal;
    const std::string shown = c.expected == Where::RelativeLocalFolder ? "Orvessa/Kestrova" : folder.string();
    const auto lines = Lines(ReadFile(folder / c.logName));
    ASSERT_GE(lines.size(), 2u) << "no log at " << folder / c.logName;
    EXPECT_TRUE(lines[1].ends_with("] [Script] Data path: " + shown)) << lines[1];

    // Nothing is copied and no other folder is made or logged into.
    if (c.expected != Where::ModuleFolder) {
        EXPECT_FALSE(fs::exists(folder / "settings_general.ini"));
        EXPECT_FALSE(fs::exists(root.ModuleDataFolder() / c.logName));
    }
    if (c.prepared == Where::ModuleFolder) {
        EXPECT_FALSE(fs::exists(root.LocalAppData() / "Orvessa"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sim, DataFolderTest,
    testing::Values(
        FolderCase{"NoLocalFolder", "Kestrova.asi", Where::ModuleFolder, false, Where::ModuleFolder, "Kestrova.log"},
        FolderCase{"LocalFolderPresent", "Kestrova.asi", Where::LocalFolder, false, Where::LocalFolder, "Kestrova.log"},
        FolderCase{"ModuleNameWithTwoDots", "a.b.asi", Where::ModuleFolder, false, Where::ModuleFolder, "a.b.log"},
        FolderCase{"ModuleNameWithoutDot", "Kestrova", Where::ModuleFolder, false, Where::ModuleFolder, "Kestrova.log"},
        FolderCase{"NoLocalAppDataUsesRelativeFolder", "Kestrova.asi", Where::RelativeLocalFolder, true,
                   Where::RelativeLocalFolder, "Kestrova.log"}),
    [](const auto& info) { return info.param.name; });

// The log cannot be written beside the module (as in a game folder under Program Files): the run
// is made as an unprivileged user over a module data folder it may only read.
class DataFolderFallbackTest : public testing::TestWithParam<bool> {};

TEST_P(DataFolderFallbackTest, CopiesTheModuleFolderIntoTheLocalFolderAndWarnsFirst) {
    const bool noLocalAppData = GetParam();
    const auto& runAs = UnprivilegedPrefix();
    if (!runAs)
        GTEST_SKIP() << "no way to run the simulator as an unprivileged user";

    TempRoot root;
    const fs::path cwd = root.Path() / "run";
    const fs::path local = noLocalAppData ? cwd / "Orvessa" / "Kestrova" : root.LocalDataFolder();
    const std::string localShown = noLocalAppData ? "Orvessa/Kestrova" : local.string();
    root.Write("game/Kestrova/settings_general.ini", "[General]\n");
    root.Write("game/Kestrova/Configs/x.xml", "<Vehicle/>\n");
    fs::create_directories(root.LocalAppData());
    fs::create_directories(cwd);
    for (const auto& writable : {root.LocalAppData(), cwd})
        fs::permissions(writable, fs::perms::all);
    // Read-only files (their copies must be made writable) in a folder the run may not write to.
    // Sub-folders stay writable by their owner: on Linux a copied read-only folder would refuse
    // the files copied into it, which a Windows folder's read-only attribute does not.
    const auto readOnlyFile = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const auto readOnlyFolder = readOnlyFile | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    for (const auto& file : {root.ModuleDataFolder() / "settings_general.ini", root.ModuleDataFolder() / "Configs" / "x.xml"})
        fs::permissions(file, readOnlyFile);
    fs::permissions(root.ModuleDataFolder(), readOnlyFolder);

    RunOptions options{{"--root", root.Path().string()}, "frames 1\n", false, cwd, *runAs};
    if (noLocalAppData)
        options.args.insert(options.args.end(), {"--localappdata", "none"});
    const auto result = RunSim(root.Path() / "work", options);
    fs::permissions(root.ModuleDataFolder(), fs::perms::owner_all, fs::perm_options::add);
    ASSERT_EQ(result.status, 0) << result.err;

    const auto lines = Lines(ReadFile(local / "Kestrova.log"));
    ASSERT_GE(lines.size(), 3u) << "no log at " << local << " or unexpected lines:\n" << ReadFile(local / "Kestrova.log");
    EXPECT_TRUE(lines[0].ends_with("] [WARNING] [Path] Copied to [" + localShown + "] from [" +
                                   root.ModuleDataFolder().string() + "] due to read/write issues."))
        << lines[0];
    EXPECT_TRUE(lines[2].ends_with("] [Script] Data path: " + localShown)) << lines[2];
    EXPECT_FALSE(fs::exists(root.ModuleDataFolder() / "Kestrova.log"));

    for (const auto& copied : {local / "settings_general.ini", local / "Configs" / "x.xml"}) {
        ASSERT_TRUE(fs::exists(copied)) << copied;
        EXPECT_NE(fs::status(copied).permissions() & fs::perms::owner_write, fs::perms::none) << copied;
    }
    EXPECT_EQ(ReadFile(local / "Configs" / "x.xml"), "<Vehicle/>\n");
}

INSTANTIATE_TEST_SUITE_P(Sim, DataFolderFallbackTest, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "NoLocalAppData" : "LocalAppData"; });

// The copy into the local data folder runs out of room (a small tmpfs, mounted when the tests run
// as root; the module data folder is a tmpfs mounted read-only, so that root cannot write the log
// there either): each file is there whole or not at all, the log says so, and the next start, with
// room again, copies what is missing.
TEST(DataFolderFaultsTest, ACopyCutShortLeavesNoCutFileAndIsDoneAgainAtTheNextStart) {
    TempRoot root;
    fs::create_directories(root.ModuleDataFolder());
    fs::create_directories(root.LocalAppData());
    const auto mounted = [](const fs::path& at, const std::string& options, unsigned long flags = 0) {
        return ::mount("tmpfs", at.c_str(), "tmpfs", flags, options.c_str()) == 0;
    };
    if (!mounted(root.ModuleDataFolder(), "size=64k"))
        GTEST_SKIP() << "no tmpfs can be mounted here (the tests do not run as root)";
    const std::string settings = "[OPTIONS]\r\nUnit = 1\r\n" + std::string(5000, ';') + "\r\n";
    const std::string config = "<Vehicle/>" + std::string(10000, ' ');
    root.Write("game/Kestrova/settings_general.ini", settings);
    root.Write("game/Kestrova/Configs/a.xml", config);
    const bool readOnly = mounted(root.ModuleDataFolder(), "size=64k", MS_REMOUNT | MS_RDONLY);
    // Four pages: room for one of the two files and the log, not for both files.
    const bool small = mounted(root.LocalAppData(), "size=16k");
    const auto unmount = [&] {
        ::umount(root.LocalAppData().c_str());
        ::umount(root.ModuleDataFolder().c_str());
    };
    if (!readOnly || !small) {
        unmount();
        FAIL() << "the tmpfs could not be remounted read-only or mounted small";
    }

    const fs::path local = root.LocalDataFolder();
    const auto first = RunInRoot(root, "frames 1\n");
    const std::string firstLog = ReadFile(local / "Kestrova.log");
    const bool settingsCopied = fs::exists(local / "settings_general.ini");
    const bool configCopied = fs::exists(local / "Configs" / "a.xml");
    const bool markLeft = fs::exists(local / "copy-incomplete");
    const std::string settingsRead = settingsCopied ? ReadFile(local / "settings_general.ini") : settings;
    const std::string configRead = configCopied ? ReadFile(local / "Configs" / "a.xml") : config;
    const bool partLeft = fs::exists(local / "settings_general.ini.part") || fs::exists(local / "Configs" / "a.xml.part");

    mounted(root.LocalAppData(), "size=64k", MS_REMOUNT);
    const auto second = RunInRoot(root, "frames 1\n");
    const std::string secondLog = ReadFile(local / "Kestrova.log");
    const std::string settingsAfter = ReadFile(local / "settings_general.ini");
    const std::string configAfter = ReadFile(local / "Configs" / "a.xml");
    const bool markAfter = fs::exists(local / "copy-incomplete");
    unmount();

    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(settingsCopied, configCopied) << "one file fits, the other does not";
    EXPECT_EQ(settingsRead, settings);
    EXPECT_EQ(configRead, config);
    EXPECT_FALSE(partLeft);
    EXPECT_TRUE(markLeft);
    EXPECT_NE(firstLog.find("[Path] copy failed for ["), std::string::npos) << firstLog;
    EXPECT_NE(firstLog.find("[Path] The copy is not complete; the next start copies again."), std::string::npos)
        << firstLog;

    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(settingsAfter, settings);
    EXPECT_EQ(configAfter, config);
    EXPECT_FALSE(markAfter);
    EXPECT_NE(secondLog.find("[Path] Copied to [" + local.string() + "] from [" + root.ModuleDataFolder().string() +
                             "] again: the last copy was not complete."),
              std::string::npos)
        << secondLog;
    EXPECT_EQ(secondLog.find("copy failed"), std::string::npos) << secondLog;
}

// The lines of a run's log in the local data folder, without their time stamps.
std::vector<std::string> LocalLog(const TempRoot& root) {
    std::vector<std::string> lines;
    for (const std::string& line : Lines(ReadFile(root.LocalDataFolder() / "Kestrova.log")))
        lines.push_back(line.substr(std::min(line.size(), line.find("] [") + 2)));
    return lines;
}

bool Has(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

// The local data folder holds the mark of an unfinished copy, which lists what did not come over.
// Only that comes over again, so a file the player has deleted since stays deleted; an entry that
// fails at every start is given up after its third try, so the copy is not open for ever.
TEST(DataFolderFaultsTest, TheMarkOfAnUnfinishedCopyBringsBackOnlyWhatItLists) {
    TempRoot root;
    for (const char* name : {"late.xml", "deleted.xml", "stuck.xml"})
        root.Write(fs::path("game/Kestrova/Configs") / name, name);
    const fs::path local = root.LocalDataFolder();
    const fs::path mark = local / "copy-incomplete";
    // A folder with content, older than the file, where stuck.xml would go: its copy fails each time.
    root.Write("localappdata/Orvessa/Kestrova/Configs/stuck.xml/in the way", "");
    fs::last_write_time(local / "Configs" / "stuck.xml", fs::file_time_type::clock::now() - std::chrono::hours(24 * 365));
    root.Write("localappdata/Orvessa/Kestrova/copy-incomplete", "1 Configs/late.xml\n1 Configs/stuck.xml\n");
    const std::string stuck = (root.ModuleDataFolder() / "Configs" / "stuck.xml").string();

    ASSERT_EQ(RunInRoot(root, "frames 1\n").status, 0);
    auto log = LocalLog(root);
    EXPECT_TRUE(Has(log, "[WARNING] [Path] Copied to [" + local.string() + "] from [" + root.ModuleDataFolder().string() +
                             "] again: the last copy was not complete."));
    EXPECT_TRUE(Has(log, "[ ERROR ] [Path] copy failed for [" + stuck + "]: "));
    EXPECT_TRUE(Has(log, "[WARNING] [Path] The copy is not complete; the next start copies again."));
    EXPECT_EQ(ReadFile(local / "Configs" / "late.xml"), "late.xml");
    EXPECT_FALSE(fs::exists(local / "Configs" / "deleted.xml")) << "a file the player deleted came back";
    EXPECT_NE(ReadFile(mark).find("\n2 Configs/stuck.xml\n"), std::string::npos) << ReadFile(mark);

    ASSERT_EQ(RunInRoot(root, "frames 1\n").status, 0);
    log = LocalLog(root);
    EXPECT_TRUE(Has(log, "[ ERROR ] [Path] Gave up copying [" + stuck + "] after 3 tries: copy it by hand if it is "
                         "needed."));
    EXPECT_FALSE(Has(log, "the next start copies again"));
    EXPECT_FALSE(fs::exists(mark));

    ASSERT_EQ(RunInRoot(root, "frames 1\n").status, 0);
    EXPECT_FALSE(Has(LocalLog(root), "[Path]"));
    EXPECT_FALSE(fs::exists(local / "Configs" / "deleted.xml"));
}

// A mark that lists nothing (an earlier version's, or one left by a copy cut short before its end)
// has the whole module data folder copied again: a link that leads back into it ("Configs\back"
// to "..") is not followed, so the copy ends and takes every other entry, the settings included;
// names of 251 to 255 bytes, which have no room for ".part", come over under a shorter temporary
// name. A mark that is a folder is reported: an empty one is removed and the copy made; one with
// content is left, and nothing is copied, as nothing could be recorded.
TEST(DataFolderFaultsTest, ACopyMadeAgainTakesEveryEntryOnceWhateverTheTreeHolds) {
    const std::string longName = std::string(251, 'n') + ".xml";  // 255 bytes
    const std::string longerPart = std::string(248, 'p');        // 248 bytes, 253 with ".part"
    struct Case {
        const char* name;
        std::function<void(const TempRoot&)> mark;
        bool copied;
        std::string line;
    };
    const Case cases[] = {
        {"a mark without entries",
         [](const TempRoot& root) { root.Write("localappdata/Orvessa/Kestrova/copy-incomplete", ""); }, true,
         "again: the last copy was not complete."},
        {"an empty folder as the mark",
         [](const TempRoot& root) { fs::create_directories(root.LocalDataFolder() / "copy-incomplete"); }, true,
         "] was in the place of the mark of an unfinished copy, not a file: it is removed and the copy made again."},
        {"a folder with content as the mark",
         [](const TempRoot& root) { root.Write("localappdata/Orvessa/Kestrova/copy-incomplete/x", "x"); }, false,
         "] is in the place of the mark of an unfinished copy and cannot be removed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempRoot root;
        root.Write("game/Kestrova/settings_general.ini", "[OPTIONS]\r\nUnit = 1\r\n");
        root.Write("game/Kestrova/Configs/" + longName, "long");
        root.Write("game/Kestrova/Configs/" + longerPart, "longer");
        fs::create_directory_symlink("..", root.ModuleDataFolder() / "Configs" / "back");
        fs::create_directories(root.LocalDataFolder());
        c.mark(root);
        const auto result = RunInRoot(root, "frames 1\n");
        ASSERT_EQ(result.status, 0) << result.err;
        const auto log = LocalLog(root);
        EXPECT_TRUE(Has(log, c.line)) << ReadFile(root.LocalDataFolder() / "Kestrova.log");
        const fs::path local = root.LocalDataFolder();
        EXPECT_EQ(fs::exists(local / "settings_general.ini"), c.copied);
        EXPECT_EQ(fs::exists(local / "Configs" / longName), c.copied);
        EXPECT_EQ(fs::exists(local / "Configs" / longerPart), c.copied);
        EXPECT_FALSE(fs::exists(local / "Configs" / "back"));
        if (c.copied) {
            EXPECT_TRUE(Has(log, "[WARNING] [Path] [" + (root.ModuleDataFolder() / "Configs" / "back").string() +
                                     "] leads to [" + root.ModuleDataFolder().string() + "], which it is in: not followed"));
            EXPECT_FALSE(Has(log, "copy failed"));
            EXPECT_FALSE(fs::exists(local / "copy-incomplete"));
            std::vector<std::string> names;
            for (const auto& entry : fs::directory_iterator(local / "Configs"))
                names.push_back(entry.path().filename().string());
            std::sort(names.begin(), names.end());
            EXPECT_EQ(names, (std::vector<std::string>{longName, longerPart}));
        } else {
            EXPECT_EQ(ReadFile(local / "copy-incomplete" / "x"), "x");
        }
    }
}

// The local data folder's place as the Local AppData folder shows it: a link that leads nowhere
// is no data folder (the module data folder is used); a parent that cannot be searched is named
// in the log line of the failed test (unprivileged).
TEST(DataFolderFaultsTest, ALocalFolderThatCannotBeFoundOrTestedLeavesTheModuleFolder) {
    {
        TempRoot root;
        fs::create_directories(root.LocalAppData() / "Orvessa");
        fs::create_symlink(root.Path() / "gone", root.LocalDataFolder());
        const auto result = RunInRoot(root, "frames 1\n");
        ASSERT_EQ(result.status, 0) << result.err;
        const std::string log = ReadFile(root.ModuleDataFolder() / "Kestrova.log");
        EXPECT_NE(log.find("] [Script] Data path: " + root.ModuleDataFolder().string()), std::string::npos) << log;
        EXPECT_FALSE(fs::exists(root.Path() / "gone"));
    }
    const auto& runAs = UnprivilegedPrefix();
    if (!runAs)
        GTEST_SKIP() << "no way to run the simulator as an unprivileged user";
    TempRoot root;
    fs::create_directories(root.LocalAppData() / "Orvessa");
    fs::create_directories(root.ModuleDataFolder());
    fs::permissions(root.Path(), fs::perms::all);
    fs::permissions(root.Game(), fs::perms::all);
    fs::permissions(root.ModuleDataFolder(), fs::perms::all);
    fs::permissions(root.LocalAppData() / "Orvessa", fs::perms::none);
    const RunOptions options{{"--root", root.Path().string()}, "frames 1\n", false, root.Path(), *runAs};
    const auto result = RunSim(root.Path() / "work", options);
    fs::permissions(root.LocalAppData() / "Orvessa", fs::perms::owner_all);
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string log = ReadFile(root.ModuleDataFolder() / "Kestrova.log");
    EXPECT_NE(log.find("[ ERROR ] [Path] exists failed for [" + root.LocalDataFolder().string() + "]: Permission denied"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("] [Script] Data path: " + root.ModuleDataFolder().string()), std::string::npos) << log;
}

// A file named Kestrova where the module data folder would be: the folder cannot be made, so the
// data goes to the local data folder, whose log says why.
TEST(DataFolderFaultsTest, AModuleFolderThatCannotBeMadeLeadsToTheLocalFolder) {
    TempRoot root;
    root.Write("game/Kestrova", "not a folder\n");
    fs::create_directories(root.LocalAppData());
    const auto result = RunInRoot(root, "frames 1\n");
    ASSERT_EQ(result.status, 0) << result.err;
    const auto lines = Lines(ReadFile(root.LocalDataFolder() / "Kestrova.log"));
    ASSERT_GE(lines.size(), 4u) << "no log in the local data folder";
    EXPECT_NE(lines[0].find("] [ ERROR ] [Path] create_directories failed for [" + root.ModuleDataFolder().string() + "]: "),
              std::string::npos)
        << lines[0];
    EXPECT_TRUE(lines[1].ends_with("] [WARNING] [Path] Using [" + root.LocalDataFolder().string() + "] instead of [" +
                                   root.ModuleDataFolder().string() + "], which could not be made."))
        << lines[1];
    EXPECT_TRUE(lines[3].ends_with("] [Script] Data path: " + root.LocalDataFolder().string())) << lines[3];
    EXPECT_EQ(ReadFile(root.ModuleDataFolder()), "not a folder\n");
}

}  // namespace
}  // namespace simtest
