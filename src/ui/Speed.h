#pragma once
// Speeds are metres per second inside the plug-in; texts and typed values use the display unit
// chosen by the settings' Unit (0 metric, any other value imperial). The caller passes the
// setting, so these helpers need no settings object.
#include <string>
#include <string_view>

// 3.6 (km/h per m/s) when metric, 2.236936 (mph per m/s) otherwise.
[[nodiscard]] float SpeedFactor(int unit);
[[nodiscard]] float ToDisplaySpeed(float mps, int unit);
// "kph" when metric, "mph" otherwise.
[[nodiscard]] std::string_view SpeedUnitText(int unit);
// "{:.0f} kph" or "{:.0f} mph", rounded to the nearest whole number.
[[nodiscard]] std::string FormatSpeed(float mps, int unit);
