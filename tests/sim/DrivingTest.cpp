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

// The game acts on the player's driving keys after the scripts of a frame: accelerate, brake,
// steer and get out, each only while it is not disabled in that frame.
TEST(DrivingTest, ThePlayersKeysDriveTheCarUnlessDisabled) {
    const struct {
        const char* what;
        std::string lines;  // after the player sits at the wheel of `car` rolling at 10 m/s
        double speedLow, speedHigh, steering;
        bool inCar;
    } cases[] = {
        {"nothing held", "frames 30\n", 10.0, 10.0, 0.0, true},
        {"W accelerates", "key down W\nframes 30\n", 11.0, 13.5, 0.0, true},
        {"S brakes", "key down S\nframes 30\n", 5.0, 7.0, 0.0, true},
        {"A steers left", "key down A\nframes 2\n", 10.0, 10.0, -1.0, true},
        {"D steers right", "key down D\nframes 2\n", 10.0, 10.0, 1.0, true},
        {"F gets out", "key tap F\nframes 2\n", 10.0, 10.0, 0.0, false},
        {"the controller's accelerate", "control down 71\nframes 30\n", 11.0, 13.5, 0.0, true},
        {"W without the focus", "focus off\nkey down W\nframes 30\n", 10.0, 10.0, 0.0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempRoot root;
        const auto result = RunInRoot(root, "vehicle car sentinel\nenter car\nspeed car 10\n" + c.lines +
                                                "dump state.json\n");
        ASSERT_EQ(result.status, 0) << result.err;
        const auto state = ReadJson(root.Path() / "run" / "state.json");
        const double speed = state["vehicles"]["car"]["wheelSpeeds"][0].get<double>();
        EXPECT_GE(speed, c.speedLow - 1e-4);
        EXPECT_LE(speed, c.speedHigh + 1e-4);
        EXPECT_EQ(state["vehicles"]["car"]["steering"].get<double>(), c.steering);
        EXPECT_EQ(state["player"]["vehicle"].is_null(), !c.inCar) << state["player"];
    }
}

}  // namespace
}  // namespace simtest
