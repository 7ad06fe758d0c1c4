/*
 * Converts m/s to the display unit, 0 meaning km/h and any other mph: 10 m/s formats as "36 kph"
 * or "22 mph".
 */
#include "ui/Speed.h"

#include <fmt/format.h>

float SpeedFactor(int unit) { return unit == 0 ? 3.6f : 2.236936f; }

float ToDisplaySpeed(float mps, int unit) { return mps * SpeedFactor(unit); }

std::string_view SpeedUnitText(int unit) { return unit == 0 ? "kph" : "mph"; }

std::string FormatSpeed(float mps, int unit) {
    return fmt::format("{:.0f} {}", ToDisplaySpeed(mps, unit), SpeedUnitText(unit));
}
