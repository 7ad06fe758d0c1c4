// The configuration library: which files a load takes and in what order, names of new files,
// default descriptions and the deletion of marked files.
#include "config/ConfigFile.h"
#include "config/ConfigLibrary.h"
#include "model/ModelNames.h"
#include "SimHost.h"
#include "support/LogCapture.h"
#include "support/SimRun.h"
#include "util/Joaat.h"
#include "util/Paths.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>

namespace {

namespace fs = std::filesystem;
using test::LogCapture;
using test::LogLine;

constexpr int kVehicle = 7;
const std::uint32_t model = Joaat("adder");

// The data folder is fixed for the process (its first setting also fixes the module data folder),
// so every test shares one folder and empties it first.
const fs::path& DataFolder() {
    static const simtest::TempRoot root;
    static const bool set = [] {
        Paths::SetDataFolder(root.Path().string());
        return true;
    }();
    (void)set;
    return root.Path();
}

class ConfigLibraryTest : public testing::Test {
protected:
    void SetUp() override {
        for (const auto& entry : fs::directory_iterator(DataFolder()))
            fs::remove_all(entry.path());
        // The vehicle's model, as the world would answer it.
        sim::Host::Get().OverrideNative(0x9f47b058362c84b5ULL, [](sim::NativeContext& call) {
            call.ReturnUInt(call.Int(0) == kVehicle ? model : 0u);
        });
        sim::SetModelNames(Joaat("adder"), "ADDER", "Adder");
    }

    std::uint32_t LoadConfigs() { return library.LoadConfigs(); }

    void Write(const std::string& relative, const std::string& text) {
        fs::create_directories((DataFolder() / relative).parent_path());
        std::ofstream(DataFolder() / relative, std::ios::binary) << text;
    }
    fs::path Configs() const { return DataFolder() / "Configs"; }

    LogCapture capture;
    LogCapture* log = &capture;
    CVehicleMemory memory;  // the slot count before start-up
    CConfigLibrary library{memory};
    CVehicleNames names;
    std::vector<CGearConfig>& configs = library.configs;
};

std::string Vehicle(const std::string& model, const std::string& description) {
    return "<Vehicle><Description>" + description + "</Description><ModelName>" + model +
           "</ModelName><ModelHash>1</ModelHash><PlateText>autoload_model</PlateText><TopGear>1</TopGear>"
           "<DriveMaxVel>50</DriveMaxVel><Gear0>-3</Gear0><Gear1>3</Gear1></Vehicle>";
}

CGearConfig SixGears() {
    CGearConfig record;
    record.TopGear = 6;
    record.DriveMaxVel = 50.0f;
    record.Ratios = {-3.0f, 3.3f, 2.2f, 1.6f, 1.2f, 0.9f, 0.72f};
    return record;
}

TEST_F(ConfigLibraryTest, LoadsXmlFilesOfAnyCaseThenTheBaseFile) {
    for (const char* name : {"a.XML", "b.Xml", "c.xml.bak", "readme.txt", ".xml"})
        Write(std::string("Configs/") + name, Vehicle("adder", name));
    fs::create_directory(Configs() / "sub");
    Write("Configs/sub/d.xml", Vehicle("adder", "d.xml"));
    Write("KestrovaBase.xml", "<KestrovaBase>" + Vehicle("adder", "base") + "</KestrovaBase>");

    std::size_t seenInCallback = 0;
    library.SetReloadedCallback([&] { seenInCallback = configs.size(); });
    EXPECT_EQ(LoadConfigs(), 3u);
    EXPECT_EQ(seenInCallback, 3u) << "the controllers re-select from the complete list";
    ASSERT_EQ(configs.size(), 3u);
    std::vector<std::string> saved{configs[0].Description, configs[1].Description};
    std::sort(saved.begin(), saved.end());
    EXPECT_EQ(saved, (std::vector<std::string>{"a.XML", "b.Xml"}));
    EXPECT_EQ(configs[2].Description, "base");
    EXPECT_TRUE(configs[2].ReadOnly);
    EXPECT_EQ(configs[0].Path, (Configs() / configs[0].Description).string());
    EXPECT_TRUE(log->Take().empty());
}

TEST_F(ConfigLibraryTest, MissingFolderIsReportedAndTheBaseStillLoads) {
    Write("KestrovaBase.xml", "<KestrovaBase>" + Vehicle("adder", "base") + "</KestrovaBase>");
    EXPECT_EQ(LoadConfigs(), 1u);
    EXPECT_EQ(log->Take(), (std::vector<LogLine>{{"ERROR", "[Config] Directory [" + Configs().string() + "] not found!"}}));
    // A file where the folder should be counts the same.
    Write("Configs", "not a folder");
    EXPECT_EQ(LoadConfigs(), 1u);
    EXPECT_EQ(log->Take().size(), 1u);
}

std::string Repeat(const std::string& text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

TEST_F(ConfigLibraryTest, NewFileNamesAreCleanAndUnique) {
    struct Case {
        const char* note;
        std::string label;
        std::string name;
        int unit;
        std::vector<std::string> existing;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"no name", "ADDER", "", 0, {}, "ADDER_6_250kph_config.xml"},
        {"typed name", "ADDER", "my tune", 0, {}, "ADDER_6_250kph_my-tune.xml"},
        {"space to dash first", "ADDER", "a/b c", 0, {}, "ADDER_6_250kph_a_b-c.xml"},
        {"every forbidden character", "AD:DER", "\\/:?\"<>|", 0, {}, "AD_DER_6_250kph_________.xml"},
        {"Windows refuses '*' and control characters too", "ADDER", "a*b\tc\x01", 0, {}, "ADDER_6_250kph_a_b_c_.xml"},
        {"imperial", "ADDER", "", 1, {}, "ADDER_6_155mph_config.xml"},
        {"taken once", "ADDER", "", 0, {"ADDER_6_250kph_config.xml"}, "ADDER_6_250kph_config_00.xml"},
        {"taken twice", "ADDER", "", 0, {"ADDER_6_250kph_config_00.xml", "ADDER_6_250kph_config.xml"},
         "ADDER_6_250kph_config_01.xml"},
        {"any extension blocks", "ADDER", "", 0, {"ADDER_6_250kph_config.txt"}, "ADDER_6_250kph_config_00.xml"},
        {"letter case does not count, as on Windows", "ADDER", "", 0, {"adder_6_250kph_config.xml"},
         "ADDER_6_250kph_config_00.xml"},
        {"nor for letters beyond ASCII", "ADDER", "Café Жигули", 0, {"ADDER_6_250kph_CAFÉ-жигули.xml"},
         "ADDER_6_250kph_Café-Жигули_00.xml"},
        {"bytes that are not UTF-8 become '_'", "ADDER", "a\xff\xc3" "b", 0, {}, "ADDER_6_250kph_a__b.xml"},
        // 127 two-byte letters: the name part is cut by whole letters so that the name, a counter
        // and ".xml.tmp" stay within the 255 bytes of a Linux file name.
        {"a description too long for a file name", "ADDER", Repeat("ж", 127), 0, {},
         "ADDER_6_250kph_" + Repeat("ж", 114) + ".xml"},
        {"only the last extension goes", "ADDER", "", 0, {"ADDER_6_250kph_config.xml.bak"},
         "ADDER_6_250kph_config.xml"},
        // 60 emoji of four bytes: a name within 255 UTF-16 units can still be beyond the 255 bytes
        // of a Linux name, which is where Wine and Proton keep it.
        {"emoji are cut to the bytes of a name", "ADDER", Repeat("😀", 60), 0, {},
         "ADDER_6_250kph_" + Repeat("😀", 57) + ".xml"},
        // A name whose part before the first dot, trailing spaces dropped, is a device name would
        // open the device on Windows.
        {"device name", "NUL.X", "", 0, {}, "NUL_.X_6_250kph_config.xml"},
        {"device name in any letter case", "cOm1.A", "", 0, {}, "cOm1_.A_6_250kph_config.xml"},
        {"device name with trailing spaces", "PRN .X", "", 0, {}, "PRN _.X_6_250kph_config.xml"},
        {"device name, taken", "LPT9.X", "", 0, {"LPT9_.X_6_250kph_config.xml"}, "LPT9_.X_6_250kph_config_00.xml"},
        {"no device: more before the dot", "CONSOLE.X", "", 0, {}, "CONSOLE.X_6_250kph_config.xml"},
        {"no device: COM0", "COM0.X", "", 0, {}, "COM0.X_6_250kph_config.xml"},
        {"no device without a dot", "AUX", "", 0, {}, "AUX_6_250kph_config.xml"},
    };
    for (const auto& c : cases) {
        fs::remove_all(Configs());
        for (const auto& file : c.existing)
            Write("Configs/" + file, "");
        sim::SetModelNames(model, c.label, "Adder");
        EXPECT_EQ(MakeConfigFilePath(kVehicle, SixGears(), c.name, c.unit), (Configs() / c.expected).string())
            << c.note;
    }
    EXPECT_TRUE(log->Take().empty());
}

TEST_F(ConfigLibraryTest, AFolderWithEveryCounterTakenGivesNoNameAndSaysSo) {
    Write("Configs/ADDER_6_250kph_config.xml", "");
    for (int counter = 0; counter <= 999; ++counter)
        Write(fmt::format("Configs/ADDER_6_250kph_config_{:02d}.xml", counter), "");
    EXPECT_EQ(MakeConfigFilePath(kVehicle, SixGears(), "", 0), "");
    EXPECT_EQ(log->Take(), (std::vector<LogLine>{{"ERROR", "[Config] No free file name for [ADDER_6_250kph_config] in [" +
                                                               Configs().string() +
                                                               "]: every counter up to 999 is taken"}}));
    fs::remove(Configs() / "ADDER_6_250kph_config_999.xml");
    EXPECT_EQ(MakeConfigFilePath(kVehicle, SixGears(), "", 0), (Configs() / "ADDER_6_250kph_config_999.xml").string());
}

TEST_F(ConfigLibraryTest, ThreeSavesInARowGetThreeFiles) {
    for (const char* expected : {"ADDER_6_250kph_config.xml", "ADDER_6_250kph_config_00.xml", "ADDER_6_250kph_config_01.xml"}) {
        const std::string path = MakeConfigFilePath(kVehicle, SixGears(), "", 0);
        EXPECT_EQ(path, (Configs() / expected).string());
        ASSERT_TRUE(SaveConfigFile(SixGears(), path)) << "the Configs folder is made when missing";
    }
}

TEST_F(ConfigLibraryTest, DefaultDescriptionNamesModelGearsAndTopSpeed) {
    EXPECT_EQ(FormatDefaultDescription(names, kVehicle, SixGears(), 0), "Adder - 6 gears - 250 kph");
    EXPECT_EQ(FormatDefaultDescription(names, kVehicle, SixGears(), 1), "Adder - 6 gears - 155 mph");
}

// A damaged file, per-vehicle or base, is reported with the XML library's description and offset
// on the first load only; once it has read as XML again, its next damage is reported again. A
// library of its own starts with nothing reported.
TEST_F(ConfigLibraryTest, ADamagedFileIsReportedOnceUntilItReadsAgain) {
    const std::string damaged = "<Vehicle><ModelName>x</ModelName>";
    const std::string vehiclePath = (Configs() / "damaged.xml").string();
    const std::string basePath = (DataFolder() / "KestrovaBase.xml").string();
    const auto report = [](const std::string& path) {
        return std::vector<LogLine>{{"ERROR", "[Config] " + path + " parsed with errors"},
                                    {"ERROR", "    Error: Start-end tags mismatch"},
                                    {"ERROR", "    Offset: 32"},
                                    {"ERROR", "    Suppressing further logging of this file..."}};
    };
    std::vector<LogLine> both = report(vehiclePath);
    for (const LogLine& line : report(basePath))
        both.push_back(line);

    Write("Configs/damaged.xml", damaged);
    Write("KestrovaBase.xml", damaged);
    EXPECT_EQ(LoadConfigs(), 0u);
    EXPECT_EQ(log->Take(), both);
    EXPECT_EQ(LoadConfigs(), 0u);
    EXPECT_TRUE(log->Take().empty());

    // Read as XML again, though its content gives no record: the next damage is news.
    Write("Configs/damaged.xml", "<Vehicle/>");
    Write("KestrovaBase.xml", "<KestrovaBase/>");
    EXPECT_EQ(LoadConfigs(), 0u);
    EXPECT_EQ(log->Take(), (std::vector<LogLine>{{"ERROR", "[Config] " + vehiclePath + ": Missing node [ModelName]"}}));
    Write("Configs/damaged.xml", damaged);
    Write("KestrovaBase.xml", damaged);
    EXPECT_EQ(LoadConfigs(), 0u);
    EXPECT_EQ(log->Take(), both);

    CConfigLibrary other{memory};
    EXPECT_EQ(other.LoadConfigs(), 0u);
    EXPECT_EQ(log->Take(), both);
}

// A link is read as what it leads to: a link to a file loads, a link to a FIFO or a folder fails
// as a file that cannot be opened, without waiting for a writer.
TEST_F(ConfigLibraryTest, LinksAreReadAsWhatTheyLeadTo) {
    Write("elsewhere/file.xml", Vehicle("adder", "linked"));
    fs::create_directory(DataFolder() / "elsewhere" / "folder");
    ASSERT_EQ(::mkfifo((DataFolder() / "elsewhere" / "fifo").c_str(), 0600), 0);
    fs::create_directories(Configs());
    for (const char* target : {"file.xml", "folder", "fifo"})
        fs::create_symlink(DataFolder() / "elsewhere" / target, Configs() / (std::string(target) + ".link.xml"));

    EXPECT_EQ(LoadConfigs(), 1u);
    ASSERT_EQ(configs.size(), 1u);
    EXPECT_EQ(configs[0].Description, "linked");
    std::vector<LogLine> expected;
    for (const char* link : {"fifo.link.xml", "folder.link.xml"}) {
        for (const std::string& line : {"[Config] " + (Configs() / link).string() + " parsed with errors",
                                        std::string("    Error: File was not found"), std::string("    Offset: 0"),
                                        std::string("    Suppressing further logging of this file...")})
            expected.push_back({"ERROR", line});
    }
    std::vector<LogLine> lines = log->Take();
    // The folder's order is the file system's: compare the two reports in name order.
    if (lines.size() == 8 && lines[0].message.find("folder.link.xml") != std::string::npos)
        std::rotate(lines.begin(), lines.begin() + 4, lines.end());
    EXPECT_EQ(lines, expected);
}

// Every field of each record, in list order: two lists that give the same are the same.
std::vector<std::string> Fields(const std::vector<CGearConfig>& records) {
    std::vector<std::string> fields;
    for (const CGearConfig& r : records) {
        std::string ratios;
        for (const float ratio : r.Ratios)
            ratios += fmt::format("{},", ratio);
        fields.push_back(fmt::format("{}|{}|{}|{}|{}|{}|{}|{}|{}|{}{}{}{}{}{}{}|{}{}{}", r.Path, r.Description,
                                     r.ModelName, r.ModelHash, r.PlateText, static_cast<int>(r.LoadType), r.TopGear,
                                     r.DriveMaxVel, ratios, r.CVT.Enable, r.CVT.LowRatio, r.CVT.HighRatio,
                                     r.CVT.RPMTarget, r.CVT.ShiftUpSpeed, r.CVT.ShiftDownSpeed,
                                     r.CVT.LoadResponseRate, r.Unsaved, r.MarkedForDeletion, r.ReadOnly));
    }
    return fields;
}

// A file's last write put back by `age`, as for a file of an earlier session.
void Age(const fs::path& file, std::chrono::seconds age) {
    fs::last_write_time(file, fs::file_time_type::clock::now() - age);
}

// Between two openings of the menu the player changes the files; the second load gives what a
// library that never loaded before gives (every record fresh: marks and unsaved flags of the first
// load are gone), and parses only the files that changed. Files of an earlier session are not even
// read; a file written in the last seconds is read again, as a later write within the tick of the
// file system's clock (two seconds on FAT) would leave its size and time as they were.
TEST_F(ConfigLibraryTest, AReloadParsesWhatChangedAndGivesWhatAFirstLoadGives) {
    const fs::path elsewhere = DataFolder() / "elsewhere";
    struct Case {
        const char* change;
        std::function<void()> before;  // after the earlier session's files are in place
        std::function<void()> between;
        std::uint32_t read;
        std::uint32_t parsed;
    };
    const auto none = [] {};
    const auto written = [&](const std::string& relative, const std::string& description) {
        return [&, relative, description] { Write(relative, Vehicle("adder", description)); };
    };
    const std::vector<Case> cases = {
        {"nothing", none, none, 0, 0},
        {"edited by hand", none, written("Configs/b.xml", "b, edited"), 1, 1},
        {"written again as it was", none, written("Configs/b.xml", "b"), 1, 0},
        {"edited within the tick of its last write, keeping its size", written("Configs/b.xml", "b"),
         [&] {
             const fs::file_time_type time = fs::last_write_time(Configs() / "b.xml");
             Write("Configs/b.xml", Vehicle("adder", "B"));
             fs::last_write_time(Configs() / "b.xml", time);
         },
         1, 1},
        {"replaced by an older file of the same size",
         [&] {
             Write("elsewhere/b.xml", Vehicle("adder", "B"));
             Age(elsewhere / "b.xml", std::chrono::hours(2));
         },
         [&] { fs::rename(elsewhere / "b.xml", Configs() / "b.xml"); }, 1, 1},
        {"deleted", none, [&] { fs::remove(Configs() / "b.xml"); }, 0, 0},
        {"added", none, written("Configs/d.xml", "d"), 1, 1},
        {"base file edited", none,
         [&] { Write("KestrovaBase.xml", "<KestrovaBase>" + Vehicle("adder", "base, edited") + "</KestrovaBase>"); },
         1, 1},
    };
    for (const Case& c : cases) {
        for (const auto& entry : fs::directory_iterator(DataFolder()))
            fs::remove_all(entry.path());
        for (const char* name : {"a", "b", "c"})
            Write(std::string("Configs/") + name + ".xml", Vehicle("adder", name));
        Write("KestrovaBase.xml", "<KestrovaBase>" + Vehicle("adder", "base") + "</KestrovaBase>");
        for (const fs::path& file : {Configs() / "a.xml", Configs() / "b.xml", Configs() / "c.xml",
                                    DataFolder() / "KestrovaBase.xml"})
            Age(file, std::chrono::hours(1));
        c.before();

        CConfigLibrary reloaded{memory};
        ASSERT_EQ(reloaded.LoadConfigs(), 4u) << c.change;
        for (CGearConfig& record : reloaded.configs) {
            record.MarkedForDeletion = true;
            record.Unsaved = true;
        }
        c.between();
        reloaded.LoadConfigs();
        CConfigLibrary first{memory};
        first.LoadConfigs();
        EXPECT_EQ(Fields(reloaded.configs), Fields(first.configs)) << c.change;
        EXPECT_EQ(reloaded.LastLoadCounts().read, c.read) << c.change;
        EXPECT_EQ(reloaded.LastLoadCounts().parsed, c.parsed) << c.change;
    }
    EXPECT_TRUE(log->Take().empty());
}

// What a file's content gives in the log (an element missing, a value no car can take, a base
// entry given twice) is written when the file is read, not again at every opening of the menu, and
// again once the file has changed.
TEST_F(ConfigLibraryTest, WhatAFileGivesInTheLogIsWrittenOnceUntilItChanges) {
    memory.gearSlotCount = 11;
    const auto vehicle = [](const std::string& model, const std::string& topGear, const std::string& gear1,
                            const std::string& plate) {
        return "<Vehicle><Description>d</Description><ModelName>" + model + "</ModelName><ModelHash>1</ModelHash>" +
               plate + "<TopGear>" + topGear + "</TopGear><DriveMaxVel>50</DriveMaxVel><Gear0>-3</Gear0><Gear1>" +
               gear1 + "</Gear1></Vehicle>";
    };
    const std::string plate = "<PlateText>autoload_model</PlateText>";
    Write("Configs/top.xml", vehicle("adder", "12", "3", plate));
    Write("Configs/nan.xml", vehicle("adder", "1", "nan", plate));
    Write("Configs/plate.xml", vehicle("adder", "1", "3", ""));
    Write("KestrovaBase.xml", "<KestrovaBase>" + vehicle("adder", "1", "3", "") + vehicle("ADDER", "1", "3", "") +
                                  "</KestrovaBase>");
    const std::string base = (DataFolder() / "KestrovaBase.xml").string();
    const auto said = [&](const std::string& file, const std::string& what) {
        return "[Config] " + (file.find('/') == std::string::npos ? (Configs() / file).string() : file) + what;
    };
    const std::vector<std::string> expected = {
        said("nan.xml", ": [Gear1] holds [nan], not a number: the configuration is not used"),
        said("plate.xml", ": Missing node [PlateText]"),
        said("top.xml", ": Invalid TopGear [12], must be below 11"),
        said(base, ": Duplicate base ModelName [ADDER] - skipping"),
    };
    const auto messages = [&] {
        std::vector<std::string> lines;
        for (const LogLine& line : log->Take())
            lines.push_back(line.message);
        // The folder's order is the file system's; the base file comes last.
        std::sort(lines.begin(), lines.end() - (lines.empty() || lines.back().find(base) == std::string::npos ? 0 : 1));
        return lines;
    };

    EXPECT_EQ(LoadConfigs(), 1u);
    EXPECT_EQ(messages(), expected);
    EXPECT_EQ(LoadConfigs(), 1u);
    EXPECT_EQ(messages(), std::vector<std::string>{}) << "the same files at the next opening";
    Write("Configs/top.xml", vehicle("adder", "13", "3", plate));
    EXPECT_EQ(LoadConfigs(), 1u);
    EXPECT_EQ(messages(), std::vector<std::string>{said("top.xml", ": Invalid TopGear [13], must be below 11")});
}

// A record is checked against the game's ratio slots of the load that takes it: the same file,
// refused with 8 slots, is taken with 11.
TEST_F(ConfigLibraryTest, RecordsAreCheckedAgainstTheSlotsOfEachLoad) {
    std::string nine = "<Vehicle><Description>nine</Description><ModelName>adder</ModelName><PlateText>autoload_model"
                       "</PlateText><ModelHash>1</ModelHash><TopGear>9</TopGear><DriveMaxVel>50</DriveMaxVel>";
    for (int gear = 0; gear <= 9; ++gear)
        nine += fmt::format("<Gear{0}>{1}</Gear{0}>", gear, gear == 0 ? -3 : 10 - gear);
    Write("Configs/nine.xml", nine + "</Vehicle>");
    Age(Configs() / "nine.xml", std::chrono::hours(1));
    memory.gearSlotCount = 8;
    EXPECT_EQ(LoadConfigs(), 0u);
    memory.gearSlotCount = 11;
    EXPECT_EQ(LoadConfigs(), 1u);
    EXPECT_EQ(log->Take().size(), 1u) << "refused once, with 8 slots";
}

TEST_F(ConfigLibraryTest, MarkedFilesAreDeletedButStayListed) {
    Write("Configs/keep.xml", Vehicle("adder", "keep"));
    Write("Configs/drop.xml", Vehicle("adder", "drop"));
    Write("KestrovaBase.xml", "<KestrovaBase>" + Vehicle("adder", "base") + "</KestrovaBase>");
    ASSERT_EQ(LoadConfigs(), 3u);
    for (auto& record : configs)
        record.MarkedForDeletion = record.Description != "keep";
    CGearConfig gone;
    gone.Path = (Configs() / "gone.xml").string();
    gone.MarkedForDeletion = true;
    configs.push_back(gone);

    library.RemoveMarkedConfigFiles();
    EXPECT_TRUE(fs::exists(Configs() / "keep.xml"));
    EXPECT_FALSE(fs::exists(Configs() / "drop.xml"));
    EXPECT_TRUE(fs::exists(DataFolder() / "KestrovaBase.xml")) << "base records are never deleted";
    EXPECT_EQ(configs.size(), 4u);
    EXPECT_EQ(log->Take(), (std::vector<LogLine>{{"ERROR", "[Config] Failed to remove file " + gone.Path}}));
}

}  // namespace
