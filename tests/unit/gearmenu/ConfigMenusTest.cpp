// What the configuration lists show for a record and which records a search finds.
#include "gearmenu/ConfigMenus.h"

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

}  // namespace
