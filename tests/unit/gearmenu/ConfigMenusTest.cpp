// What the configuration lists show for a record and which records a search finds; what the save
// menu offers.
#include "gearmenu/ConfigMenus.h"

#include "config/ConfigLibrary.h"
#include "menu/Menu.h"
#include "model/GameHash.h"
#include "model/Notifications.h"
#include "model/Player.h"
#include "support/ControllerFixture.h"

#include <gtest/gtest.h>

namespace {

TEST(ConfigMenusTest, LabelShowsTheNameOnceOnly) {
    struct Case {
        const char* name;
        const char* description;
        const char* label;
    };
    const Case cases[] = {
        {"Adder", "Adder - 6 gears - 250 kph", "Adder - 6 gears - 250 kph"},  // starts with the name
        {"Adder", "my tune", "Adder - my tune"},
        {"Adder", "adder tune", "Adder - adder tune"},  // the name's letter case counts
        {"", "anything", "anything"},
        {"Adder", "Add", "Adder - Add"},  // shorter than the name
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConfigLabel(c.name, c.description), c.label) << c.description;
}

TEST(ConfigMenusTest, SearchLooksAtModelNameDescriptionAndFileName) {
    CGearConfig record;
    record.ModelName = "ADDER";
    record.Description = "Track Day";
    record.Path = "C:\\Data\\Configs\\Fast_File.xml";
    struct Case {
        const char* displayName;
        const char* lowerQuery;
        bool matches;
    };
    const Case cases[] = {
        {"Sports", "", true},
        {"Sports", "adder", true},      // model name
        {"Sports", "port", true},       // shown name
        {"Sports", "track d", true},    // description
        {"Sports", "fast_file", true},  // file name
        {"Sports", "configs", false},   // folders of the path are not searched
        {"Sports", "truck", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConfigMatches(record, c.displayName, c.lowerQuery), c.matches) << c.lowerQuery;
}

class SaveMenuTest : public test::ControllerFixture {
protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        sim::Notifications() = {};
    }
    void TearDown() override {
        sim::Notifications() = {};
        ControllerFixture::TearDown();
    }
};

// The car's own gearbox, edited and kept across a reload that found a record for the car, has no
// file: "Save" is not offered (it could only fail), and selecting it writes and reports nothing.
TEST_F(SaveMenuTest, AConfigurationWithoutAFileIsNotSavedInPlace) {
    auto& car = Spawn("car");
    sim::Player().vehicle = car.handle;
    sim::Player().seat = -1;
    CGearScript& script = *state.player;
    script.Tick();
    ASSERT_EQ(script.config.Description, "Default");
    script.config.DriveMaxVel = 60.0f;
    script.config.Unsaved = true;

    CGearConfig record = script.config;
    record.Description = "found later";
    record.ModelName = "sentinel";
    record.ModelHash = sim::GameHash("sentinel");
    record.PlateText = "autoload_model";
    record.LoadType = ELoadType::Model;
    record.DriveMaxVel = 50.0f;
    record.Path = "/nonexistent/Configs/sentinel.xml";
    state.library.configs = {record};
    script.Autoload(true, true);
    ASSERT_EQ(script.loadedConfig, &state.library.configs[0]);
    ASSERT_TRUE(script.config.Path.empty());

    Varnel::Menu menu;
    menu.currentOption = 1;  // the first row
    menu.optionPress = true;
    SaveMenu(menu, script, state);
    EXPECT_EQ(menu.details, (std::vector<std::string>{"The current configuration has no file of its own yet.",
                                                      "Use a Save as option below to save it as a new configuration."}));
    EXPECT_TRUE(log.Take().empty()) << "no save was tried";
    EXPECT_TRUE(sim::Notifications().posted.empty());
    EXPECT_TRUE(script.config.Unsaved);
}

}  // namespace
