// The files the release ships: the base configurations load with the plug-in's own loader and are
// the two ratio presets; the shipped settings_menu.ini lists every key and reads exactly as no file
// at all; scripts/package lays the zip out as a player unpacks it into the game folder.
#include "config/ConfigFile.h"
#include "menu/Menu.h"
#include "support/LogCapture.h"
#include "support/ScopedValue.h"
#include "util/GameVersion.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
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
    const test::ScopedValue<std::uint8_t> slots(gearSlotCount, GearSlotCountFor(46));
    test::LogCapture log;
    const auto records = LoadBaseConfigFile((kPackaging / "KestrovaBase.xml").string());
    EXPECT_TRUE(log.Lines().empty());
    ASSERT_GE(records.size(), 4u);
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
        presets.insert(geometric ? "geometric" : "default");
    }
    EXPECT_EQ(presets.size(), 2u);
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

    Varnel::Menu shipped, none;
    shipped.SetSettingsFile((kPackaging / "settings_menu.ini").string());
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

std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 512> buffer{};
        while (std::fgets(buffer.data(), buffer.size(), pipe))
            out += buffer.data();
        if (::pclose(pipe) != 0)
            out += "<failed>";
    }
    return out;
}

TEST(ReleaseFilesTest, PackageZipHoldsTheModuleTheDataFolderAndTheReadme) {
    const fs::path work = fs::temp_directory_path() / ("kestrova_package_" + std::to_string(::getpid()));
    fs::create_directories(work);
    std::ofstream(work / "stand-in.asi") << "MZ";
    const std::string zip = Shell(std::string(KESTROVA_SOURCE_DIR) + "/scripts/package --asi " +
                                (work / "stand-in.asi").string() + " --dist " + (work / "dist").string());
    ASSERT_NE(zip.find("/Kestrova-"), std::string::npos) << zip;
    EXPECT_NE(zip.find(".zip"), std::string::npos);
    const std::string listing = Shell("unzip -Z1 " + zip.substr(0, zip.find('\n')));
    std::set<std::string> entries;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);)
        entries.insert(line);
    EXPECT_EQ(entries, (std::set<std::string>{"README.txt", "Kestrova.asi", "Kestrova/", "Kestrova/KestrovaBase.xml",
                                              "Kestrova/settings_menu.ini", "Kestrova/Configs/"}));
    fs::remove_all(work);
}

}  // namespace
