// The player's readme (packaging/README.txt) against the plug-in itself: a fresh install from the
// release files is started and the menu opened and closed twice; every line above INFO that the
// log then holds is quoted in the readme, and they are the ones it announces. The readme names
// the version the plug-in's banner gives and has a changelog entry for it, and the lines its check
// after installing quotes are the lines the log starts with.
#include "support/SimRun.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace simtest {
namespace {

const fs::path kPackaging = fs::path(KESTROVA_SOURCE_DIR) / "packaging";

// The log's lines without their time stamps, from the level label on.
std::vector<std::string> LogEntries(const TempRoot& root) {
    std::vector<std::string> entries;
    for (const std::string& line : Lines(ReadFile(root.ModuleDataFolder() / "Kestrova.log"))) {
        const auto level = line.find("] [");
        entries.push_back(level == std::string::npos ? line : line.substr(level + 2));
    }
    return entries;
}

// A log entry as the readme quotes it: a folder path shown as "...\Kestrova\Configs", the menu
// settings as "...\Kestrova\settings_menu.ini".
std::string AsQuoted(const std::string& entry) {
    static const std::regex configsFolder(R"(\[[^\]]*Kestrova[\\/]Configs\])");
    static const std::regex menuSettings(R"(\] [^\] ]*Kestrova[\\/]settings_menu\.ini:)");
    return std::regex_replace(std::regex_replace(entry, configsFolder, R"([...\Kestrova\Configs])"), menuSettings,
                              R"(] ...\Kestrova\settings_menu.ini:)");
}

// `text` with every run of white space (a line end and the next line's indentation included) made
// one space: the readme breaks a log line too long for its width and goes on indented.
std::string OneSpaced(const std::string& text) {
    static const std::regex space(R"(\s+)");
    return std::regex_replace(text, space, " ");
}

struct Install {
    const char* name;
    bool withConfigsFolder;
    const char* menuKey;  // MenuKey written into settings_menu.ini; nullptr: the shipped file
    std::vector<std::string> expected;  // the entries above INFO, in order
};

const std::string kLoadFailed = "[ ERROR ] [Settings] CScriptSettings::Load Failed to load, SI_Error [-3]";
const std::string kSaveFailed = "[ ERROR ] [Settings] CScriptSettings::Save Failed to load, SI_Error [-3]";
const std::string kNoConfigs = R"([ ERROR ] [Config] Directory [...\Kestrova\Configs] not found!)";

TEST(PlayerReadmeTest, QuotesEveryLineAFreshInstallLogsAboveInfo) {
    const std::string readme = ReadFile(kPackaging / "README.txt");
    const Install installs[] = {
        // At start, at the first opening, at the first closing; the file exists from then on.
        {"as shipped", true, nullptr, {kLoadFailed, kLoadFailed, kSaveFailed}},
        // The folder is looked for at start and at every opening; nothing saved creates it here.
        {"without Configs", false, nullptr,
         {kLoadFailed, kNoConfigs, kLoadFailed, kNoConfigs, kSaveFailed, kNoConfigs}},
        // A lower-case key name is unknown: the key does nothing, and the log says so.
        {"lower-case menu key", true, "f5",
         {kLoadFailed,
          R"([WARNING] [Menu] ...\Kestrova\settings_menu.ini: [MENU] MenuKey holds [f5], not a key name: the key )"
          "is unbound"}},
    };
    for (const Install& install : installs) {
        SCOPED_TRACE(install.name);
        TempRoot root;
        const fs::path data = root.ModuleDataFolder();
        fs::create_directories(data);
        if (install.withConfigsFolder)
            fs::create_directories(data / "Configs");
        fs::copy_file(kPackaging / "KestrovaBase.xml", data / "KestrovaBase.xml");
        if (install.menuKey)
            root.Write("game/Kestrova/settings_menu.ini", std::string("[MENU]\nMenuKey = ") + install.menuKey + "\n");
        else
            fs::copy_file(kPackaging / "settings_menu.ini", data / "settings_menu.ini");

        std::string scenario = "model tailgater\nvehicle car tailgater\nenter car\nframes 2\nwait 500ms\n";
        for (int i = 0; i < 4; ++i)  // open, close, open, close
            scenario += "key tap VK_OEM_4\nwait 300ms\n";
        const auto result = RunInRoot(root, scenario);
        ASSERT_EQ(result.status, 0) << result.err;

        std::vector<std::string> aboveInfo;
        for (const std::string& entry : LogEntries(root)) {
            if (entry.rfind("[ INFO  ]", 0) == 0)
                continue;
            aboveInfo.push_back(AsQuoted(entry));
            EXPECT_NE(OneSpaced(readme).find(OneSpaced(aboveInfo.back())), std::string::npos)
                << "not in the readme: " << aboveInfo.back();
        }
        EXPECT_EQ(aboveInfo, install.expected);
    }
}

TEST(PlayerReadmeTest, NamesTheVersionOfTheBannerWithAChangelogEntry) {
    TempRoot root;
    ASSERT_EQ(RunInRoot(root, "frames 1\n").status, 0);
    const std::vector<std::string> entries = LogEntries(root);
    ASSERT_FALSE(entries.empty());
    std::smatch banner;
    ASSERT_TRUE(std::regex_search(entries[0], banner, std::regex(R"(Kestrova v([0-9]+\.[0-9]+\.[0-9]+) )")))
        << entries[0];
    const std::string version = banner[1];
    const std::string readme = ReadFile(kPackaging / "README.txt");
    EXPECT_NE(readme.find("\nVersion " + version + "\n"), std::string::npos);
    EXPECT_NE(readme.find("\nChanges\n-------\n" + version + "\n"), std::string::npos)
        << "the newest changelog entry is not " << version;
}

// The log lines a readme section quotes (indented, starting with the time in brackets), without
// their time stamps.
std::vector<std::string> QuotedLogLines(const std::string& readme, const std::string& title) {
    const auto at = readme.find("\n" + title + "\n" + std::string(title.size(), '-') + "\n");
    std::vector<std::string> quoted;
    if (at == std::string::npos)
        return quoted;
    static const std::regex logLine(R"(^ +\[\d{4}-[^\]]*Z\] (\[.{7}\] .*)$)");
    std::smatch match;
    for (const std::string& line : Lines(readme.substr(at + 1, readme.find("\n\n\n", at) - at))) {
        if (std::regex_match(line, match, logLine))
            quoted.push_back(match[1]);
    }
    return quoted;
}

// The build and the data folder differ from the readme's example; the rest is as the log has it.
std::string WithoutBuildAndFolder(const std::string& entry) {
    static const std::regex build(R"(\([0-9a-f]{7}(-dirty)? @ [^)]*\))");
    static const std::regex folder("(Data path: ).*");
    return std::regex_replace(std::regex_replace(entry, build, "(BUILD)"), folder, "$1FOLDER");
}

TEST(PlayerReadmeTest, CheckAfterInstallingQuotesTheFirstLinesOfTheLog) {
    const auto quoted = QuotedLogLines(ReadFile(kPackaging / "README.txt"), "Checking that it loaded");
    ASSERT_FALSE(quoted.empty());
    TempRoot root;
    ASSERT_EQ(RunInRoot(root, "frames 1\n").status, 0);
    const std::vector<std::string> entries = LogEntries(root);
    ASSERT_GE(entries.size(), quoted.size());
    for (std::size_t i = 0; i < quoted.size(); ++i)
        EXPECT_EQ(WithoutBuildAndFolder(quoted[i]), WithoutBuildAndFolder(entries[i]));
}

}  // namespace
}  // namespace simtest
