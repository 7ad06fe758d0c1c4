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
#include <fstream>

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
