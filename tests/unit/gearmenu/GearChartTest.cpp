// The gear chart of a library record: a record from a damaged or hostile file gives a chart of
// finite boxes and places, or none at all, never a box the host would be asked to draw at NaN.
#include "gearmenu/GearChart.h"

#include "support/ControllerFixture.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class GearChartTest : public test::ControllerFixture {};

TEST_F(GearChartTest, RecordsThatReachNoSpeedDrawNothingAndOthersOnlyFiniteBoxes) {
    struct Case {
        const char* name;
        float driveMaxVel;
        std::vector<float> ratios;
        bool cvt;
        bool drawn;
        int topGear = -1;  // -1: one less than the ratios
    };
    const Case cases[] = {
        {"six gears", 60.0f, {-3.3f, 3.3f, 2.5f, 1.9f, 1.5f, 1.2f, 0.9f}, false, true},
        {"no drive velocity", 0.0f, {-3.3f, 3.3f, 2.0f}, false, false},
        {"NaN drive velocity", kNaN, {-3.3f, 3.3f, 2.0f}, false, false},
        {"infinite drive velocity", kInf, {-3.3f, 3.3f, 2.0f}, false, false},
        {"only negative and zero ratios", 60.0f, {-3.3f, -1.0f, 0.0f}, false, false},
        {"a NaN ratio among good ones", 60.0f, {-3.3f, 3.3f, kNaN, 1.0f}, false, true},
        {"fewer ratios than gears", 60.0f, {-3.3f, 3.3f}, false, true, 6},
        {"a ratio next to nothing", 60.0f, {-3.3f, 1e-30f, 1.0f}, false, true},
        {"a ratio next to infinite", 60.0f, {-3.3f, 1e30f}, false, true},
        {"CVT", 20.0f, {-3.3f, 1.6f}, true, true},
        {"CVT with a zero high ratio", 20.0f, {-3.3f, 1.6f}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGearConfig record = Record("record", "adder", "autoload_model");
        record.DriveMaxVel = c.driveMaxVel;
        record.Ratios = c.ratios;
        record.TopGear = static_cast<std::uint8_t>(c.topGear >= 0 ? static_cast<std::size_t>(c.topGear) : c.ratios.size() - 1);
        if (c.cvt) {
            record.TopGear = 1;
            record.CVT.Enable = true;
            if (!c.drawn)
                record.CVT.HighRatio = 0.0f;
        }
        for (const int unit : {0, 1}) {
            const Varnel::PanelChart chart = MakeGearChart(*state.player, &record, 2, unit);
            EXPECT_EQ(chart.plotHeight > 0.0f, c.drawn);
            EXPECT_EQ(chart.boxes.empty(), !c.drawn);
            for (const auto& box : chart.boxes)
                EXPECT_TRUE(std::isfinite(box.left) && std::isfinite(box.right) && std::isfinite(box.top) &&
                            std::isfinite(box.bottom));
            for (const auto& label : chart.labels) {
                EXPECT_TRUE(std::isfinite(label.x)) << label.text;
                EXPECT_FALSE(label.text.empty());
            }
        }
    }
}

}  // namespace
