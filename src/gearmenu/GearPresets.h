#pragma once
// The two ratio presets of the gearbox edit menu: entry 0 is reverse, then gears 1 .. topGear.
#include <cstdint>
#include <vector>

// Geometric progression from 3.3333333 down to 0.9, in single precision.
[[nodiscard]] std::vector<float> MakeGeometricRatios(std::uint8_t topGear);
// The game's usual curve: 0.018^e x 2.5 + 0.83333333 for e from 0 to 1, in double precision,
// each ratio then rounded to single precision.
[[nodiscard]] std::vector<float> MakeDefaultRatios(std::uint8_t topGear);
