#include "settings/ScriptSettings.h"

#include "support/LogCapture.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// `ascii` as UTF-16 with its byte order mark.
std::string Utf16(const std::string& ascii, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char c : ascii)
        out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    return out;
}

class ScriptSettingsTest : public ::testing::Test {
protected:
    [[nodiscard]] std::string File() const { return (dir.Path() / "settings_general.ini").string(); }

    void WriteFile(const std::string& text) const {
        std::ofstream out(File(), std::ios::binary);
        out << text;
    }

    [[nodiscard]] std::string ReadFile() const {
        std::ifstream in(File(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    test::TempDir dir;
    test::LogCapture log;
};

TEST_F(ScriptSettingsTest, FirstStartWithoutFileLogsBothLoadFailuresAndCreatesTheFile) {
    CScriptSettings settings(File());
    settings.Load();
    EXPECT_FALSE(settings.EnableNPC);
    EXPECT_EQ(settings.Unit, 0);
    EXPECT_TRUE(settings.GearboxChart);
    settings.Save();

    const std::vector<std::string> expected = {
        "[ ERROR ] [Settings] CScriptSettings::Load Failed to load, SI_Error [-3]",
        "[ ERROR ] [Settings] CScriptSettings::Save Failed to load, SI_Error [-3]",
    };
    EXPECT_EQ(log.Lines(), expected);
    EXPECT_EQ(ReadFile(), "\xEF\xBB\xBF[Options]\r\nEnableNPC = false\r\nUnit = 0\r\nGearboxChart = true\r\n");
}

TEST_F(ScriptSettingsTest, UnitValues) {
    struct Case {
        const char* text;
        std::int32_t before;
        std::int32_t after;
        bool warns;
    };
    const Case cases[] = {
        {"1", 0, 1, false},
        {"0x1", 0, 1, false},    // hexadecimal after 0x
        {"0X1", 0, 1, false},
        {"1x", 1, 1, false},     // not entirely a number: keeps the current value
        {"1 ; imperial", 0, 1, false},  // a comment after the value
        {"2;x", 1, 0, true},     // a number out of range before a comment
        {"", 1, 1, false},       // empty: keeps the current value
        {"2", 1, 0, true},
        {"-1", 1, 0, true},      // negative counts as invalid (compared unsigned)
        {"4294967297", 1, 0, true},  // out of 32-bit range is still judged on the value read
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        log.Reset();
        WriteFile(std::string("[OPTIONS]\nUnit = ") + c.text + "\n");
        CScriptSettings settings(File());
        settings.Unit = c.before;
        settings.Load();
        EXPECT_EQ(settings.Unit, c.after);
        const auto warnings = log.Matching("Invalid option");
        if (c.warns) {
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_EQ(warnings[0], std::string("[WARNING] [Settings] Invalid option Unit(") +
                                       std::string(c.text).substr(0, std::string(c.text).find(';')) + "), revert to 0");
        } else {
            EXPECT_TRUE(warnings.empty());
        }
    }
}

TEST_F(ScriptSettingsTest, EnableNpcValues) {
    struct Case {
        const char* text;
        bool before;
        bool after;
    };
    const Case cases[] = {
        {"yes", false, true}, {"On", false, true},  {"1", false, true}, {"true", false, true},
        {"off", true, false}, {"No", true, false},  {"0", true, false}, {"maybe", true, true},
        {"maybe", false, false}, {"", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        WriteFile(std::string("[Options]\nEnableNPC = ") + c.text + "\n");
        CScriptSettings settings(File());
        settings.EnableNPC = c.before;
        settings.Load();
        EXPECT_EQ(settings.EnableNPC, c.after);
    }
}

// The chart is on for a file written before the key existed; a player's "off" survives a save, in
// the player's own words; a text that is no value stays as written.
TEST_F(ScriptSettingsTest, GearboxChartValues) {
    struct Case {
        const char* file;
        bool after;
        const char* line;  // the key's line after a save
    };
    const Case cases[] = {
        {"[Options]\nUnit = 1\n", true, "GearboxChart = true"},
        {"[Options]\nGearboxChart = false\n", false, "GearboxChart = false"},
        {"[options]\ngearboxchart = no\n", false, "gearboxchart = no"},
        {"[Options]\nGearboxChart = maybe\n", true, "GearboxChart = maybe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        WriteFile(c.file);
        CScriptSettings settings(File());
        settings.Load();
        EXPECT_EQ(settings.GearboxChart, c.after);
        settings.Save();
        EXPECT_NE(ReadFile().find(std::string(c.line) + "\r\n"), std::string::npos) << ReadFile();
        CScriptSettings reread(File());
        reread.Load();
        EXPECT_EQ(reread.GearboxChart, c.after);
    }
}

TEST_F(ScriptSettingsTest, LowerCaseNamesAreReadAndKeptBySave) {
    WriteFile("; general options\n[options]\nunit = 1\nenablenpc = yes\nOther = kept\n\n[Extra]\nKey = 5\n");
    CScriptSettings settings(File());
    settings.Load();
    EXPECT_EQ(settings.Unit, 1);
    EXPECT_TRUE(settings.EnableNPC);

    settings.Unit = 0;
    settings.EnableNPC = false;
    settings.Save();
    EXPECT_TRUE(log.Lines().empty());
    const std::string text = ReadFile();
    EXPECT_EQ(text.rfind("\xEF\xBB\xBF", 0), 0u);
    EXPECT_NE(text.find("; general options"), std::string::npos);
    EXPECT_NE(text.find("[options]"), std::string::npos);
    EXPECT_EQ(text.find("[Options]"), std::string::npos);
    EXPECT_NE(text.find("unit = 0"), std::string::npos);
    EXPECT_NE(text.find("enablenpc = false"), std::string::npos);
    EXPECT_NE(text.find("Other = kept"), std::string::npos);
    EXPECT_NE(text.find("[Extra]"), std::string::npos);
    EXPECT_NE(text.find("Key = 5"), std::string::npos);

    CScriptSettings reread(File());
    reread.Unit = 1;
    reread.EnableNPC = true;
    reread.Load();
    EXPECT_EQ(reread.Unit, 0);
    EXPECT_FALSE(reread.EnableNPC);
}

TEST_F(ScriptSettingsTest, UnwritableFileLogsTheSaveFailure) {
    const std::string path = (dir.Path() / "missing" / "settings_general.ini").string();
    CScriptSettings settings(path);
    settings.Save();
    const std::vector<std::string> expected = {
        "[ ERROR ] [Settings] CScriptSettings::Save Failed to load, SI_Error [-3]",
        "[ ERROR ] [Settings] CScriptSettings::Save Failed to save, SI_Error [-3]",
        "[ ERROR ] [Settings] " + path + ": No such file or directory",
    };
    EXPECT_EQ(log.Lines(), expected);
}

TEST_F(ScriptSettingsTest, FailedSaveLeavesThePlayersFileAsItWas) {
    const std::string original = "[Options]\r\nEnableNPC = true\r\n; my note\r\nUnit = 1\r\n";
    WriteFile(original);
    // The new content cannot be written beside the file (its temporary name is taken by a folder).
    std::filesystem::create_directory(File() + ".tmp");
    CScriptSettings settings(File());
    settings.Load();
    settings.Unit = 0;
    settings.Save();
    EXPECT_EQ(ReadFile(), original);
    ASSERT_FALSE(log.Matching("CScriptSettings::Save Failed to save").empty());

    std::filesystem::remove(File() + ".tmp");
    settings.Save();
    EXPECT_NE(ReadFile().find("Unit = 0"), std::string::npos);
    EXPECT_NE(ReadFile().find("; my note"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(File() + ".tmp"));
}

// A file that exists but cannot be read at start (another program holds it, here: no read
// permission) is never written over with defaults: the save reads it again and keeps what it holds
// for every field the player left alone, or, still unreadable, leaves it alone.
TEST_F(ScriptSettingsTest, AFileUnreadableAtStartIsNeverWrittenOverWithDefaults) {
    const std::string original = "[Options]\r\nEnableNPC = false\r\n; mine\r\nUnit = 1\r\n";
    WriteFile(original);
    CScriptSettings settings(File());
    {
        const test::Unprivileged user({dir.Path(), File(), log.File()});
        if (!user.Dropped() && ::geteuid() == 0)
            GTEST_SKIP() << "root reads every file and no user to drop to";
        std::filesystem::permissions(File(), std::filesystem::perms::none);
        settings.Load();
        EXPECT_EQ(settings.Unit, 0);
        settings.Save();
        EXPECT_EQ(log.Lines(),
                  (std::vector<std::string>{
                      "[ ERROR ] [Settings] CScriptSettings::Load Failed to load, SI_Error [-3]",
                      "[ ERROR ] [Settings] " + File() + ": Permission denied",
                      "[ ERROR ] [Settings] CScriptSettings::Save Failed to load, SI_Error [-3]",
                      "[ ERROR ] [Settings] " + File() + ": Permission denied; not saved, the file is kept as it is"}));
        std::filesystem::permissions(File(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
    EXPECT_EQ(ReadFile(), original);

    // Readable again at the next save: the player's values stay, a change made in the menu wins.
    settings.EnableNPC = true;
    settings.Save();
    EXPECT_TRUE(settings.EnableNPC);
    EXPECT_EQ(settings.Unit, 1);
    for (const char* kept : {"EnableNPC = true\r\n", "; mine\r\n", "Unit = 1\r\n"})
        EXPECT_NE(ReadFile().find(kept), std::string::npos) << kept;
}

// Text editors save INI files in UTF-16 as well (Notepad's "Unicode", PowerShell's redirection):
// such a file is read as its text and written back in its encoding with its byte order mark, with
// every key and comment, the one on the last line included (the INI library drops it).
TEST_F(ScriptSettingsTest, AFileInUtf16IsReadAsTextAndWrittenBackInItsEncoding) {
    const std::string text =
        "; Kestrova\r\n\r\n[Options]\r\n; kph or mph\r\nUnit = 1 ; imperial\r\nEnableNPC = yes\r\n; last line\r\n";
    const std::string saved = "; Kestrova\r\n\r\n\r\n[Options]\r\n\r\n; kph or mph\r\nUnit = 1 ; imperial\r\n"
                              "EnableNPC = false\r\nGearboxChart = true\r\n; last line\r\n";
    struct Case {
        const char* name;
        std::string file;
        std::string written;
    };
    const Case cases[] = {
        {"UTF-16 LE", Utf16(text, false), Utf16(saved, false)},
        {"UTF-16 BE", Utf16(text, true), Utf16(saved, true)},
        {"UTF-8 with its signature", "\xEF\xBB\xBF" + text, "\xEF\xBB\xBF" + saved},
        {"UTF-8 without it", text, "\xEF\xBB\xBF" + saved},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(c.file);
        CScriptSettings settings(File());
        settings.Load();
        EXPECT_EQ(settings.Unit, 1);
        EXPECT_TRUE(settings.EnableNPC);
        settings.EnableNPC = false;
        settings.Save();
        EXPECT_EQ(ReadFile(), c.written);
        EXPECT_EQ(log.Lines(), std::vector<std::string>{});
    }
}

// Bytes that are no text (UTF-16 cut in half a unit or half a pair, binary junk holding NUL) are a
// file that could not be loaded: logged with what is wrong, and never written over.
TEST_F(ScriptSettingsTest, AFileThatIsNoTextIsReportedAndNeverWrittenOver) {
    struct Case {
        const char* name;
        std::string file;
        const char* reason;
    };
    const Case cases[] = {
        {"UTF-16 of an odd length", Utf16("[Options]\r\nUnit = 1\r\n", false) + "x",
         "it is not UTF-16 LE text, as its byte order mark says"},
        {"a surrogate without its pair", Utf16("[Options]\r\nUnit = 1", true) + std::string("\xD8\x00\0A", 4),
         "it is not UTF-16 BE text, as its byte order mark says"},
        {"NUL in the text", std::string("[Options]\nUnit = 1\n\0\x01\x02", 22), "it holds a NUL character, so it is no text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(c.file);
        CScriptSettings settings(File());
        settings.Load();
        EXPECT_EQ(settings.Unit, 0);
        settings.Unit = 1;
        settings.Save();
        EXPECT_EQ(ReadFile(), c.file);
        EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                                   "[ ERROR ] [Settings] CScriptSettings::Load Failed to load, SI_Error [-1]",
                                   "[ ERROR ] [Settings] " + File() + ": " + c.reason,
                                   "[ ERROR ] [Settings] CScriptSettings::Save Failed to load, SI_Error [-1]",
                                   "[ ERROR ] [Settings] " + File() + ": " + c.reason +
                                       "; not saved, the file is kept as it is"}));
        log.Reset();
    }
}

// A value with a comment after it reads as the value. A text that is no value is logged once,
// naming the file, the key and the text, until the text changes; its line stays as the player
// wrote it at every save, unless the player changes that setting in the menu.
TEST_F(ScriptSettingsTest, ATextThatIsNoValueIsLoggedOnceAndKeptUntilThePlayerChangesIt) {
    WriteFile("[Options]\r\nUnit = 1 ; imperial\r\nEnableNPC = maybe ; not sure\r\nGearboxChart = sometimes\r\n");
    const auto rejected = [&](const char* key, const char* text, const char* kind, const char* used) {
        return "[WARNING] [Settings] " + File() + ": [" + key + "] holds [" + text + "], not " + kind + ": " + used +
               " is used and the line is kept as written";
    };
    CScriptSettings settings(File());
    settings.Load();
    EXPECT_EQ(settings.Unit, 1);
    EXPECT_FALSE(settings.EnableNPC);
    EXPECT_TRUE(settings.GearboxChart);
    settings.Load();
    settings.Save();
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{rejected("EnableNPC", "maybe ; not sure", "true or false", "false"),
                                                     rejected("GearboxChart", "sometimes", "true or false", "true")}));
    for (const char* line : {"Unit = 1 ; imperial\r\n", "EnableNPC = maybe ; not sure\r\n", "GearboxChart = sometimes\r\n"})
        EXPECT_NE(ReadFile().find(line), std::string::npos) << line << " in " << ReadFile();

    // The player turns the NPC option on and the unit to km/h, and leaves the chart alone.
    log.Reset();
    settings.EnableNPC = true;
    settings.Unit = 0;
    settings.Save();
    for (const char* line : {"Unit = 0\r\n", "EnableNPC = true\r\n", "GearboxChart = sometimes\r\n"})
        EXPECT_NE(ReadFile().find(line), std::string::npos) << line << " in " << ReadFile();
    EXPECT_EQ(log.Lines(), std::vector<std::string>{});

    // Another text is logged again.
    WriteFile("[Options]\r\nUnit = mph\r\nGearboxChart = sometimes\r\n");
    settings.Load();
    EXPECT_EQ(log.Lines(), std::vector<std::string>{rejected("Unit", "mph", "a number", "0")});
}

// A line may end in a carriage return alone (as old Mac editors and some tools write), which the
// INI library takes as a line end: a comment ends there, so the line after it is no part of the
// comment the save keeps, and the save does not move it into the options. (Found by the fuzzer.)
TEST_F(ScriptSettingsTest, ACarriageReturnAloneEndsACommentLine) {
    WriteFile("; note\rEnableNPC = on\r\n[Options]\rUnit = 1\r; last\r");
    CScriptSettings settings(File());
    settings.Load();
    EXPECT_FALSE(settings.EnableNPC) << "outside the options";
    EXPECT_EQ(settings.Unit, 1);
    settings.Save();
    CScriptSettings reread(File());
    reread.Load();
    EXPECT_FALSE(reread.EnableNPC) << ReadFile();
    EXPECT_EQ(reread.Unit, 1);
    const std::string text = ReadFile();
    EXPECT_EQ(text.find("; note"), text.rfind("; note")) << text;
    EXPECT_NE(text.find("; last"), std::string::npos) << text;
}

// A folder or a FIFO by the file's name is a file that cannot be read: nothing is read from it,
// nothing hangs, and it is left as it is.
TEST_F(ScriptSettingsTest, AFolderOrFifoInTheFilesPlaceIsLeftAlone) {
    for (const bool fifo : {false, true}) {
        SCOPED_TRACE(fifo ? "FIFO" : "folder");
        if (fifo)
            ASSERT_EQ(::mkfifo(File().c_str(), 0600), 0);
        else
            std::filesystem::create_directory(File());
        CScriptSettings settings(File());
        settings.Load();
        settings.Save();
        EXPECT_EQ(log.Matching("not saved, the file is kept as it is").size(), fifo ? 2u : 1u);
        EXPECT_EQ(std::filesystem::is_directory(File()), !fifo);
        std::filesystem::remove(File());
    }
}

}  // namespace
