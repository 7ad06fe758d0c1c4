// settings_menu.ini: what the menu reads from it.
#include "MenuHarness.h"

#include "menu/MenuSettings.h"
#include "support/LogCapture.h"

#include <fstream>
#include <sstream>

namespace {

// Read writes the given text to a settings file, points a fresh menu at it and reads it; the file
// object's scope ends with the constructor, so the checks look only at the fields ReadSettings
// filled.
struct Read {
    Varnel::Menu menu;
    explicit Read(const std::string& text) {
        menutest::SettingsFile file(text);
        menu.SetSettingsFile(file.Path());
        menu.ReadSettings();
    }
};

TEST(MenuSettingsTest, MissingFileGivesTheDefaults) {
    Varnel::Menu menu;
    menu.SetSettingsFile("/nonexistent/settings_menu.ini");
    menu.ReadSettings();
    const auto& keys = menu.controls.keys;
    // The seven key codes are compared as one vector, so a mismatch shows every binding at once
    // rather than stopping at the first.
    EXPECT_EQ(std::vector<int>(std::begin(keys), std::end(keys)), (std::vector<int>{219, 38, 40, 37, 39, 13, 8}));
    EXPECT_EQ(menu.controls.controllerButton1, -1);
    EXPECT_EQ(menu.controls.controllerButton2, -1);
    EXPECT_EQ(menu.cheatString, "");
    EXPECT_EQ(menu.menuX, 0.0f);
    EXPECT_FALSE(menu.smoothScrolling);
    // Exact float equality holds here because nothing is parsed: the default is compared against
    // the same literal.
    EXPECT_EQ(menu.smoothFactor, 0.00001f);
    EXPECT_EQ(menu.titleFont, 1);
    EXPECT_EQ(menu.optionsFont, 0);
    EXPECT_EQ(menu.optionsBackgroundColor.A, 255);
    EXPECT_EQ(menu.optionsBackgroundColor.R, 0);
}

// Each case reads one small ini text into a fresh menu and runs one check, so no value carries
// over from an earlier case.
TEST(MenuSettingsTest, ValuesAreReadByTheirTypeRules) {
    struct Case {
        const char* ini;
        std::function<void(const Varnel::Menu&)> check;
    };
    // key, button1 and smooth build checkers; the inner lambdas capture by value, so each keeps
    // its own index and expected value after the factory returns.
    const auto key = [](int index, int code) {
        return [=](const Varnel::Menu& m) { EXPECT_EQ(m.controls.keys[index], code); };
    };
    const auto button1 = [](int value) {
        return [=](const Varnel::Menu& m) { EXPECT_EQ(m.controls.controllerButton1, value); };
    };
    const auto smooth = [](bool value) {
        return [=](const Varnel::Menu& m) { EXPECT_EQ(m.smoothScrolling, value); };
    };
    // Key names map to codes (F5 to 116, A to 65), while numbers take decimal or 0x hex (0x1A to
    // 26); trailing text, a bare 0x, an empty value or 64 digits give -1, and on, yes, True and 1
    // read as true.
    const std::vector<Case> cases = {
        {"[MENU]\nMenuKey = F5\n", key(0, 116)},
        {"[menu]\nmenukey = A\n", key(0, 65)},               // section and key names ignore case
        {"[MENU]\nMenuKey = 0x41\n", key(0, -1)},            // a key name, not a number
        {"[MENU]\nMenuKey =\n", key(0, -1)},                 // present but empty: no default
        {"[MENU]\nMenuSelect = up\n", key(5, -1)},           // names are case-sensitive
        {"[MENU]\nMenuKey = F25\n", key(0, -1)},            // no such key
        {"[MENU]\nMenuKey = F5 ; opens the menu\n", key(0, 116)},  // a comment after the value
        {"[MENU]\nControllerButton1 = 21 ; LB\n", button1(21)},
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
             EXPECT_EQ(m.menuX, 0.25f);
             EXPECT_EQ(m.menuY, 0.1f);
         }},
        {"[MENU]\nMenuX = 0.25px\n", [](const Varnel::Menu& m) { EXPECT_EQ(m.menuX, 0.0f); }},
        {"[Navigation]\nSmooth Factor = 0.5\n", [](const Varnel::Menu& m) { EXPECT_EQ(m.smoothFactor, 0.5f); }},
        {"[MENU]\nCheatString = open sesame\n",
         [](const Varnel::Menu& m) { EXPECT_EQ(m.cheatString, "open sesame"); }},
        {"[Options Rect]\nRed = 10\nGreen = 20\nBlue = 30\n",
         [](const Varnel::Menu& m) {
             const Varnel::Color c = m.optionsBackgroundColor;
             EXPECT_EQ(std::vector<int>({c.R, c.G, c.B, c.A}), std::vector<int>({10, 20, 30, 255}));
         }},
        {"[Title Text]\nRed = 300\nFont = 4\n[Title Rect]\nAlpha = 0x80\n[Scroller]\nGreen = 7\n"
         "[Options Text]\nBlue = 9\nFont = 2\n",
         [](const Varnel::Menu& m) {
             // Colour channels take the same number rules as buttons, so Alpha = 0x80 reads as
             // 128, and 300 is kept as written.
             EXPECT_EQ(m.titleTextColor.R, 300);  // not clamped
             EXPECT_EQ(m.titleFont, 4);
             EXPECT_EQ(m.titleBackgroundColor.A, 128);
             EXPECT_EQ(m.scrollerColor.G, 7);
             EXPECT_EQ(m.optionsTextColor.B, 9);
             EXPECT_EQ(m.optionsFont, 2);
             EXPECT_EQ(m.optionsTextSelectColor.R, 0);  // not configurable
         }},
    };
    // SCOPED_TRACE tags any failure with the ini text of its case, the only way to tell which
    // table row failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        Read read(c.ini);
        c.check(read.menu);
    }
}

// A file saved as UTF-16 (Notepad's "Unicode") is read as its text: the player's controller
// combination and key come through.
TEST(MenuSettingsTest, AUtf16FileIsReadAsItsText) {
    // CR LF line ends and a comment after a value are included so the UTF-16 path is checked on
    // the same rules as plain text.
    const std::string text = "[MENU]\r\nControllerButton1 = 21 ; LB\r\nControllerButton2 = 22\r\nMenuKey = F5\r\n";
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "UTF-16 BE" : "UTF-16 LE");
        // The byte order mark is FE FF for big-endian and FF FE for little-endian.
        std::string utf16 = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        // Each ASCII character becomes two bytes, with the zero byte first for big-endian; this
        // widening is only right because the text is all ASCII.
        for (const char c : text)
            utf16 += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
        test::LogCapture log;
        Read read(utf16);
        EXPECT_EQ(read.menu.controls.controllerButton1, 21);
        EXPECT_EQ(read.menu.controls.controllerButton2, 22);
        EXPECT_EQ(read.menu.controls.keys[0], 116);
        // No warning may appear: the zero bytes of UTF-16 must not be taken for the NUL that marks
        // a file as no text.
        EXPECT_EQ(log.Lines(), std::vector<std::string>{});
    }
}

// What the reader cannot take is logged with the file, the key and the text, and takes the
// default (an unknown key name unbinds the key); a file that is no text is logged with the reason.
TEST(MenuSettingsTest, ValuesThatCannotBeReadAreLogged) {
    test::LogCapture log;
    // Every line but MenuUp is malformed; each yields one warning, in file order.
    menutest::SettingsFile file("[MENU]\nMenuKey = F25\nControllerButton1 = LB\nMenuX = left\nMenuUp =\n"
                                "[Navigation]\nSmooth Scrolling = 2\n[Title Text]\nRed = 0x\n");
    Varnel::Menu menu;
    menu.SetSettingsFile(file.Path());
    menu.ReadSettings();
    // Every warning starts with the level, the [Menu] tag and the file path.
    const std::string at = "[WARNING] [Menu] " + file.Path() + ": ";
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               at + "[MENU] MenuKey holds [F25], not a key name: the key is unbound",
                               at + "[MENU] ControllerButton1 holds [LB], not a number: -1 is used",
                               at + "[MENU] MenuX holds [left], not a number: 0 is used",
                               at + "[Navigation] Smooth Scrolling holds [2], not true or false: false is used",
                               at + "[Title Text] Red holds [0x], not a number: 255 is used"}));
    // MenuUp is keys[1]; an empty value clears it to -1 without a warning, unlike the malformed
    // values above.
    EXPECT_EQ(menu.controls.keys[1], -1) << "present but empty unbinds, without a word";

    log.Reset();
    // The explicit length keeps the NUL and the bytes after it, which the const char* constructor
    // alone would cut off at the NUL.
    menutest::SettingsFile junk(std::string("[MENU]\nMenuKey = F5\n\0junk", 23));
    Varnel::Menu defaults;
    defaults.SetSettingsFile(junk.Path());
    defaults.ReadSettings();
    // A NUL rejects the whole file, so even MenuKey = F5 before it is not applied and key 0 keeps
    // its default of 219.
    EXPECT_EQ(defaults.controls.keys[0], 219);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"[ ERROR ] [Menu] " + junk.Path() +
                                                    ": it holds a NUL character, so it is no text; the default menu "
                                                    "settings are used"});
}

// The release ships no settings_menu.ini, so that an update never replaces the player's: the menu
// writes the commented defaults when the file is missing, and never touches a file that is there.
TEST(MenuSettingsTest, AMissingFileIsWrittenWithTheDefaultsAndAPlayersFileIsLeftAlone) {
    // The process id in the folder name keeps concurrent test runs from sharing one file.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kestrova_menu_defaults_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "settings_menu.ini").string();
    // The file is read in binary so the CR LF line ends are compared byte for byte.
    const auto text = [&] {
        std::ifstream in(path, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    };
    test::LogCapture log;

    Varnel::Menu written;
    written.SetSettingsFile(path);
    written.ReadSettings();
    std::ifstream shipped(std::filesystem::path(KESTROVA_SOURCE_DIR) / "packaging" / "settings_menu.ini");
    std::string expected;
    // getline drops each line's newline; appending CR LF gives the Windows line ends the written
    // defaults must have.
    for (std::string line; std::getline(shipped, line);)
        expected += line + "\r\n";
    EXPECT_EQ(text(), expected) << "the commented defaults, with Windows line ends";
    // Matching keeps only lines containing [Menu], so log lines from other parts do not affect the
    // check.
    EXPECT_EQ(log.Matching("[Menu]"), std::vector<std::string>{"[ INFO  ] [Menu] Wrote the default menu settings: " + path});
    EXPECT_EQ(written.controls.keys[0], 219);

    // The player's own file, even one that binds nothing, is read and kept byte for byte.
    for (const std::string players : {"[MENU]\nMenuKey = F5\n", ""}) {
        // The temporary stream is flushed and closed at the end of this statement, before the menu
        // reads the file.
        std::ofstream(path, std::ios::binary) << players;
        log.Reset();
        Varnel::Menu menu;
        menu.SetSettingsFile(path);
        menu.ReadSettings();
        EXPECT_EQ(text(), players);
        EXPECT_EQ(log.Matching("[Menu]"), std::vector<std::string>{});
    }

    // A data folder that cannot take the file: the defaults, and a warning.
    log.Reset();
    Varnel::Menu unwritable;
    // The missing subfolder is never created, so writing the defaults there fails and only the
    // warning remains.
    unwritable.SetSettingsFile((folder / "missing" / "settings_menu.ini").string());
    unwritable.ReadSettings();
    EXPECT_EQ(unwritable.controls.keys[0], 219);
    EXPECT_EQ(log.Matching("[WARNING] [Menu] Could not write the default menu settings").size(), 1u);

    // The whole temporary folder is removed, so a later run starts without a settings file.
    std::filesystem::remove_all(folder);
}

}  // namespace
