// Per-vehicle and base configuration files: exact output, round trips, what a damaged or
// incomplete file reports, the model-hash repair, and saves that fail part-way.
#include "config/ConfigFile.h"
#include "support/LogCapture.h"
#include "support/SimRun.h"
#include "support/Unprivileged.h"
#include "util/GameVersion.h"
#include "util/Joaat.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <tuple>

namespace {

namespace fs = std::filesystem;
using test::LogCapture;
using test::LogLine;

class ConfigFileTest : public testing::Test {
protected:
    simtest::TempRoot root;
    LogCapture log;
    std::uint8_t gearSlotCount = 8;  // the game's ratio slots the files are checked against

    std::string Write(const std::string& name, const std::string& text) {
        root.Write(name, text);
        return (root.Path() / name).string();
    }
    std::string Read(const std::string& path) { return simtest::ReadFile(path); }
};

// A per-vehicle file body with the given elements between <Vehicle> and </Vehicle>.
std::string VehicleXml(const std::string& children) { return "<Vehicle>" + children + "</Vehicle>"; }

const std::string kTwoGearChildren =
    "<Description>d</Description><ModelName>Adder</ModelName><ModelHash>1</ModelHash>"
    "<PlateText>AB 12</PlateText><TopGear>2</TopGear><DriveMaxVel>50</DriveMaxVel>"
    "<Gear0>-3</Gear0><Gear1>3</Gear1><Gear2>1</Gear2>";

CGearConfig TwoGearRecord() {
    CGearConfig record;
    record.Description = "Fast & long";
    record.ModelName = "Adder";
    record.ModelHash = Joaat("Adder");
    record.PlateText = std::string(kPlateAutoloadModel);
    record.LoadType = ELoadType::Model;
    record.TopGear = 2;
    record.DriveMaxVel = 3.3f;
    record.Ratios = {-3.3f, 3.3f, 0.9f};
    return record;
}

const char* const kTwoGearFile =
    "<?xml version=\"1.0\"?>\n"
    "<Vehicle>\n"
    "\t<Description>Fast &amp; long</Description>\n"
    "\t<ModelName>Adder</ModelName>\n"
    "\t<ModelHash>3078201489</ModelHash>\n"
    "\t<PlateText>autoload_model</PlateText>\n"
    "\t<TopGear>2</TopGear>\n"
    "\t<DriveMaxVel>3.3</DriveMaxVel>\n"
    "\t<Gear0>-3.3</Gear0>\n"
    "\t<Gear1>3.3</Gear1>\n"
    "\t<Gear2>0.9</Gear2>\n"
    "\t<CVT.Enable>false</CVT.Enable>\n"
    "\t<CVT.LowRatio>3.29999995</CVT.LowRatio>\n"
    "\t<CVT.HighRatio>0.899999976</CVT.HighRatio>\n"
    "\t<CVT.RPMTarget>0.800000012</CVT.RPMTarget>\n"
    "\t<CVT.ShiftUpSpeed>4</CVT.ShiftUpSpeed>\n"
    "\t<CVT.ShiftDownSpeed>8</CVT.ShiftDownSpeed>\n"
    "\t<CVT.LoadResponseRate>2</CVT.LoadResponseRate>\n"
    "</Vehicle>\n";

TEST_F(ConfigFileTest, SaveWritesTheExactFileAndLeavesNoTemporaryBehind) {
    const std::string path = (root.Path() / "adder.xml").string();
    ASSERT_TRUE(SaveConfigFile(TwoGearRecord(), path));
    EXPECT_EQ(Read(path), kTwoGearFile);
    // Overwriting an existing file gives the same bytes.
    ASSERT_TRUE(SaveConfigFile(TwoGearRecord(), path));
    EXPECT_EQ(Read(path), kTwoGearFile);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root.Path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"adder.xml", "game"}));
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(ConfigFileTest, SavedRecordReadsBackWithEveryStoredField) {
    gearSlotCount = 11;
    // Each plate text stands for a load type; floats chosen so that a lossy text would show.
    const std::vector<std::pair<std::string, ELoadType>> plates = {
        {"AB 12 CD", ELoadType::ModelPlate}, {"autoload_model", ELoadType::Model}, {"undefined", ELoadType::None}};
    for (const auto& [plate, loadType] : plates) {
        CGearConfig record;
        record.Description = "Caf\xC3\xA9 <tune> \"1\"";
        record.ModelName = "Zentorno";
        record.ModelHash = 4294967295u;
        record.PlateText = plate;
        record.LoadType = loadType;
        record.TopGear = 10;
        record.DriveMaxVel = 1.0f / 3.0f;
        record.Ratios = {-0.1f, 16777216.0f, 1e-7f, 123456.79f, 2.5f, 1.1f, 0.3f, 3.4028235e38f,
                         1.17549435e-38f, 0.72f, 7.0f};
        record.CVT = {true, 2.9f, 0.45f, 0.85f, 1.5f, 9.25f, 0.125f};
        record.Path = "elsewhere";
        const std::string path = (root.Path() / "round.xml").string();
        ASSERT_TRUE(SaveConfigFile(record, path)) << plate;
        const auto loaded = LoadConfigFile(path, gearSlotCount);
        ASSERT_TRUE(loaded) << plate;
        EXPECT_EQ(loaded->ModelName, record.ModelName);
        EXPECT_EQ(loaded->ModelHash, record.ModelHash);
        EXPECT_EQ(loaded->PlateText, plate);
        EXPECT_EQ(loaded->LoadType, loadType) << plate;
        EXPECT_EQ(loaded->Description, record.Description);
        EXPECT_TRUE(*loaded == record) << plate;  // top gear, velocity, every ratio, every CVT value
        EXPECT_EQ(std::bit_cast<std::uint32_t>(loaded->DriveMaxVel), std::bit_cast<std::uint32_t>(record.DriveMaxVel));
        EXPECT_FALSE(loaded->ReadOnly || loaded->Unsaved || loaded->MarkedForDeletion);
        EXPECT_EQ(loaded->Path, path);
    }
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(ConfigFileTest, FinalDriveAndRatiosAreWrittenAsTheShortestTextOfTheFloat) {
    // The shortest text that reads back to the same float, fixed or scientific, whichever is
    // shorter (fixed when both are as long).
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {100000.0f, "1e+05"},         // shorter than 100000
        {2e-4f, "2e-04"},             // shorter than 0.0002
        {240823472.0f, "240823472"},  // the float's own digits, not 240823470
        {1e10f, "1e+10"},
        {10000.0f, "10000"},          // as long as 1e+04: fixed
        {0.001f, "0.001"},
        {3.3f, "3.3"},
        {-3.3f, "-3.3"},
        {1.0f / 3.0f, "0.33333334"},
        {3.4028235e38f, "3.4028235e+38"},
        {-0.0f, "-0"},
    };
    const std::string path = (root.Path() / "floats.xml").string();
    for (const Case& c : cases) {
        CGearConfig record = TwoGearRecord();
        record.DriveMaxVel = c.value;
        record.Ratios = {-1.0f, c.value, 1.0f};
        ASSERT_TRUE(SaveConfigFile(record, path));
        const std::string xml = Read(path);
        EXPECT_NE(xml.find(std::string("<DriveMaxVel>") + c.text + "</DriveMaxVel>"), std::string::npos) << xml;
        EXPECT_NE(xml.find(std::string("<Gear1>") + c.text + "</Gear1>"), std::string::npos) << xml;
    }
}

TEST_F(ConfigFileTest, MissingElementRejectsTheFileNamingTheFirstOneMissing) {
    struct Case {
        const char* note;
        std::string text;
        const char* missing;
    };
    const std::string tail = "<Description>d</Description><TopGear>1</TopGear><DriveMaxVel>50</DriveMaxVel>"
                             "<Gear0>-3</Gear0><Gear1>3</Gear1>";
    const std::vector<Case> cases = {
        {"other root", "<Car>" + tail + "</Car>", "Vehicle"},
        {"no model name, no description", VehicleXml("<PlateText>p</PlateText><TopGear>1</TopGear>"), "ModelName"},
        {"no plate text", VehicleXml("<ModelName>m</ModelName>" + tail), "PlateText"},
        {"no description, no top gear", VehicleXml("<ModelName>m</ModelName><PlateText>p</PlateText>"), "Description"},
        {"no top gear", VehicleXml("<ModelName>m</ModelName><PlateText>p</PlateText><Description>d</Description>"
                                   "<DriveMaxVel>1</DriveMaxVel>"),
         "TopGear"},
        {"no drive max vel", VehicleXml("<ModelName>m</ModelName><PlateText>p</PlateText><Description>d</Description>"
                                        "<TopGear>1</TopGear><Gear0>1</Gear0><Gear1>1</Gear1>"),
         "DriveMaxVel"},
        {"top gear 3 without Gear2",
         VehicleXml("<ModelName>m</ModelName><PlateText>p</PlateText><Description>d</Description><TopGear>3</TopGear>"
                    "<DriveMaxVel>1</DriveMaxVel><Gear0>1</Gear0><Gear1>1</Gear1><Gear3>1</Gear3>"),
         "Gear2"},
    };
    for (const auto& c : cases) {
        const std::string path = Write("broken.xml", c.text);
        EXPECT_FALSE(LoadConfigFile(path, gearSlotCount)) << c.note;
        EXPECT_EQ(log.Take(), (std::vector<LogLine>{
                                  {"ERROR", "[Config] " + path + ": Missing node [" + c.missing + "]"}}))
            << c.note;
    }
}

TEST_F(ConfigFileTest, TopGearKeepsItsLowEightBitsAndMustFitTheGearSlots) {
    const auto file = [](const std::string& topGear, int gears) {
        std::string children = "<ModelName>m</ModelName><ModelHash>1</ModelHash><PlateText>p</PlateText>"
                               "<Description>d</Description><TopGear>" +
                               topGear + "</TopGear><DriveMaxVel>1</DriveMaxVel>";
        for (int i = 0; i < gears; ++i)
            children += "<Gear" + std::to_string(i) + ">" + std::to_string(i + 1) + "</Gear" + std::to_string(i) + ">";
        return VehicleXml(children);
    };
    // 260 reads as 4; Gear5 and Gear6 are ignored.
    auto loaded = LoadConfigFile(Write("a.xml", file("260", 7)), gearSlotCount);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->TopGear, 4);
    EXPECT_EQ(loaded->Ratios, (std::vector<float>{1, 2, 3, 4, 5}));

    struct Case {
        const char* topGear;
        std::uint8_t slots;
        bool accepted;
        int shown;
    };
    const std::vector<Case> cases = {
        {"7", 8, true, 7}, {"8", 8, false, 8}, {"8", 11, true, 8}, {"10", 11, true, 10},
        {"11", 11, false, 11}, {"255", 11, false, 255}, {"-1", 11, false, 255}, {"511", 11, false, 255},
    };
    for (const auto& c : cases) {
        gearSlotCount = c.slots;
        const std::string path = Write("b.xml", file(c.topGear, 12));
        EXPECT_EQ(LoadConfigFile(path, gearSlotCount).has_value(), c.accepted)
            << c.topGear << " with " << int(c.slots);
        const auto lines = log.Take();
        if (c.accepted) {
            EXPECT_TRUE(lines.empty()) << c.topGear;
        } else {
            EXPECT_EQ(lines, (std::vector<LogLine>{{"ERROR", "[Config] " + path + ": Invalid TopGear [" +
                                                                 std::to_string(c.shown) + "], must be below " +
                                                                 std::to_string(c.slots)}}));
        }
    }
}

TEST_F(ConfigFileTest, CvtElementsFallBackOnlyWhenAbsent) {
    auto loaded = LoadConfigFile(Write("a.xml", VehicleXml(kTwoGearChildren)), gearSlotCount);
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->CVT.Enable);
    EXPECT_EQ(loaded->CVT.LowRatio, 3.3f);
    EXPECT_EQ(loaded->CVT.HighRatio, 0.9f);
    EXPECT_EQ(loaded->CVT.RPMTarget, 0.8f);
    EXPECT_EQ(loaded->CVT.ShiftUpSpeed, 4.0f);
    EXPECT_EQ(loaded->CVT.ShiftDownSpeed, 8.0f);
    EXPECT_EQ(loaded->CVT.LoadResponseRate, 2.0f);

    loaded = LoadConfigFile(Write("b.xml", VehicleXml(kTwoGearChildren + "<CVT.LowRatio/><CVT.LoadResponseRate>"
                                                                        "</CVT.LoadResponseRate>")),
                            gearSlotCount);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->CVT.LowRatio, 0.0f);
    EXPECT_EQ(loaded->CVT.LoadResponseRate, 0.0f);
    EXPECT_EQ(loaded->CVT.HighRatio, 0.9f);

    const std::vector<std::pair<const char*, bool>> enableTexts = {
        {"1", true}, {"true", true}, {"True", true}, {"yes", true}, {"Y", true}, {"t", true},
        {"0", false}, {"false", false}, {"no", false}, {"", false}, {"x1", false}};
    for (const auto& [text, expected] : enableTexts) {
        loaded = LoadConfigFile(
            Write("c.xml", VehicleXml(kTwoGearChildren + "<CVT.Enable>" + text + "</CVT.Enable>")), gearSlotCount);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->CVT.Enable, expected) << '"' << text << '"';
    }
    EXPECT_TRUE(log.Take().empty());
}

// A file that cannot be read as XML gives the XML library's status, description and offset, and
// logs nothing (the library reports it); a folder or a FIFO by the name fails as a file that cannot
// be opened, without waiting for a writer.
TEST_F(ConfigFileTest, AFileThatIsNoXmlGivesTheStatusDescriptionAndOffset) {
    struct Case {
        const char* note;
        std::function<std::string()> make;
        pugi::xml_parse_status status;
        const char* detail;
        std::ptrdiff_t offset;
    };
    const std::vector<Case> cases = {
        {"tags that do not close", [&] { return Write("damaged.xml", "<Vehicle><ModelName>x</ModelName>"); },
         pugi::status_end_element_mismatch, "Start-end tags mismatch", 32},
        {"empty", [&] { return Write("empty.xml", ""); }, pugi::status_no_document_element,
         "No document element found", 0},
        {"absent", [&] { return (root.Path() / "absent.xml").string(); }, pugi::status_file_not_found,
         "File was not found", 0},
        {"folder",
         [&] {
             fs::create_directory(root.Path() / "folder.xml");
             return (root.Path() / "folder.xml").string();
         },
         pugi::status_file_not_found, "File was not found", 0},
        {"FIFO",
         [&] {
             const fs::path fifo = root.Path() / "fifo.xml";
             EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
             return fifo.string();
         },
         pugi::status_file_not_found, "File was not found", 0},
    };
    for (const Case& c : cases) {
        const std::string path = c.make();
        const auto loaded = LoadConfigFile(path, gearSlotCount);
        ASSERT_FALSE(loaded) << c.note;
        EXPECT_EQ(loaded.error().status, c.status) << c.note;
        EXPECT_EQ(loaded.error().detail, c.detail) << c.note;
        EXPECT_EQ(loaded.error().offset, c.offset) << c.note;
        EXPECT_FALSE(loaded.error().Parsed()) << c.note;
        const auto base = LoadBaseConfigFile(path, gearSlotCount);
        ASSERT_FALSE(base) << c.note;
        EXPECT_EQ(base.error().detail, c.detail) << c.note;
        EXPECT_EQ(base.error().offset, c.offset) << c.note;
    }
    EXPECT_TRUE(log.Take().empty());
}

// A file that is there but cannot be opened says why, in the system's words, and is not reported
// as missing (a file held by another program shows the same way under Wine).
TEST_F(ConfigFileTest, AFileThatCannotBeOpenedSaysWhyRatherThanMissing) {
    const std::string path = Write("unreadable.xml", VehicleXml(kTwoGearChildren));
    const test::Unprivileged user({path, log.File()});
    if (!user.Dropped() && ::geteuid() == 0)
        GTEST_SKIP() << "root reads every file and no user to drop to";
    fs::permissions(path, fs::perms::none);
    const auto loaded = LoadConfigFile(path, gearSlotCount);
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().status, pugi::status_file_not_found);
    EXPECT_EQ(loaded.error().detail, "File could not be opened: Permission denied");
}

// Each element is read from the first of its name, and a ratio only from "Gear" and the gear's
// number as an integer writes it.
TEST_F(ConfigFileTest, TheFirstElementOfANameIsReadAndGearNamesAreExact) {
    const std::string head = "<Description>d</Description><ModelName>Adder</ModelName><ModelHash>1</ModelHash>"
                             "<PlateText>AB 12</PlateText><TopGear>1</TopGear>";
    auto loaded = LoadConfigFile(Write("twice.xml", VehicleXml(head + "<DriveMaxVel>50</DriveMaxVel><Gear1>3</Gear1>"
                                                                      "<DriveMaxVel>60</DriveMaxVel><Gear0>-3</Gear0>"
                                                                      "<Gear1>4</Gear1><CVT.LowRatio>2</CVT.LowRatio>"
                                                                      "<CVT.LowRatio>5</CVT.LowRatio>")),
                                 gearSlotCount);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->DriveMaxVel, 50.0f);
    EXPECT_EQ(loaded->Ratios, (std::vector<float>{-3.0f, 3.0f}));
    EXPECT_EQ(loaded->CVT.LowRatio, 2.0f);
    for (const char* name : {"Gear01", "gear1", "Gear1.0", "Gear257"}) {
        const std::string path = Write("names.xml", VehicleXml(head + "<DriveMaxVel>50</DriveMaxVel><Gear0>-3</Gear0><" +
                                                               name + ">3</" + name + ">"));
        EXPECT_FALSE(LoadConfigFile(path, gearSlotCount)) << name;
        EXPECT_EQ(log.Take(), (std::vector<LogLine>{{"ERROR", "[Config] " + path + ": Missing node [Gear1]"}})) << name;
    }
}

// A file larger than one read (a long description) is read whole.
TEST_F(ConfigFileTest, ALargeFileIsReadWhole) {
    const std::string description(100 * 1024, 'd');
    std::string children = kTwoGearChildren;
    children.replace(children.find(">d<") + 1, 1, description);
    const auto loaded = LoadConfigFile(Write("large.xml", VehicleXml(children)), gearSlotCount);
    ASSERT_TRUE(loaded) << loaded.error().detail;
    EXPECT_EQ(loaded->Description, description);
    EXPECT_EQ(loaded->Ratios, (std::vector<float>{-3.0f, 3.0f, 1.0f}));
}

TEST_F(ConfigFileTest, MissingModelHashIsComputedAndWrittenIntoTheFile) {
    const std::string path = Write("repair.xml",
                                   "<!-- mine -->\n<Vehicle><Description>d</Description><ModelName>ADDER</ModelName>"
                                   "<PlateText>AB 12</PlateText><TopGear>1</TopGear><DriveMaxVel>50</DriveMaxVel>"
                                   "<Gear0>-3</Gear0><Gear1>3</Gear1></Vehicle>");
    const auto loaded = LoadConfigFile(path, gearSlotCount);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->ModelHash, 0xB779A091u);
    EXPECT_EQ(log.Take(), (std::vector<LogLine>{{"WARNING", "[Config] " + path + " Missing node [ModelHash]"}}));
    EXPECT_EQ(Read(path), "<!-- mine -->\n<Vehicle><ModelHash>3078201489</ModelHash><Description>d</Description>"
                          "<ModelName>ADDER</ModelName><PlateText>AB 12</PlateText><TopGear>1</TopGear>"
                          "<DriveMaxVel>50</DriveMaxVel><Gear0>-3</Gear0><Gear1>3</Gear1></Vehicle>");
    const auto again = LoadConfigFile(path, gearSlotCount);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->ModelHash, loaded->ModelHash);
    EXPECT_TRUE(*again == *loaded);
    EXPECT_TRUE(log.Take().empty());

    // A stored hash is kept even when it does not match the name.
    const auto kept = LoadConfigFile(Write("kept.xml", VehicleXml(kTwoGearChildren)), gearSlotCount);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->ModelHash, 1u);
}

// The "ModelHash" repair puts the one element into the file's own text: whatever a value holds
// (comments and processing instructions splitting it, a CDATA section, an element, a character
// reference to NUL), it reads the same before and after, and the file is byte for byte what it was
// but for the element.
TEST_F(ConfigFileTest, ValuesReadTheSameBeforeAndAfterTheRepair) {
    struct Case {
        const char* name;
        const char* plate;        // the PlateText element's content as written
        const char* description;  // the Description element's content as written
        const char* plateRead;
        const char* descriptionRead;
    };
    const Case cases[] = {
        {"split by a processing instruction", "KE<?pi?>S 001", "d", "KES 001", "d"},
        {"white space alone", "  ", "   ", "  ", "   "},
        // An element inside a value, and a character reference to NUL, which ends the text.
        {"an element and a NUL inside", "<?p?>\n<x>y</x>\n&#0;tail", "d", "", "d"},
        // Text is joined across comments only: a CDATA section or an element keeps its place.
        {"a CDATA section inside", "P", "Tune <![CDATA[<fast>]]> v2", "P", "Tune "},
        {"a CDATA section and a comment inside", "P", "Tu<!--c-->ne <![CDATA[x]]> v<!--c-->2", "P", "Tune "},
        {"an element inside", "P", "Tune <b>x</b> v2", "P", "Tune "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string rest = std::string("<Description>") + c.description +
                                 "</Description><ModelName>adder</ModelName><PlateText>" + c.plate +
                                 "</PlateText><TopGear>1</TopGear><DriveMaxVel>5<!-- c -->0</DriveMaxVel>"
                                 "<Gear0>-3</Gear0><Gear1>3</Gear1></Vehicle>";
        const std::string path = Write("split.xml", "<Vehicle>" + rest);
        const auto loaded = LoadConfigFile(path, gearSlotCount);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->PlateText, c.plateRead);
        EXPECT_EQ(loaded->Description, c.descriptionRead);
        EXPECT_EQ(loaded->DriveMaxVel, 50.0f);
        EXPECT_EQ(Read(path), "<Vehicle><ModelHash>" + std::to_string(Joaat("adder")) + "</ModelHash>" + rest);
        const auto again = LoadConfigFile(path, gearSlotCount);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->PlateText, c.plateRead);
        EXPECT_EQ(again->Description, c.descriptionRead);
        EXPECT_TRUE(*again == *loaded);
    }

    // The inputs the fuzzer keeps for the configuration file, those that broke this once among
    // them (a plate of a NUL reference, a processing instruction and stray elements).
    const fs::path corpus = fs::path(KESTROVA_SOURCE_DIR) / "tests" / "fuzz" / "corpus" / "config_file";
    for (const auto& seed : fs::directory_iterator(corpus)) {
        SCOPED_TRACE(seed.path().filename().string());
        const std::string path = Write("seed.xml", Read(seed.path().string()));
        const auto loaded = LoadConfigFile(path, gearSlotCount);
        if (!loaded)
            continue;
        const auto again = LoadConfigFile(path, gearSlotCount);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->PlateText, loaded->PlateText);
        EXPECT_EQ(again->Description, loaded->Description);
        EXPECT_TRUE(*again == *loaded);
    }
}

// The repair adds the element alone, in the file's own layout and encoding: a file declared in
// another encoding keeps its declaration and bytes, a UTF-16 file stays UTF-16, and a file nested
// deep grows by the element only (the library's indented writer, a tab a level, once made 3.6 GB
// of 420 KB nested 60,000 deep; 2,000 levels show it without filling a disk).
TEST_F(ConfigFileTest, TheRepairAddsOnlyTheElementInTheFilesOwnLayoutAndEncoding) {
    const std::string hash = "<ModelHash>" + std::to_string(Joaat("adder")) + "</ModelHash>";
    const std::string children = "<ModelName>adder</ModelName><PlateText>P</PlateText><TopGear>1</TopGear>"
                                 "<DriveMaxVel>50</DriveMaxVel><Gear0>-3</Gear0><Gear1>3</Gear1>";
    const auto utf16 = [](std::string_view text, bool bigEndian) {
        std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (const char c : text) {
            const std::string unit = c == '\xE9' ? std::string("\xE9\0", 2) : std::string(1, c) + '\0';
            out += bigEndian ? std::string{unit[1], unit[0]} : unit;
        }
        return out;
    };
    std::string deep = "<Vehicle><Description>d</Description>" + children;
    for (int level = 0; level < 2000; ++level)
        deep += "<a>";
    for (int level = 0; level < 2000; ++level)
        deep += "</a>";
    deep += "</Vehicle>";
    struct Case {
        const char* name;
        std::string file;
        std::string repaired;
    };
    const Case cases[] = {
        {"its own lines and indentation, CR LF",
         "<?xml version=\"1.0\"?>\r\n<Vehicle>\r\n  <Description>d</Description>\r\n  " + children + "\r\n</Vehicle>\r\n",
         "<?xml version=\"1.0\"?>\r\n<Vehicle>\r\n  " + hash + "\r\n  <Description>d</Description>\r\n  " + children +
             "\r\n</Vehicle>\r\n"},
        {"an attribute with '>' in the start tag", "<Vehicle a=\"x>y\"><Description>d</Description>" + children + "</Vehicle>",
         "<Vehicle a=\"x>y\">" + hash + "<Description>d</Description>" + children + "</Vehicle>"},
        {"declared windows-1252, bytes in it",
         "<?xml version=\"1.0\" encoding=\"windows-1252\"?><Vehicle><Description>caf\xE9</Description>" + children +
             "</Vehicle>",
         "<?xml version=\"1.0\" encoding=\"windows-1252\"?><Vehicle>" + hash + "<Description>caf\xE9</Description>" +
             children + "</Vehicle>"},
        {"declared ISO-8859-1",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Vehicle><Description>caf\xE9</Description>" + children +
             "</Vehicle>",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Vehicle>" + hash + "<Description>caf\xE9</Description>" +
             children + "</Vehicle>"},
        {"UTF-16 LE", utf16("<Vehicle><Description>caf\xE9</Description>" + children + "</Vehicle>", false),
         utf16("<Vehicle>" + hash + "<Description>caf\xE9</Description>" + children + "</Vehicle>", false)},
        {"UTF-16 BE", utf16("<Vehicle>\n<Description>caf\xE9</Description>" + children + "</Vehicle>", true),
         utf16("<Vehicle>\n" + hash + "\n<Description>caf\xE9</Description>" + children + "</Vehicle>", true)},
        {"2,000 levels deep", deep, "<Vehicle>" + hash + deep.substr(std::string("<Vehicle>").size())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write("repair.xml", c.file);
        const auto loaded = LoadConfigFile(path, gearSlotCount);
        ASSERT_TRUE(loaded) << loaded.error().detail;
        EXPECT_EQ(Read(path), c.repaired);
        const auto again = LoadConfigFile(path, gearSlotCount);
        ASSERT_TRUE(again);
        EXPECT_TRUE(*again == *loaded);
        EXPECT_EQ(again->Description, loaded->Description);
        EXPECT_EQ(again->ModelHash, Joaat("adder"));
    }
    EXPECT_TRUE(log.Matching("failed to save").empty());
}

// A value no car can take never reaches a record: not a number leaves the file unused, as a typed
// NaN is refused; an infinity is held to the editor's limit on its side, as a typed one is. Each
// is logged naming the file and the element; the file stays as written.
TEST_F(ConfigFileTest, ValuesThatAreNoFiniteNumberNeverReachARecord) {
    struct Case {
        const char* element;
        const char* text;
        std::optional<float> read;  // nullopt: the file is not used
        std::string warning;        // after "[Config] PATH: "
    };
    const std::vector<Case> cases = {
        {"DriveMaxVel", "nan", std::nullopt, "[DriveMaxVel] holds [nan], not a number: the configuration is not used"},
        {"Gear1", "-nan(1)", std::nullopt, "[Gear1] holds [-nan(1)], not a number: the configuration is not used"},
        {"Gear2", "inf", 10.0f, "[Gear2] holds [inf], not a finite number: 10 is used"},
        {"Gear0", "-1e999", -10.0f, "[Gear0] holds [-1e999], not a finite number: -10 is used"},
        {"Gear0", "1e999", -0.1f, "[Gear0] holds [1e999], not a finite number: -0.1 is used"},
        {"DriveMaxVel", "-infinity", 1.0f, "[DriveMaxVel] holds [-infinity], not a finite number: 1 is used"},
        {"DriveMaxVel", "3e38", 3e38f, ""},
        // A CVT parameter has a default, which takes the place of not a number.
        {"CVT.LowRatio", "nan", 3.3f, "[CVT.LowRatio] holds [nan], not a number: 3.3 is used"},
        {"CVT.ShiftUpSpeed", "inf", 100.0f, "[CVT.ShiftUpSpeed] holds [inf], not a finite number: 100 is used"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.element) + " " + c.text);
        std::string children = kTwoGearChildren + "<CVT.LowRatio>2</CVT.LowRatio><CVT.ShiftUpSpeed>4</CVT.ShiftUpSpeed>";
        const std::string open = std::string("<") + c.element + ">";
        const auto at = children.find(open) + open.size();
        children.replace(at, children.find('<', at) - at, c.text);
        const std::string file = VehicleXml(children);
        const std::string path = Write("limits.xml", file);
        const auto loaded = LoadConfigFile(path, gearSlotCount);
        ASSERT_EQ(loaded.has_value(), c.read.has_value());
        if (loaded) {
            const std::string element = c.element;
            const float read = element == "DriveMaxVel"      ? loaded->DriveMaxVel
                               : element == "CVT.LowRatio"     ? loaded->CVT.LowRatio
                               : element == "CVT.ShiftUpSpeed" ? loaded->CVT.ShiftUpSpeed
                                                               : loaded->Ratios[element[4] - '0'];
            EXPECT_EQ(read, *c.read);
        }
        std::vector<LogLine> expected;
        if (!c.warning.empty())
            expected.push_back({"WARNING", "[Config] " + path + ": " + c.warning});
        EXPECT_EQ(log.Take(), expected);
        EXPECT_EQ(Read(path), file);
    }
}

// Every number reads as the C library's strtod reads it in the "C" locale, rounded to float (what
// files written by earlier versions were read with): plain decimals, white space before, a sign,
// hexadecimal, more digits than a double holds, halfway cases, values out of range, text after.
TEST_F(ConfigFileTest, NumbersReadAsTheCLibraryReadsThem) {
    const char* const texts[] = {
        "3.33",     "-3.33",   " \t\n 2.5", "+1.25",    ".5",        "-.5",       "5.",          "1e3",
        "1E-3",     "0x1p2",   "0X1.8P1",   "007",      "0.72abc",   "1e",        "1.00000005960464477539062500001",
        "0.1000000000000000055511151231257827021181583404541015625", "16777217", "3.4028236e38",
        "1e-50",    "-0",      "2.5e+2",    "123456789012345678901234567890", "0.00000000000000000000000001",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        std::string children = kTwoGearChildren;
        const auto at = children.find("<Gear1>") + 7;
        children.replace(at, children.find('<', at) - at, text);
        const std::string path = Write("numbers.xml", VehicleXml(children));
        const auto loaded = LoadConfigFile(path, gearSlotCount);
        ASSERT_TRUE(loaded.has_value());
        float expected = static_cast<float>(std::strtod(text, nullptr));
        if (std::isinf(expected))
            expected = 10.0f;  // an infinity takes the editor's limit (and is logged)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(loaded->Ratios[1]), std::bit_cast<std::uint32_t>(expected));
        (void)log.Take();
    }
}

TEST_F(ConfigFileTest, BaseFileIgnoresPlateAndHashAndSkipsLaterDuplicates) {
    const auto entry = [](const std::string& model, const std::string& description) {
        return "<Vehicle><Description>" + description + "</Description><ModelName>" + model +
               "</ModelName><ModelHash>5</ModelHash><PlateText>AB 12</PlateText><TopGear>1</TopGear>"
               "<DriveMaxVel>50</DriveMaxVel><Gear0>-3</Gear0><Gear1>3</Gear1></Vehicle>";
    };
    const std::string path = Write("KestrovaBase.xml", "<KestrovaBase>" + entry("Adder", "first") +
                                                           "<Vehicle><Description>no model</Description></Vehicle>" +
                                                           entry("ADDER", "second") + entry("Zentorno", "third") +
                                                           "</KestrovaBase>");
    const auto read = LoadBaseConfigFile(path, gearSlotCount);
    ASSERT_TRUE(read);
    const std::vector<CGearConfig>& records = *read;
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Description, "first");
    EXPECT_EQ(records[1].Description, "third");
    for (const auto& record : records) {
        EXPECT_EQ(record.ModelHash, Joaat(record.ModelName));
        EXPECT_EQ(record.PlateText, "autoload_model");
        EXPECT_EQ(record.LoadType, ELoadType::Model);
        EXPECT_TRUE(record.ReadOnly);
        EXPECT_EQ(record.Path, path);
    }
    EXPECT_EQ(log.Take(), (std::vector<LogLine>{
                              {"ERROR", "[Config] " + path + ": Missing node [ModelName]"},
                              {"ERROR", "[Config] " + path + ": Duplicate base ModelName [ADDER] - skipping"}}));

    const std::string noRoot = Write("other.xml", entry("Adder", "x"));
    const auto noRecords = LoadBaseConfigFile(noRoot, gearSlotCount);
    ASSERT_FALSE(noRecords);
    EXPECT_TRUE(noRecords.error().Parsed()) << "the XML was read, its content lacks the root";
    EXPECT_EQ(log.Take(), (std::vector<LogLine>{{"ERROR", "[Config] " + noRoot + ": Missing node [KestrovaBase]"}}));
}

TEST_F(ConfigFileTest, RefusedSavesTouchNothing) {
    const std::string path = Write("kept.xml", "OLD");
    CGearConfig readOnly = TwoGearRecord();
    readOnly.ReadOnly = true;
    EXPECT_FALSE(SaveConfigFile(readOnly, path));
    CGearConfig gear255 = TwoGearRecord();
    gear255.TopGear = 255;
    EXPECT_FALSE(SaveConfigFile(gear255, path));
    EXPECT_EQ(Read(path), "OLD");
    EXPECT_EQ(log.Take(), (std::vector<LogLine>{
                              {"ERROR", "[Config] Refusing to save read-only base configuration [Fast & long]"},
                              {"ERROR", "[Config] " + path + ": Invalid TopGear [255], not saved"}}));
}

TEST_F(ConfigFileTest, ReadOnlyFileIsNotReplaced) {
    // The save moves a new file over the target; a target that cannot be written must refuse it.
    // Root writes read-only files: as root, the save runs as a user that owns the folder and file.
    const std::string path = Write("locked.xml", "OLD");
    const test::Unprivileged user({root.Path(), path, log.File()});
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_FALSE(SaveConfigFile(TwoGearRecord(), path));
    EXPECT_EQ(Read(path), "OLD");
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    EXPECT_EQ(log.Take(), (std::vector<LogLine>{{"ERROR", "[Config] " + path + " failed to save: Permission denied"}}));
}

TEST_F(ConfigFileTest, ShortRatioListIsWrittenWithZerosAndReadsBack) {
    CGearConfig record = TwoGearRecord();
    record.TopGear = 4;
    record.Ratios = {-3.0f, 3.0f};
    const std::string path = (root.Path() / "short.xml").string();
    ASSERT_TRUE(SaveConfigFile(record, path));
    const auto loaded = LoadConfigFile(path, gearSlotCount);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Ratios, (std::vector<float>{-3.0f, 3.0f, 0.0f, 0.0f, 0.0f}));
}

TEST_F(ConfigFileTest, SaveThatFailsPartWayKeepsTheFileThatWasThere) {
    const std::string path = Write("tune.xml", "OLD");
    const fs::path temporary = path + ".tmp";
    // Each way the temporary file fails: a full disk while writing, a folder in its place.
    // The log line gives the system's reason.
    const std::vector<std::tuple<const char*, std::function<void()>, std::string>> faults = {
        {"disk full", [&] { fs::create_symlink("/dev/full", temporary); }, "No space left on device"},
        {"folder in the way", [&] { fs::create_directory(temporary); }, "Is a directory"},
    };
    for (const auto& [note, makeFault, reason] : faults) {
        makeFault();
        EXPECT_FALSE(SaveConfigFile(TwoGearRecord(), path)) << note;
        EXPECT_EQ(Read(path), "OLD") << note;
        EXPECT_EQ(log.Take(), (std::vector<LogLine>{{"ERROR", "[Config] " + path + " failed to save: " + reason}}))
            << note;
        std::error_code ec;
        fs::remove(temporary, ec);
    }

    // The model-hash rewrite fails the same way: the record still loads, the file is unchanged.
    const std::string noHash = VehicleXml("<Description>d</Description><ModelName>m</ModelName><PlateText>p</PlateText>"
                                          "<TopGear>0</TopGear><DriveMaxVel>1</DriveMaxVel><Gear0>1</Gear0>");
    const std::string repairPath = Write("repair.xml", noHash);
    fs::create_symlink("/dev/full", repairPath + ".tmp");
    EXPECT_TRUE(LoadConfigFile(repairPath, gearSlotCount));
    EXPECT_EQ(Read(repairPath), noHash);
    EXPECT_EQ(log.Take(), (std::vector<LogLine>{{"WARNING", "[Config] " + repairPath + " Missing node [ModelHash]"},
                                                {"ERROR", "[Config] " + repairPath +
                                                              " failed to save: No space left on device"}}));
    EXPECT_FALSE(fs::exists(fs::symlink_status(repairPath + ".tmp")));
}

// A hand-placed name of 251 to 255 bytes has no room for ".tmp": the save and the model-hash repair
// write under a shorter temporary name instead of failing on one the file system refuses.
TEST_F(ConfigFileTest, NamesOfUpTo255BytesAreSavedAndRepaired) {
    const std::string noHash = VehicleXml("<Description>d</Description><ModelName>m</ModelName><PlateText>p</PlateText>"
                                          "<TopGear>0</TopGear><DriveMaxVel>1</DriveMaxVel><Gear0>1</Gear0>");
    for (const std::size_t bytes : {251u, 252u, 255u}) {
        SCOPED_TRACE(bytes);
        const std::string name = std::string(bytes - 4, 'n') + ".xml";
        const std::string path = Write(name, noHash);
        const auto loaded = LoadConfigFile(path, gearSlotCount);
        ASSERT_TRUE(loaded);
        EXPECT_NE(Read(path).find("<ModelHash>"), std::string::npos) << "repaired";
        ASSERT_TRUE(SaveConfigFile(TwoGearRecord(), path));
        EXPECT_EQ(Read(path), kTwoGearFile);
        EXPECT_TRUE(log.Matching("failed to save").empty()) << log.Lines().back();
        fs::remove(path);
    }
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(root.Path()))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"game"}) << "a temporary file was left";
}

// A file system with no room left, neither for a new file nor for a byte more: a small tmpfs,
// mounted when the tests run as root (as CI does), holding `files` and a filler that takes every
// free block. Unmounted at the end of the scope.
class FullDisk {
public:
    FullDisk(const fs::path& folder, const std::vector<std::pair<std::string, std::string>>& files) : folder_(folder) {
        fs::create_directories(folder);
        // One inode for the root folder, one per file, one for the filler: none left for more.
        const std::string options = fmt::format("size=64k,nr_inodes={}", files.size() + 2);
        mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
        if (!mounted_)
            return;
        for (const auto& [name, text] : files)
            std::ofstream(folder / name, std::ios::binary) << text;
        std::ofstream filler(folder / "filler", std::ios::binary);
        const std::string block(512, 'f');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())))
            filler.flush();
    }
    ~FullDisk() {
        if (mounted_)
            ::umount(folder_.c_str());
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    [[nodiscard]] bool Mounted() const { return mounted_; }

private:
    fs::path folder_;
    bool mounted_ = false;
};

TEST_F(ConfigFileTest, FullDiskLeavesTheFileAsItWas) {
    // A file of almost a whole block: written in place, it would be cut at the end of the block.
    std::string tune = kTwoGearFile;
    tune.insert(tune.find("</Description>"), std::string(4064 - tune.size(), 'x'));
    const std::string noHash = VehicleXml("<Description>d</Description><ModelName>m</ModelName><PlateText>p</PlateText>"
                                          "<TopGear>0</TopGear><DriveMaxVel>1</DriveMaxVel><Gear0>1</Gear0>");
    const fs::path folder = root.Path() / "full";
    const FullDisk disk(folder, {{"tune.xml", tune}, {"repair.xml", noHash}});
    if (!disk.Mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here (the tests do not run as root)";
    const std::string tunePath = (folder / "tune.xml").string();
    const std::string repairPath = (folder / "repair.xml").string();

    EXPECT_FALSE(SaveConfigFile(TwoGearRecord(), tunePath));
    EXPECT_TRUE(LoadConfigFile(repairPath, gearSlotCount)) << "the record loads although its repair cannot be saved";
    EXPECT_EQ(Read(tunePath), tune);
    EXPECT_EQ(Read(repairPath), noHash);
    EXPECT_EQ(log.Take(),
              (std::vector<LogLine>{{"ERROR", "[Config] " + tunePath + " failed to save: No space left on device"},
                                    {"WARNING", "[Config] " + repairPath + " Missing node [ModelHash]"},
                                    {"ERROR", "[Config] " + repairPath + " failed to save: No space left on device"}}));
}

}  // namespace
