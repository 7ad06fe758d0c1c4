// Where the plug-in keeps its data and log: the local data folder when present, else the folder
// beside the module, and the move to the local folder when the log cannot be written.
#include "support/SimRun.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace simtest
