// Speeds in the display unit.
#include "ui/Speed.h"

#include <gtest/gtest.h>

namespace {

TEST(SpeedTest, SpeedsInTheChosenUnit) {
    struct Case {
        float mps;
        int unit;
        const char* text;
    };
    // 50 m/s at factor 3.6 gives 180 kph, and 13.9 m/s gives 50.04, shown as 50; negative speeds
    // keep their sign.
    const std::vector<Case> cases = {
        {50.0f, 0, "180 kph"}, {50.0f, 1, "112 mph"},  // 111.8468 rounds up
        {50.0f, 2, "112 mph"},                          // any unit but 0 is imperial
        {0.0f, 0, "0 kph"},    {13.9f, 0, "50 kph"},
        {-10.0f, 0, "-36 kph"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatSpeed(c.mps, c.unit), c.text) << c.mps << " unit " << c.unit;
    EXPECT_FLOAT_EQ(SpeedFactor(0), 3.6f);
    // 2.236936 is 3600 / 1609.344, the mph in one metre per second.
    EXPECT_FLOAT_EQ(SpeedFactor(1), 2.236936f);
    EXPECT_FLOAT_EQ(ToDisplaySpeed(10.0f, 1), 22.36936f);
}

}  // namespace
