#include "gearmenu/GearPresets.h"

#include <cmath>

namespace {

// The single-precision value nearest to -10/3; first gear of the geometric preset is its opposite.
constexpr float kReverseRatio = -3.3333333f;
constexpr float kFirstGearRatio = 3.3333333f;
// Top gear over first gear of the geometric preset.
constexpr float kGeometricSpan = 0.27f;
// Eight decimals, on purpose: not 5/6.
constexpr double kDefaultCurveBase = 0.83333333;

}  // namespace

std::vector<float> MakeGeometricRatios(std::uint8_t topGear) {
    std::vector<float> ratios = {kReverseRatio};
    const int n = topGear;
    if (n == 1) {
        ratios.push_back(0.9f);
    } else if (n >= 2) {
        const float y = std::pow(kGeometricSpan, 1.0f / static_cast<float>(n - 1));
        for (int i = 0; i < n; ++i)
            ratios.push_back(std::pow(y, static_cast<float>(i)) * kFirstGearRatio);
    }
    return ratios;
}

std::vector<float> MakeDefaultRatios(std::uint8_t topGear) {
    std::vector<float> ratios = {kReverseRatio};
    const int n = topGear;
    for (int i = 1; i <= n; ++i) {
        const double e = n == 1 ? 1.0 : static_cast<double>(i - 1) / static_cast<double>(n - 1);
        ratios.push_back(static_cast<float>(std::pow(0.018, e) * 2.5 + kDefaultCurveBase));
    }
    return ratios;
}
