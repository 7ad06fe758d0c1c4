// The files the release ships: the base configurations load with the plug-in's own loader and are
// the two ratio presets; the settings_menu.ini the plug-in writes when there is none lists every key
// and reads exactly as no file at all; both also with Windows line ends. The zip itself is
// checked on the built DLL by the windows preset's release_zip test (tests/wine/check-release-zip.sh).
// The player's readme lists every section in its contents and every model the base file changes,
// tells what a player needs beyond the reference (install from the zip, check it loaded, a game
// update, uninstall, report a problem, the licence) and reads well in Notepad.
#include "config/ConfigFile.h"
#include "menu/Menu.h"
#include "support/LogCapture.h"
#include "util/GameVersion.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

const fs::path kPackaging = fs::path(KESTROVA_SOURCE_DIR) / "packaging";

// The presets, written out from their definition here rather than taken from the plug-in.
std::vector<float> Geometric(int n) {
    std::vector<float> ratios{-3.3333333f};
    if (n == 1)
        ratios.push_back(0.9f);
    const float y = n >= 2 ? std::pow(0.27f, 1.0f / static_cast<float>(n - 1)) : 1.0f;
    for (int i = 0; n >= 2 && i < n; ++i)
        ratios.push_back(std::pow(y, static_cast<float>(i)) * 3.3333333f);
    return ratios;
}

std::vector<float> Default(int n) {
    std::vector<float> ratios{-3.3333333f};
    for (int i = 1; i <= n; ++i) {
        const double e = n == 1 ? 1.0 : static_cast<double>(i - 1) / (n - 1);
        ratios.push_back(static_cast<float>(std::pow(0.018, e) * 2.5 + 0.83333333));
    }
    return ratios;
}

// A file of packaging/ as the project holds it and as the zip ships it (CR LF line ends), the
// latter in a temporary folder removed at the end of the test.
class ShippedForms {
public:
    explicit ShippedForms(const std::string& name)
        : folder_(fs::temp_directory_path() / ("kestrova_release_" + std::to_string(::getpid()))) {
        fs::create_directories(folder_);
        std::ifstream in(kPackaging / name, std::ios::binary);
        std::ofstream out(folder_ / name, std::ios::binary);
        for (std::string line; std::getline(in, line);)
            out << line << "\r\n";
        paths_ = {kPackaging / name, folder_ / name};
    }
    ~ShippedForms() { fs::remove_all(folder_); }
    ShippedForms(const ShippedForms&) = delete;
    ShippedForms& operator=(const ShippedForms&) = delete;
    [[nodiscard]] const std::vector<fs::path>& Paths() const { return paths_; }

private:
    fs::path folder_;
    std::vector<fs::path> paths_;
};

bool Near(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::fabs(a[i] - b[i]) > 1e-5f)
            return false;
    }
    return true;
}

TEST(ReleaseFilesTest, BaseFileLoadsAndEveryEntryIsOneOfThePresets) {
    const std::uint8_t slots = GearSlotCountFor(46);
    const ShippedForms forms("KestrovaBase.xml");
    for (const fs::path& file : forms.Paths()) {
        SCOPED_TRACE(file);
        test::LogCapture log;
        const auto read = LoadBaseConfigFile(file.string(), slots);
        ASSERT_TRUE(read) << read.error().detail << " at " << read.error().offset;
        const std::vector<CGearConfig>& records = *read;
        EXPECT_TRUE(log.Lines().empty());
        EXPECT_GE(records.size(), 4u);
        std::set<std::string> presets;
        for (const auto& record : records) {
            SCOPED_TRACE(record.ModelName);
            EXPECT_TRUE(record.ReadOnly);
            EXPECT_GT(record.DriveMaxVel, 20.0f);
            EXPECT_LT(record.TopGear, 8) << "loads on every game version";
            const bool geometric = Near(record.Ratios, Geometric(record.TopGear));
            const bool byDefault = Near(record.Ratios, Default(record.TopGear));
            EXPECT_TRUE(geometric || byDefault);
            // The description says which preset made the entry.
            EXPECT_NE(record.Description.find(geometric ? "geometric progression" : "default approximation"),
                      std::string::npos);
            EXPECT_EQ(record.Description.find('\r'), std::string::npos);
            presets.insert(geometric ? "geometric" : "default");
        }
        EXPECT_EQ(presets.size(), 2u);
    }
}

TEST(ReleaseFilesTest, ShippedMenuSettingsListEveryKeyAndReadAsTheDefaults) {
    std::ifstream in(kPackaging / "settings_menu.ini");
    std::stringstream text;
    text << in.rdbuf();
    for (const char* key : {"MenuKey", "MenuUp", "MenuDown", "MenuLeft", "MenuRight", "MenuSelect", "MenuCancel",
                            "ControllerButton1", "ControllerButton2", "CheatString", "MenuX", "MenuY",
                            "[Navigation]", "Smooth Scrolling", "Smooth Factor", "[Title Text]", "[Title Rect]",
                            "[Scroller]", "[Options Text]", "[Options Rect]", "Font"})
        EXPECT_NE(text.str().find(key), std::string::npos) << key;

    const ShippedForms forms("settings_menu.ini");
    for (const fs::path& file : forms.Paths()) {
        SCOPED_TRACE(file);
        Varnel::Menu shipped, none;
        shipped.SetSettingsFile(file.string());
        none.SetSettingsFile("/nonexistent/settings_menu.ini");
        shipped.ReadSettings();
        none.ReadSettings();
        for (int i = 0; i < Varnel::MenuControls::BindingCount; ++i)
            EXPECT_EQ(shipped.controls.keys[i], none.controls.keys[i]) << i;
        EXPECT_EQ(shipped.controls.controllerButton1, none.controls.controllerButton1);
        EXPECT_EQ(shipped.controls.controllerButton2, none.controls.controllerButton2);
        EXPECT_EQ(shipped.cheatString, none.cheatString);
        EXPECT_EQ(shipped.menuX, none.menuX);
        EXPECT_EQ(shipped.menuY, none.menuY);
        EXPECT_EQ(shipped.smoothScrolling, none.smoothScrolling);
        EXPECT_EQ(shipped.smoothFactor, none.smoothFactor);
        EXPECT_EQ(shipped.titleFont, none.titleFont);
        EXPECT_EQ(shipped.optionsFont, none.optionsFont);
        const auto same = [](const Varnel::Color& a, const Varnel::Color& b) {
            return a.R == b.R && a.G == b.G && a.B == b.B && a.A == b.A;
        };
        EXPECT_TRUE(same(shipped.titleTextColor, none.titleTextColor));
        EXPECT_TRUE(same(shipped.titleBackgroundColor, none.titleBackgroundColor));
        EXPECT_TRUE(same(shipped.scrollerColor, none.scrollerColor));
        EXPECT_TRUE(same(shipped.optionsTextColor, none.optionsTextColor));
        EXPECT_TRUE(same(shipped.optionsBackgroundColor, none.optionsBackgroundColor));
    }
}

std::vector<std::string> ReadmeLines() {
    std::ifstream in(kPackaging / "README.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(ReleaseFilesTest, ReadmeContentsNameEverySectionInOrder) {
    const auto lines = ReadmeLines();
    // A section title is the line above a row of dashes as long as it; the contents are the
    // indented lines after the introduction, up to the first title.
    std::vector<std::string> titles, contents;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (!lines[i].empty() && lines[i] == std::string(lines[i].size(), '-') && lines[i - 1].size() == lines[i].size())
            titles.push_back(lines[i - 1]);
    }
    ASSERT_FALSE(titles.empty());
    for (const auto& line : lines) {
        if (line == titles.front())
            break;
        if (line.starts_with("  "))
            contents.push_back(line.substr(2));
    }
    EXPECT_EQ(contents, titles);
}

// The text of a readme section: the lines after its title and dashes, up to the next title.
std::string ReadmeSection(const std::vector<std::string>& lines, const std::string& title) {
    std::string text;
    bool inside = false;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const bool isTitle = !lines[i].empty() && lines[i + 1] == std::string(lines[i].size(), '-');
        if (isTitle && inside)
            break;
        if (isTitle && lines[i] == title) {
            inside = true;
            ++i;
            continue;
        }
        if (inside)
            text += lines[i] + "\n";
    }
    return text;
}

TEST(ReleaseFilesTest, ReadmeTellsHowToInstallCheckUpdateUninstallAndReport) {
    const auto lines = ReadmeLines();
    const struct {
        const char* section;
        std::vector<const char*> tells;
    } sections[] = {
        // ScriptHookV stops with every game update: the commonest reason a plug-in stops loading.
        {"Requirements", {"ScriptHookV", "dinput8.dll", "after every game update"}},
        // The zip is unpacked into the game folder as it is, and the readme lands there too.
        {"Installing", {"unpacked into the game folder", "Kestrova.asi", "Kestrova\\Configs\\", "Kestrova-README.txt"}},
        {"Checking that it loaded", {"Kestrova.log", "[Script] Started", "menu key"}},
        {"When the game updates", {"ScriptHookV", "dinput8.dll"}},
        // The Kestrova folder holds the player's saves: keep them before deleting it.
        {"Uninstalling", {"Kestrova\\Configs", "Keep", "Kestrova.asi", "%LOCALAPPDATA%\\Orvessa\\Kestrova"}},
        {"Reporting a problem", {"the page you downloaded Kestrova from", "Kestrova.log", "settings_menu.ini"}},
        {"Licence and credits", {"MIT licence", "Kestrova-LICENSE.txt", "Kestrova-THIRD-PARTY.txt"}},
    };
    for (const auto& [section, tells] : sections) {
        SCOPED_TRACE(section);
        const std::string text = ReadmeSection(lines, section);
        ASSERT_FALSE(text.empty()) << "no section " << section;
        for (const char* what : tells)
            EXPECT_NE(text.find(what), std::string::npos) << what;
    }
}

// Notepad shows it as written: plain ASCII without tabs (no encoding to guess, no tab stops to
// differ), every line under 100 characters. The zip gives it CR LF line ends (release_zip checks).
TEST(ReleaseFilesTest, ReadmeIsPlainTextForNotepad) {
    const auto lines = ReadmeLines();
    ASSERT_FALSE(lines.empty());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + lines[i]);
        EXPECT_LT(lines[i].size(), 100u);
        EXPECT_TRUE(std::all_of(lines[i].begin(), lines[i].end(), [](char c) { return c >= 0x20 && c < 0x7f; }));
    }
}

TEST(ReleaseFilesTest, ReadmeListsEveryModelTheBaseFileChanges) {
    const std::uint8_t slots = GearSlotCountFor(46);
    std::string readme;
    for (const auto& line : ReadmeLines())
        readme += line + "\n";
    const auto read = LoadBaseConfigFile((kPackaging / "KestrovaBase.xml").string(), slots);
    ASSERT_TRUE(read) << read.error().detail;
    for (const auto& record : *read) {
        const bool geometric = record.Description.find("geometric progression") != std::string::npos;
        const std::string entry = fmt::format("{:<10} {} gears, {}", record.ModelName, static_cast<int>(record.TopGear),
                                              geometric ? "geometric progression" : "default approximation");
        EXPECT_NE(readme.find(entry), std::string::npos) << entry;
    }
}

}  // namespace
