// The simulator's driving model: a car faster than its gearing allows (a longer ratio or a lower
// drive velocity written while it drives) slows down over seconds, as a real one would, instead of
// losing its speed in one frame.
#include "support/SimRun.h"

#include <gtest/gtest.h>

namespace simtest {
namespace {

double RoadSpeed(const fs::path& dump) { return ReadJson(dump)["vehicles"]["car"]["wheelSpeeds"][0].get<double>(); }

TEST(DrivingTest, CarAboveItsTopSpeedSlowsDownOverTime) {
    TempRoot root;
    // Nobody sits in the car, so the plug-in leaves its memory to the scenario.
    const auto result = RunInRoot(root,
                                  "vehicle car sentinel gears=1 ratios=-3,1 maxvel=20\n"
                                  "drive car throttle=1\nwait 10s\ndump fast.json\n"
                                  "poke car maxvel 10\nframes 1\ndump one-frame.json\n"
                                  "wait 5s\ndump later.json\n");
    ASSERT_EQ(result.status, 0) << result.err;
    const fs::path run = root.Path() / "run";
    const double fast = RoadSpeed(run / "fast.json");
    EXPECT_GT(fast, 20.0) << "full throttle reaches the top speed, maxvel / ratio";
    EXPECT_LT(fast, 22.0 + 1e-6) << "and the pull fades out 10 % above it";

    const double oneFrame = RoadSpeed(run / "one-frame.json");
    EXPECT_LT(oneFrame, fast);
    EXPECT_GT(oneFrame, fast - 0.2) << "a frame of braking, not a cliff to the new top speed";

    const double later = RoadSpeed(run / "later.json");
    EXPECT_LT(later, 11.5) << "down to the new top speed within seconds";
    EXPECT_GT(later, 9.0) << "where the engine pulls again";
}

}  // namespace
}  // namespace simtest
