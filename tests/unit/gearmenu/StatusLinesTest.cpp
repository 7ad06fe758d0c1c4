// The status lines of a library record: a CVT record shows each of its six values, the ratios with
// the top speed each gives; so does a working configuration turned into a CVT over a loaded record
// of several gears.
#include "gearmenu/StatusLines.h"

#include "gearbox/GearScript.h"
#include "memory/VehicleMemory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(StatusLinesTest, ACvtRecordShowsItsSixValues) {
    std::vector<CGearConfig> library;
    const CVehicleMemory memory;
    const CGearScript script(library, memory);
    CGearConfig record;
    record.Description = "cvt";
    record.TopGear = 1;
    record.DriveMaxVel = 20.0f;
    record.Ratios = {-3.0f, 2.0f};
    record.CVT = {true, 2.0f, 0.5f, 0.75f, 4.0f, 8.0f, 2.5f};
    record.ReadOnly = true;
    const std::vector<std::string> lines = GetGearboxStatusLines(script, &record, kNoGearHighlighted, 0);
    const std::vector<std::string> expected = {
        "cvt", "Origin: Base config", "Load type: Model & Plate", " ", "Top gear: 1 (CVT)", "Final drive: 72 kph", " ",
        "Gear ratios:", "Reverse: -3.000 (-24 kph)",
        "Low range ratio: 2.000 (36 kph)", "High range ratio: 0.500 (144 kph)", "RPM Target: 0.750",
        "Shift up speed: 4.000", "Shift down speed: 8.000", "Load response rate: 2.500"};
    EXPECT_EQ(lines, expected);
}

// The CVT's six values take the place of the 1st gear's line also when the loaded record had more
// gears: the lines give the ends of the CVT's range, as the chart draws them, and the loaded gears
// that are gone read None with their old ratios.
TEST(StatusLinesTest, ACvtOverALoadedRecordOfSeveralGearsShowsItsSixValues) {
    std::vector<CGearConfig> library;
    const CVehicleMemory memory;
    CGearScript script(library, memory);
    CGearConfig loaded;
    loaded.Description = "three";
    loaded.TopGear = 3;
    loaded.DriveMaxVel = 20.0f;
    loaded.Ratios = {-3.0f, 2.0f, 1.5f, 1.0f};
    loaded.CVT = {false, 2.0f, 0.5f, 0.75f, 4.0f, 8.0f, 2.5f};
    script.loadedConfig = &loaded;
    script.config = loaded;
    script.config.TopGear = 1;
    script.config.Ratios.resize(2);
    script.config.CVT.Enable = true;
    const std::vector<std::string> lines = GetGearboxStatusLines(script, nullptr, kNoGearHighlighted, 0);
    const std::vector<std::string> expected = {
        "three ~o~(Unsaved)~s~", "Origin: Vehicle config", "Load type: Model & Plate", " ",
        "Top gear: 1 (CVT) (Was 3)", "Final drive: 72 kph", " ", "Gear ratios:", "Reverse: -3.000 (-24 kph)",
        "Low range ratio: 2.000 (36 kph)", "High range ratio: 0.500 (144 kph)", "RPM Target: 0.750",
        "Shift up speed: 4.000", "Shift down speed: 8.000", "Load response rate: 2.500", "2nd: None (Was 1.500)",
        "3rd: None (Was 1.000)", " ", "Current gear: 0", "Current ratio: 0.000000"};
    EXPECT_EQ(lines, expected);
}

}  // namespace
