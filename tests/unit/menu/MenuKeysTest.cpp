// Key names, the one-shot release test and settings_menu.ini.
#include "MenuHarness.h"

#include "menu/Keys.h"

namespace {

TEST(MenuKeys, KeyCodesByName) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"A", 65}, {"Z", 90}, {"7", 55}, {"0", 48},
        {"a", -1}, {"up", -1}, {"", -1}, {"AB", -1}, {"F25", -1}, {"vk_oem_4", -1},
        {"F5", 116}, {"VK_F5", 116}, {"F24", 135}, {"VK_F1", 112},
        {",", 108}, {"*", 106}, {"/", 111}, {"NUM0", 96}, {"NUM9", 105},
        {"LMB", 1}, {"BACKSPACE", 8}, {"CLEAR", 12}, {"RETURN", 13}, {"ESCAPE", 27}, {"SPACE", 32},
        {"HELP", 47}, {"SLEEP", 95}, {"SCROLL", 145}, {"RMENU", 165}, {"BROWSER_HOME", 172},
        {"VOLUME_UP", 175}, {"MEDIA_PLAY_PAUSE", 179}, {"LAUNCH_APP2", 183}, {"VK_OEM_1", 186},
        {"VK_OEM_3", 192}, {"VK_OEM_4", 219}, {"VK_OEM_8", 223}, {"VK_OEM_102", 226}, {"PLAY", 250},
        {"ZOOM", 251},
    };
    for (const auto& [name, code] : cases)
        EXPECT_EQ(Varnel::GetKeyCode(name), code) << "'" << name << "'";
}

// IsKeyJustUp can change its answer between two calls with no frame in between. Each call compares
// the key with what the previous call for that key found, and it answers true only on the first
// call that finds the key up after a call found it down.
TEST(MenuKeys, KeyJustUpReportsEachReleaseOnce) {
    auto& host = sim::Host::Get();
    sim::ResetInput();
    const int vk = 'Q';
    // The key has never been seen down since the reset, so there is no release to report.
    EXPECT_FALSE(Varnel::IsKeyJustUp(vk));
    host.keysDown[vk] = true;
    EXPECT_FALSE(Varnel::IsKeyJustUp(vk)) << "held";
    EXPECT_FALSE(Varnel::IsKeyJustUp(vk)) << "still held";
    host.keysDown[vk] = false;
    EXPECT_TRUE(Varnel::IsKeyJustUp(vk)) << "first call after release";
    EXPECT_FALSE(Varnel::IsKeyJustUp(vk)) << "once only";

    host.keysDown[vk] = true;
    EXPECT_FALSE(Varnel::IsKeyJustUp(vk));
    host.focus = false;  // losing the foreground while held counts as a release
    EXPECT_TRUE(Varnel::IsKeyJustUp(vk));
    EXPECT_FALSE(Varnel::IsKeyJustUp(vk));
    // The reset clears the held key and the lost focus left by the case above, so neither can leak
    // into the two out-of-range codes, -1 and 255, which both answer false.
    sim::ResetInput();
    EXPECT_FALSE(Varnel::IsKeyJustUp(-1));
    EXPECT_FALSE(Varnel::IsKeyJustUp(255));
}

// Builds a menu from a settings text. The file exists only inside the constructor, so every check
// made afterwards sees what ReadSettings stored in `menu`, never the file itself.
struct Read {
    Varnel::Menu menu;
    explicit Read(const std::string& text) {
        menutest::SettingsFile file(text);
        menu.SetSettingsFile(file.Path());
        menu.ReadSettings();
    }
};

// A path that cannot be opened is not an error: every setting keeps its built-in value, and the
// value-rule cases below rely on these same defaults.
TEST(MenuSettings, MissingFileGivesTheDefaults) {
    Varnel::Menu menu;
    menu.SetSettingsFile("/nonexistent/settings_menu.ini");
    menu.ReadSettings();
    const auto& keys = menu.controls.keys;
    // Index 0, the menu key, defaults to 219, the code GetKeyCode gives for VK_OEM_4. Index 5,
    // select, is RETURN's 13, and index 6 is BACKSPACE's 8.
    EXPECT_EQ(std::vector<int>(std::begin(keys), std::end(keys)), (std::vector<int>{219, 38, 40, 37, 39, 13, 8}));
    // Unset controller buttons read as -1, the same value that a failed button parse gives in the
    // cases below.
    EXPECT_EQ(menu.controls.controllerButton1, -1);
    EXPECT_EQ(menu.controls.controllerButton2, -1);
    EXPECT_EQ(menu.cheatString, "");
    EXPECT_EQ(menu.menuX, 0.0f);
    EXPECT_FALSE(menu.smoothScrolling);
    EXPECT_EQ(menu.smoothFactor, 0.00001f);
    EXPECT_EQ(menu.titleFont, 1);
    EXPECT_EQ(menu.optionsFont, 0);
    EXPECT_EQ(menu.optionsBackgroundColor.A, 255);
    EXPECT_EQ(menu.optionsBackgroundColor.R, 0);
}

// Each case reads one small file into a fresh menu, so any setting the case does not name keeps
// the default checked above. For example, 'MenuX = 0.25px' fails to parse and menuX stays 0.
TEST(MenuSettings, ValuesAreReadByTheirTypeRules) {
    struct Case {
        const char* ini;
        std::function<void(const Varnel::Menu&)> check;
    };
    // The helpers capture their expected values by copy, so each checker can be built into the
    // table and run later against a different menu.
    const auto key = [](int index, int code) {
        return [=](const Varnel::Menu& m) { EXPECT_EQ(m.controls.keys[index], code); };
    };
    const auto button1 = [](int value) {
        return [=](const Varnel::Menu& m) { EXPECT_EQ(m.controls.controllerButton1, value); };
    };
    const auto smooth = [](bool value) {
        return [=](const Varnel::Menu& m) { EXPECT_EQ(m.smoothScrolling, value); };
    };
    // Key settings go through GetKeyCode. Controller buttons take decimal or 0x hex, but reject
    // trailing text, a bare 0x, an empty value and a 64-digit value, all giving -1. Booleans take
    // on, yes, True and 1 as true, and anything else, even 2, as false.
    const std::vector<Case> cases = {
        {"[MENU]\nMenuKey = F5\n", key(0, 116)},
        {"[menu]\nmenukey = A\n", key(0, 65)},               // section and key names ignore case
        {"[MENU]\nMenuKey = 0x41\n", key(0, -1)},            // a key name, not a number
        {"[MENU]\nMenuKey =\n", key(0, -1)},                 // present but empty: no default
        {"[MENU]\nMenuSelect = up\n", key(5, -1)},           // names are case-sensitive
        {"[MENU]\nControllerButton1 = 0x1A\n", button1(26)},
        {"[MENU]\nControllerButton1 = 26\n", button1(26)},
        {"[MENU]\nControllerButton1 = 26abc\n", button1(-1)},
        {"[MENU]\nControllerButton1 =\n", button1(-1)},
        {"[MENU]\nControllerButton1 = 0x\n", button1(-1)},
        {"[MENU]\nControllerButton1 = 1234567890123456789012345678901234567890123456789012345678901234\n",
         button1(-1)},                                        // 64 characters
        {"[MENU]\nControllerButton1 = -5\n", button1(-5)},   // not range-checked
        {"[Navigation]\nSmooth Scrolling = on\n", smooth(true)},
        {"[Navigation]\nSmooth Scrolling = off\n", smooth(false)},
        {"[Navigation]\nSmooth Scrolling = yes\n", smooth(true)},
        {"[Navigation]\nSmooth Scrolling = True\n", smooth(true)},
        {"[Navigation]\nSmooth Scrolling = 1\n", smooth(true)},
        {"[Navigation]\nSmooth Scrolling = 2\n", smooth(false)},
        {"[MENU]\nMenuX = 0.25\nMenuY = 1e-1\n",
         [](const Varnel::Menu& m) {
             // Exponent notation is accepted too: 1e-1 reads as 0.1.
             EXPECT_EQ(m.menuX, 0.25f);
             EXPECT_EQ(m.menuY, 0.1f);
         }},
        {"[MENU]\nMenuX = 0.25px\n", [](const Varnel::Menu& m) { EXPECT_EQ(m.menuX, 0.0f); }},
        {"[Navigation]\nSmooth Factor = 0.5\n", [](const Varnel::Menu& m) { EXPECT_EQ(m.smoothFactor, 0.5f); }},
        {"[MENU]\nCheatString = open sesame\n",
         [](const Varnel::Menu& m) { EXPECT_EQ(m.cheatString, "open sesame"); }},
        {"[Options Rect]\nRed = 10\nGreen = 20\nBlue = 30\n",
         [](const Varnel::Menu& m) {
             // Channels the section does not name keep their defaults, so alpha stays 255.
             const Varnel::Color c = m.optionsBackgroundColor;
             EXPECT_EQ(std::vector<int>({c.R, c.G, c.B, c.A}), std::vector<int>({10, 20, 30, 255}));
         }},
        {"[Title Text]\nRed = 300\nFont = 4\n[Title Rect]\nAlpha = 0x80\n[Scroller]\nGreen = 7\n"
         "[Options Text]\nBlue = 9\nFont = 2\n",
         [](const Varnel::Menu& m) {
             EXPECT_EQ(m.titleTextColor.R, 300);  // not clamped
             EXPECT_EQ(m.titleFont, 4);
             // Hex works for colour channels as well: 0x80 is 128.
             EXPECT_EQ(m.titleBackgroundColor.A, 128);
             EXPECT_EQ(m.scrollerColor.G, 7);
             EXPECT_EQ(m.optionsTextColor.B, 9);
             EXPECT_EQ(m.optionsFont, 2);
             EXPECT_EQ(m.optionsTextSelectColor.R, 0);  // not configurable
         }},
    };
    // SCOPED_TRACE attaches the file text to any failure inside the check, which otherwise would
    // not say which case failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        Read read(c.ini);
        c.check(read.menu);
    }
}

}  // namespace
