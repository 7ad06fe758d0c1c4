/*
 * Checks StepCvt, which advances a CVT's ratio and engine speed by one step and returns an
 * optional output ratio. Each test builds an SCVT setting, an SCvtState of ratio and rpm, and
 * inputs of dt, vMax, wheel speeds and throttle, then checks the state left behind and the output.
 * The cases cover edge inputs, clamping of the rpm target, settling at constant speed, non-finite
 * input and a sweep report compared byte for byte with a stored file.
 */
#include "gearbox/CvtSimulation.h"

#include "support/CvtSweep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace {

// One step of a 60-per-second loop, so 60 steps span one second.
constexpr float kDt = 1.0f / 60.0f;

// Value-initialised setting; the worked numbers below (range 3.3 to 0.9, shift-down factor 8) rest
// on its defaults.
CGearConfig::SCVT Defaults() { return CGearConfig::SCVT{}; }

// Four wheels at one speed; with vMax 50, a speed of 20 gives t = 20 / 50 = 0.4.
std::vector<float> Wheels(float speed) { return std::vector<float>(4, speed); }

TEST(CvtSimulationTest, EdgeCasesOfOneStep) {
    struct Case {
        const char* name;
        CGearConfig::SCVT cvt;
        float dt, vMax, wheelSpeed, throttle;
        SCvtState before;
        float expectRatio, expectOut;
    };
    // Low and high swapped, to show the range's order does not matter.
    CGearConfig::SCVT swapped = Defaults();
    std::swap(swapped.LowRatio, swapped.HighRatio);
    // A zero-width range, so no wanted ratio can move the state.
    CGearConfig::SCVT equal = Defaults();
    equal.HighRatio = equal.LowRatio;

    // Standing: t = 0.2 / 3.3; the wanted ratio is above the range, so it rises at the
    // shift-down rate: (3.3 - 0.9) * dt * 8.
    const float shiftDownStep = (3.3f - 0.9f) * kDt * 8.0f;
    const Case cases[] = {
        {"standing rises at the shift-down rate", Defaults(), kDt, 50.0f, 0.0f, 1.0f, {1.0f, 0.2f},
         1.0f + shiftDownStep, NAN},
        {"vMax at most 0.01 ignores the wheels", Defaults(), kDt, 0.01f, 40.0f, 1.0f, {1.0f, 0.2f},
         1.0f + shiftDownStep, NAN},
        {"reversing counts as standing", Defaults(), kDt, 50.0f, -10.0f, 1.0f, {1.0f, 0.2f}, 1.0f + shiftDownStep,
         NAN},
        {"swapped range behaves the same", swapped, kDt, 50.0f, 0.0f, 1.0f, {1.0f, 0.2f}, 1.0f + shiftDownStep, NAN},
        {"equal ratios never move", equal, kDt, 50.0f, 20.0f, 1.0f, {3.3f, 0.2f}, 3.3f, 3.3f},
        // dt = 0: nothing moves; the output is rpm / t clamped into the range.
        {"dt zero holds the state", Defaults(), 0.0f, 50.0f, 25.0f, 1.0f, {2.0f, 0.6f}, 2.0f, 1.2f},
    };
    for (const auto& c : cases) {
        SCvtState state = c.before;
        const auto wheels = Wheels(c.wheelSpeed);
        const auto out = StepCvt(c.cvt, {c.dt, c.vMax, wheels, c.throttle}, state);
        ASSERT_TRUE(out.has_value()) << c.name;
        EXPECT_FLOAT_EQ(state.ratio, c.expectRatio) << c.name;
        // A NAN expectOut marks a case whose output is only held to the range below.
        if (!std::isnan(c.expectOut)) {
            EXPECT_FLOAT_EQ(*out, c.expectOut) << c.name;
        }
        // fmin and fmax let the swapped range be bounded the same way.
        EXPECT_GE(*out, std::fmin(c.cvt.LowRatio, c.cvt.HighRatio)) << c.name;
        EXPECT_LE(*out, std::fmax(c.cvt.LowRatio, c.cvt.HighRatio)) << c.name;
    }
}

TEST(CvtSimulationTest, RpmTargetIsClampedToIdleAndMaximum) {
    // At t = 0.5 with full throttle, the wanted ratio is rpmTarget / 0.5 (inside the range).
    const auto settle = [](float rpmTarget) {
        CGearConfig::SCVT cvt = Defaults();
        cvt.RPMTarget = rpmTarget;
        SCvtState state;
        const auto wheels = Wheels(25.0f);
        // 600 steps are ten seconds, long enough to settle within 1e-5.
        for (int i = 0; i < 600; ++i)
            static_cast<void>(StepCvt(cvt, {kDt, 50.0f, wheels, 1.0f}, state));
        return state.ratio;
    };
    // 1.5 settles as 1.0 does, so 1.0 is the ceiling; 1.0 / 0.5 gives the ratio 2.0.
    EXPECT_FLOAT_EQ(settle(1.5f), settle(1.0f));
    EXPECT_NEAR(settle(1.0f), 2.0f, 1e-5f);
    // 0.1 settles as 0.2 does, so 0.2 is the floor.
    EXPECT_FLOAT_EQ(settle(0.1f), settle(0.2f));
    EXPECT_NEAR(settle(0.2f), 0.9f, 1e-5f) << "idle target at half speed wants 0.4, clamped to 0.9";
}

TEST(CvtSimulationTest, SettlesWhereTheFormulaSaysAtConstantSpeedAndThrottle) {
    const CGearConfig::SCVT cvt = Defaults();
    // Starts at the top of the range with the engine at 0.2, far from where it settles.
    SCvtState state{3.3f, 0.2f};
    const auto wheels = Wheels(20.0f);  // t = 0.4
    std::optional<float> out;
    // 1200 steps, twenty seconds; only the last output is kept.
    for (int i = 0; i < 60 * 20; ++i)
        out = StepCvt(cvt, {kDt, 50.0f, wheels, 0.5f}, state);
    // e = fma(0.5, 0.6, 0.2) = 0.5; d = e / t = 1.25; the engine speed settles at d * t.
    ASSERT_TRUE(out.has_value());
    EXPECT_NEAR(state.ratio, 1.25f, 1e-5f);
    EXPECT_NEAR(state.rpm, 0.5f, 1e-5f);
    EXPECT_NEAR(*out, 1.25f, 1e-4f);
}

TEST(CvtSimulationTest, NoWheelDataCountsAsStandingAndNothingNonFiniteComesOut) {
    const CGearConfig::SCVT cvt = Defaults();
    SCvtState state{1.0f, 0.2f};
    // An empty wheel list gives no speed, so it is treated as standing still.
    const auto out = StepCvt(cvt, {kDt, 50.0f, {}, 1.0f}, state);
    ASSERT_TRUE(out.has_value());
    EXPECT_GT(state.ratio, 1.0f) << "standing: the ratio rises";

    const float inf = std::numeric_limits<float>::infinity();
    const auto wheels = Wheels(inf);
    CGearConfig::SCVT nanRange = Defaults();
    nanRange.LoadResponseRate = NAN;
    // Each bad input may give no output, but any output and the state left behind must stay
    // finite.
    const struct {
        const char* name;
        CGearConfig::SCVT cvt;
        SCvtInputs in;
    } bad[] = {
        {"infinite dt", cvt, {inf, 50.0f, {}, 1.0f}},
        {"nan response rate", nanRange, {kDt, 50.0f, {}, 1.0f}},
        {"infinite wheel speed over tiny vMax", cvt, {kDt, 0.02f, wheels, 1.0f}},
    };
    for (const auto& c : bad) {
        // A mid-range state, so a jump to a non-finite value would show.
        SCvtState kept{1.5f, 0.4f};
        const auto result = StepCvt(c.cvt, c.in, kept);
        if (result) {
            EXPECT_TRUE(std::isfinite(*result)) << c.name;
        }
        EXPECT_TRUE(std::isfinite(kept.ratio) && std::isfinite(kept.rpm)) << c.name;
    }
}

}  // namespace

namespace {

// The bits the CVT writes over a throttle sweep are the bits the DLL writes under Wine (the
// wine_cvt-bits test compares the DLL's build with the same file).
TEST(CvtSimulationTest, SweepWritesTheBitsTheWindowsBuildWrites) {
    // Read as binary so the bytes compare exactly, with no newline translation.
    std::ifstream file(std::string(KESTROVA_SOURCE_DIR) + "/tests/wine/cvt-sweep-bits.txt", std::ios::binary);
    ASSERT_TRUE(file) << "tests/wine/cvt-sweep-bits.txt is missing";
    const std::string expected((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(CvtSweepReport(), expected) << "a changed CVT step writes other bits: write this report into "
                                             "tests/wine/cvt-sweep-bits.txt once the change is meant";
}

}  // namespace
