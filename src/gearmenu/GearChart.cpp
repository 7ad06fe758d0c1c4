#include "gearmenu/GearChart.h"

#include "gearbox/CvtSimulation.h"
#include "gearmenu/MenuCommon.h"
#include "memory/VehicleMemory.h"
#include "ui/Names.h"
#include "ui/Speed.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

using Varnel::Color;
using Varnel::PanelChart;

// Height of the plot, a share of the screen's height.
constexpr float kPlotHeight = 0.16f;
// Engine speed as a share of its maximum, from idle to full.
constexpr float kIdle = kIdleEngineShare;
constexpr float kFull = 1.0f;
// Engine speeds shown: from a little under idle (so the idle line clears the speed axis) to the
// maximum, which sits below a strip kept for the texts at the top.
constexpr float kLowestShown = 0.1f;
constexpr float kTextStrip = 0.25f;
// The speed axis runs a little past the fastest gear.
constexpr float kSpeedHeadroom = 1.08f;
// Thickness of a line across, in plot heights; of a line up, in plot widths.
constexpr float kLineAcross = 0.03f;
constexpr float kLineUp = 0.008f;
// The loaded gearing's lines are wider than the new ones: a faint shadow around a line that did
// not change, a faint line of its own where one did.
constexpr float kOldLineAcross = 3.0f * kLineAcross;
// Steps of the stepped gear lines: a line gets them by its length on screen (in plot heights; the
// plot is about kPlotAspect times as wide as high on screen), at most kStepsPerLength a plot height,
// and all lines of one gearing about kStepsPerGearing at most, so two gearings, their shifts, the
// axes and the menu keep far below the host's ~400 rectangles a frame.
constexpr float kPlotAspect = 2.4f;
constexpr float kStepsPerLength = 14.0f;
constexpr float kStepsPerGearing = 72.0f;
constexpr int kMinSteps = 3;
constexpr int kMaxSteps = 24;
constexpr int kCvtColumns = 16;
// How far the vehicle's gear and speed sit beside its marker, in plot widths.
constexpr float kLabelSideStep = 0.15f;
// Labelled speeds at most besides 0.
constexpr float kMaxTicks = 5.0f;

constexpr Color kAxis = {255, 255, 255, 140};
constexpr Color kGuide = {255, 255, 255, 45};
constexpr Color kOld = {170, 170, 170, 80};
constexpr Color kHighlight = {255, 255, 255, 255};
constexpr Color kMarker = {255, 214, 0, 255};
constexpr Color kMarkerLine = {255, 214, 0, 90};
constexpr Color kLabel = {255, 255, 255, 255};
constexpr Color kGearColours[] = {{224, 72, 72, 230},  {72, 148, 224, 230}, {92, 192, 92, 230},  {255, 150, 40, 230},
                                  {176, 120, 224, 230}, {200, 140, 110, 230}, {240, 130, 210, 230}, {40, 200, 210, 230},
                                  {200, 200, 60, 230},  {190, 190, 190, 230}};

Color GearColour(int gear) {
    constexpr int count = sizeof(kGearColours) / sizeof(kGearColours[0]);
    return kGearColours[(gear - 1 + count) % count];
}

Color Faded(Color colour, int alpha) { return {colour.R, colour.G, colour.B, alpha}; }

// What a configuration's gears reach at full engine speed (m/s): each forward gear's speed, or the
// two ends of its CVT's ratio range.
struct Gearing {
    struct Gear {
        int index;
        float top;  // m/s at full engine speed
    };
    std::vector<Gear> gears;
    bool cvt = false;
    float cvtLow = 0.0f;   // top speed in the low ratio
    float cvtHigh = 0.0f;  // top speed in the high ratio

    [[nodiscard]] float Fastest() const {
        float fastest = 0.0f;
        for (const Gear& gear : gears)
            fastest = std::max(fastest, gear.top);
        return std::max({fastest, cvtLow, cvtHigh});
    }
};

// The speed reached at full engine speed with `ratio`; none for a ratio or drive velocity that
// reaches no forward speed (0, negative, NaN, infinite).
std::optional<float> TopSpeed(float driveMaxVel, float ratio) {
    const float top = driveMaxVel / ratio;
    if (!(driveMaxVel > 0.0f) || !(ratio > 0.0f) || !std::isfinite(top) || !(top > 0.0f))
        return std::nullopt;
    return top;
}

Gearing GearingOf(const CGearConfig& config) {
    Gearing gearing;
    if (config.TopGear == 1 && config.CVT.Enable) {
        const auto low = TopSpeed(config.DriveMaxVel, config.CVT.LowRatio);
        const auto high = TopSpeed(config.DriveMaxVel, config.CVT.HighRatio);
        if (low && high) {
            gearing.cvt = true;
            gearing.cvtLow = *low;
            gearing.cvtHigh = *high;
        }
        return gearing;
    }
    for (int i = 1; i <= config.TopGear && static_cast<std::size_t>(i) < config.Ratios.size(); ++i)
        if (const auto top = TopSpeed(config.DriveMaxVel, config.Ratios[static_cast<std::size_t>(i)]))
            gearing.gears.push_back({i, *top});
    return gearing;
}

// Builds the chart's boxes and texts in plot fractions.
class ChartBuilder {
public:
    ChartBuilder(PanelChart& chart, float fastest) : chart_(chart), fastest_(fastest) {}

    [[nodiscard]] float X(float speed) const { return speed / fastest_; }
    [[nodiscard]] static float Y(float engine) {
        return kTextStrip + (kFull - engine) / (kFull - kLowestShown) * (1.0f - kTextStrip);
    }

    void Box(float left, float top, float right, float bottom, Color colour) {
        chart_.boxes.push_back({left, top, right, bottom, colour});
    }
    void Label(std::string text, float x, float y, Color colour) {
        chart_.labels.push_back({std::move(text), x, y, colour});
    }

    // The line of a ratio whose full engine speed comes at `top`: from idle to full, in steps.
    void GearLine(float top, int steps, float thickness, Color colour) {
        const float from = kIdle * top;
        for (int k = 0; k < steps; ++k) {
            const float a = static_cast<float>(k) / static_cast<float>(steps);
            const float b = static_cast<float>(k + 1) / static_cast<float>(steps);
            const float ya = Y(kIdle + a * (kFull - kIdle));
            const float yb = Y(kIdle + b * (kFull - kIdle));
            Box(X(from + a * (top - from)), yb - 0.5f * thickness, X(from + b * (top - from)), ya + 0.5f * thickness,
                colour);
        }
    }

    // The engine falls at a shift from full speed in one gear to what the next gives at that speed.
    void ShiftDrop(float shiftSpeed, float nextTop, Color colour) {
        const float after = std::max(kIdle, shiftSpeed / nextTop);
        const float x = X(shiftSpeed);
        Box(x - 0.5f * kLineUp, Y(kFull), x + 0.5f * kLineUp, Y(after), colour);
    }

    // Length on screen, in plot heights, of the line of a ratio whose full engine speed comes at `top`.
    [[nodiscard]] float LineLength(float top) const {
        return std::hypot(kPlotAspect * X(top) * (kFull - kIdle), Y(kIdle) - Y(kFull));
    }

    // Steps for a line of `gearing` (its lines share them as described at kStepsPerLength).
    [[nodiscard]] int Steps(const Gearing& gearing, float top) const {
        float total = 0.0f;
        for (const Gearing::Gear& gear : gearing.gears)
            total += LineLength(gear.top);
        if (gearing.cvt)
            total = LineLength(gearing.cvtLow) + LineLength(gearing.cvtHigh);
        const float density = total > 0.0f ? std::min(kStepsPerLength, kStepsPerGearing / total) : kStepsPerLength;
        return std::clamp(static_cast<int>(std::ceil(density * LineLength(top))), kMinSteps, kMaxSteps);
    }

    void Gears(const Gearing& gearing, std::optional<Color> only) {
        for (std::size_t i = 0; i < gearing.gears.size(); ++i) {
            const Gearing::Gear& gear = gearing.gears[i];
            GearLine(gear.top, Steps(gearing, gear.top), only ? kOldLineAcross : kLineAcross,
                     only ? *only : GearColour(gear.index));
            if (i + 1 < gearing.gears.size() && gearing.gears[i + 1].top > gear.top)
                ShiftDrop(gear.top, gearing.gears[i + 1].top,
                          only ? *only : GearColour(gearing.gears[i + 1].index));
        }
    }

    // The engine speeds a CVT can hold at each road speed: between its high and its low ratio.
    void Cvt(const Gearing& gearing, std::optional<Color> only) {
        const float lowTop = std::min(gearing.cvtLow, gearing.cvtHigh);
        const float highTop = std::max(gearing.cvtLow, gearing.cvtHigh);
        if (!only) {
            const Color band = Faded(GearColour(1), 70);
            for (int k = 0; k < kCvtColumns; ++k) {
                const float a = highTop * static_cast<float>(k) / kCvtColumns;
                const float b = highTop * static_cast<float>(k + 1) / kCvtColumns;
                const float mid = 0.5f * (a + b);
                const float upper = std::clamp(mid / lowTop, kIdle, kFull);
                const float lower = std::clamp(mid / highTop, kIdle, kFull);
                Box(X(a), Y(upper), X(b), Y(lower), band);
            }
        }
        const float thickness = only ? kOldLineAcross : kLineAcross;
        GearLine(lowTop, Steps(gearing, lowTop), thickness, only ? *only : GearColour(1));
        GearLine(highTop, Steps(gearing, highTop), thickness, only ? *only : GearColour(2));
    }

    // Every line of `gearing`, in `only` when given, else each in its gear's colour.
    void Draw(const Gearing& gearing, std::optional<Color> only) {
        if (gearing.cvt)
            Cvt(gearing, only);
        else
            Gears(gearing, only);
    }

private:
    PanelChart& chart_;
    float fastest_;
};

// A round step for the speed labels: 1, 2 or 5 times a power of ten, at most kMaxTicks of them.
float TickStep(float fastestInUnit) {
    const float rough = fastestInUnit / kMaxTicks;
    const float power = std::pow(10.0f, std::floor(std::log10(rough)));
    for (const float mantissa : {1.0f, 2.0f, 5.0f})
        if (mantissa * power >= rough)
            return mantissa * power;
    return 10.0f * power;
}

void SpeedAxis(ChartBuilder& builder, float fastest, int unit) {
    builder.Box(0.0f, 1.0f - kLineAcross, 1.0f, 1.0f, kAxis);
    builder.Box(0.0f, ChartBuilder::Y(kFull) - 0.5f * kLineAcross, 1.0f, ChartBuilder::Y(kFull) + 0.5f * kLineAcross,
                kGuide);
    builder.Box(0.0f, ChartBuilder::Y(kIdle) - 0.5f * kLineAcross, 1.0f, ChartBuilder::Y(kIdle) + 0.5f * kLineAcross,
                kGuide);
    const float factor = SpeedFactor(unit);
    const float step = TickStep(fastest * factor);
    if (!std::isfinite(step) || !(step > 0.0f))
        return;
    const int ticks = static_cast<int>(std::floor(fastest * factor / step));
    for (int k = 0; k <= ticks; ++k) {
        const float shown = static_cast<float>(k) * step;
        const float x = builder.X(shown / factor);
        builder.Box(x - 0.5f * kLineUp, 1.0f - 3.0f * kLineAcross, x + 0.5f * kLineUp, 1.0f, kAxis);
        // The last label carries the unit.
        builder.Label(k == ticks ? FormatSpeed(shown / factor, unit) : fmt::format("{:.0f}", shown), x, 1.0f, kLabel);
    }
}

// The vehicle's road speed (the mean of its wheels') at its engine speed, named by its gear.
void LiveMarker(ChartBuilder& builder, const CGearScript& script, int unit) {
    if (!HasVehicle(script))
        return;
    const std::vector<float> wheels = script.memory.GetWheelSpeeds(script.vehicle);
    float speed = 0.0f;
    for (const float wheel : wheels)
        speed += wheel;
    speed = wheels.empty() ? 0.0f : std::fabs(speed / static_cast<float>(wheels.size()));
    const float engine = std::clamp(script.memory.GetCurrentRPM(script.vehicle), kLowestShown, kFull);
    if (!std::isfinite(speed) || !std::isfinite(engine))
        return;
    const float x = std::min(builder.X(speed), 1.0f);
    const float y = ChartBuilder::Y(engine);
    builder.Box(x - 0.5f * kLineUp, kTextStrip, x + 0.5f * kLineUp, 1.0f, kMarkerLine);
    builder.Box(x - 2.0f * kLineUp, y - 2.0f * kLineAcross, x + 2.0f * kLineUp, y + 2.0f * kLineAcross, kMarker);
    // Gear and speed beside the marker, towards the middle, so that the name of a highlighted gear
    // ending at the same speed stays readable.
    const auto gear = static_cast<std::uint8_t>(script.memory.GetCurrentGear(script.vehicle));
    builder.Label(GearName(gear) + " " + FormatSpeed(speed, unit), x < 0.5f ? x + kLabelSideStep : x - kLabelSideStep,
                  0.0f, kMarker);
}

}  // namespace

PanelChart MakeGearChart(const CGearScript& script, const CGearConfig* record, std::uint8_t highlightedGear,
                         int unit) {
    const CGearConfig& shown = record ? *record : script.config;
    const CGearConfig* compared = record ? nullptr : script.loadedConfig;
    const bool differs = compared && !(shown == *compared);

    const Gearing now = GearingOf(shown);
    // The loaded record's gearing, drawn only while the working one differs from it (empty otherwise).
    const Gearing before = differs ? GearingOf(*compared) : Gearing{};
    const float fastest = std::max(now.Fastest(), before.Fastest()) * kSpeedHeadroom;

    PanelChart chart;
    if (!(fastest > 0.0f) || !std::isfinite(fastest))
        return chart;
    chart.plotHeight = kPlotHeight;
    ChartBuilder builder(chart, fastest);
    SpeedAxis(builder, fastest, unit);
    builder.Draw(before, kOld);
    builder.Draw(now, std::nullopt);

    if (!now.cvt) {
        for (const Gearing::Gear& gear : now.gears) {
            if (gear.index != highlightedGear)
                continue;
            builder.GearLine(gear.top, builder.Steps(now, gear.top), 2.0f * kLineAcross, kHighlight);
            builder.Label(GearName(highlightedGear), builder.X(gear.top), 0.0f, kHighlight);
        }
    }
    if (!record)
        LiveMarker(builder, script, unit);
    return chart;
}
