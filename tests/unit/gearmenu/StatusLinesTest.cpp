// The status lines of a library record: a CVT record shows each of its six values, the ratios with
// the top speed each gives.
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

}  // namespace
