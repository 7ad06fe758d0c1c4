// The one-rounding multiply-add against the C library's fmaf, which is correctly rounded on Linux:
// cases where rounding twice (to double, then to float) lands on the wrong float, the values the
// CVT feeds it, special values, and a deterministic spread of bit patterns.
#include "util/FusedMultiplyAdd.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

float Bits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

void ExpectSameAsFmaf(float a, float b, float c) {
    const float want = std::fmaf(a, b, c);
    const float got = FusedMultiplyAdd(a, b, c);
    if (std::isnan(want))
        EXPECT_TRUE(std::isnan(got)) << a << " * " << b << " + " << c;
    else
        EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(want))
            << std::hexfloat << a << " * " << b << " + " << c;
}

TEST(FusedMultiplyAddTest, RoundsOnceWhereRoundingTwiceGoesWrong) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        float a, b, c;
    } cases[] = {
        // Just below the midpoint of two floats whose lower one is odd: a double sum rounds to the
        // midpoint, and the tie then goes to the even float above.
        {"below an odd midpoint", Bits(0x33800001), Bits(0x3f7ffffe), Bits(0x3f800001)},
        {"the same, negated", Bits(0xb3800001), Bits(0x3f7ffffe), Bits(0xbf800001)},
        {"an exact tie", 1.0f + 0x1p-12f, 1.0f + 0x1p-12f, -0x1p-11f},
        {"cancellation", 1.0f + 0x1p-23f, 1.0f - 0x1p-23f, -1.0f},
        {"a subnormal result", 0x1p-100f, 0x1p-40f, 0x1p-149f},
        {"overflow", 0x1p100f, 0x1p100f, 1.0f},
        {"zero sum", 2.0f, 3.0f, -6.0f},
        {"negative zero", -0.0f, 1.0f, -0.0f},
        {"infinity", inf, 2.0f, 1.0f},
        {"infinity minus infinity", inf, 1.0f, -inf},
        {"NaN", nan, 1.0f, 1.0f},
        {"the CVT's idle step", 0.1f, 0.8f - 0.2f, 0.2f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectSameAsFmaf(c.a, c.b, c.c);
    }
}

TEST(FusedMultiplyAddTest, MatchesFmafOverTheCvtRangeAndSpreadBitPatterns) {
    // The CVT's engine target: throttle 0..1 in float steps, RPM targets from idle to the top.
    for (int t = 0; t <= 1000; ++t)
        for (const float target : {0.2f, 0.45f, 0.7f, 0.8f, 0.95f, 1.0f})
            ExpectSameAsFmaf(static_cast<float>(t) / 1000.0f, target - 0.2f, 0.2f);
    // Bit patterns with exponents close together, where rounding decides the result.
    std::uint64_t state = 0x9e3779b97f4a7c15ULL;
    const auto next = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state >> 32);
    };
    for (int i = 0; i < 100000; ++i) {
        const auto near = [&](std::uint32_t exponent) {
            return Bits((next() & 0x807fffffu) | ((exponent + (next() % 8u)) << 23));
        };
        ExpectSameAsFmaf(near(120), near(124), near(118 + (next() % 24u)));
    }
}

}  // namespace
