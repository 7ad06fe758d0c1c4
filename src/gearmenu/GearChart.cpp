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

// Height of the plot, a share of the screen's height (the lines of texts above and under it come
// on top).
constexpr float kPlotHeight = 0.13f;
// Engine speed as a share of its maximum, from idle to full.
constexpr float kIdle = kIdleEngineShare;
constexpr float kFull = 1.0f;
// Engine speeds shown: from a little under idle (so the idle line clears the speed axis) to a
// little over the maximum (so a line at full engine speed is whole).
constexpr float kLowestShown = 0.1f;
constexpr float kHighestShown = 1.05f;
// The speed axis runs a little past the fastest gear.
constexpr float kSpeedHeadroom = 1.08f;
// Thickness of a line across, in plot heights; of a line up, in plot widths.
constexpr float kLineAcross = 0.035f;
constexpr float kLineUp = 0.008f;
// The loaded gearing's lines are wider than the new ones: a pale band around a line that did not
// change, a band of its own where one did.
constexpr float kOldLineAcross = 3.0f * kLineAcross;
constexpr float kHighlightAcross = 2.0f * kLineAcross;
// Steps of the stepped lines: a line gets them by its length on screen (in plot heights; the plot
// is about kPlotAspect times as wide as high on screen, whatever the screen), at most
// kStepsPerLength a plot height, and all lines of one gearing about kStepsPerGearing at most, so
// that two gearings, their shifts, the highlighted gear, the axes and the menu stay far under the
// 200 rectangles a frame the plug-in allows itself (other scripts draw from the host's same limit).
constexpr float kPlotAspect = 2.9f;
constexpr float kStepsPerLength = 14.0f;
constexpr float kStepsPerGearing = 40.0f;
constexpr int kMinSteps = 2;
constexpr int kMaxSteps = 16;
constexpr int kCvtColumns = 16;
// Labelled speeds at most besides 0.
constexpr float kMaxTicks = 5.0f;

constexpr Color kAxis = {255, 255, 255, 200};
constexpr Color kGuide = {255, 255, 255, 50};
constexpr Color kAxisName = {200, 200, 200, 255};
constexpr Color kOld = {205, 205, 205, 150};
constexpr Color kHighlight = {255, 255, 255, 255};
constexpr Color kMarker = {255, 214, 0, 255};
constexpr Color kMarkerLine = {255, 214, 0, 90};
constexpr Color kLabel = {255, 255, 255, 255};
// One colour for each gear the host allows (ten), far apart from each other, from the greys and
// white of the axes, the loaded gearing and the highlighted gear, and from the marker's yellow;
// neighbouring gears, whose lines meet at a shift, differ most.
constexpr Color kGearColours[] = {{240, 60, 60, 255},  {60, 200, 60, 255},  {0, 190, 255, 255},  {245, 150, 0, 255},
                                  {120, 110, 255, 255}, {255, 40, 170, 255}, {40, 130, 80, 255},  {255, 175, 240, 255},
                                  {200, 40, 255, 255},  {190, 215, 40, 255}};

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

// The part of a gear's line a car uses when it shifts up at full engine speed: from the speed at
// which the gear is taken (or from idle for the first) to the gear's full engine speed.
struct Tooth {
    int index;
    float from;  // m/s where the gear is taken
    float top;   // m/s at full engine speed
    float shift; // m/s of the shift into it; 0 for none
};

// The staircase of a gearing: each gear from where the one before it ends to its own end, the
// engine falling at each shift. A gear no faster than one below it is never shifted into: its
// whole line is drawn, so that it still shows.
std::vector<Tooth> Teeth(const Gearing& gearing) {
    std::vector<Tooth> teeth;
    float reach = 0.0f;
    for (const Gearing::Gear& gear : gearing.gears) {
        if (gear.top > reach) {
            teeth.push_back({gear.index, std::max(kIdle * gear.top, reach), gear.top, reach});
            reach = gear.top;
        } else {
            teeth.push_back({gear.index, kIdle * gear.top, gear.top, 0.0f});
        }
    }
    return teeth;
}

// Builds the chart's boxes and texts in plot fractions.
class ChartBuilder {
public:
    ChartBuilder(PanelChart& chart, float fastest) : chart_(chart), fastest_(fastest) {}

    [[nodiscard]] float X(float speed) const { return speed / fastest_; }
    [[nodiscard]] static float Y(float engine) {
        return (kHighestShown - engine) / (kHighestShown - kLowestShown);
    }

    void Box(float left, float top, float right, float bottom, Color colour) {
        chart_.boxes.push_back({left, top, right, bottom, colour});
    }
    void Label(std::string text, float x, PanelChart::Row row, Color colour,
               PanelChart::Place place = PanelChart::Place::Near) {
        chart_.labels.push_back({std::move(text), x, row, colour, place});
    }

    // The line of a ratio whose full engine speed comes at `top`, from road speed `from` to `top`,
    // in steps.
    void GearLine(float from, float top, int steps, float thickness, Color colour) {
        for (int k = 0; k < steps; ++k) {
            const float a = from + (top - from) * static_cast<float>(k) / static_cast<float>(steps);
            const float b = from + (top - from) * static_cast<float>(k + 1) / static_cast<float>(steps);
            Box(X(a), Y(b / top) - 0.5f * thickness, X(b), Y(a / top) + 0.5f * thickness, colour);
        }
    }

    // The engine falls at a shift from full speed in one gear to what the next gives at that speed.
    void ShiftDrop(float shiftSpeed, float nextTop, Color colour) {
        const float after = std::max(kIdle, shiftSpeed / nextTop);
        const float x = X(shiftSpeed);
        Box(x - 0.5f * kLineUp, Y(kFull), x + 0.5f * kLineUp, Y(after), colour);
    }

    // Length on screen, in plot heights, of a line of a ratio reaching full engine speed at `top`,
    // from road speed `from`.
    [[nodiscard]] float LineLength(float from, float top) const {
        return std::hypot(kPlotAspect * (X(top) - X(from)), Y(from / top) - Y(kFull));
    }

    // Steps for a line of length `length` among lines of `total` length together.
    [[nodiscard]] static int Steps(float length, float total) {
        const float density = total > 0.0f ? std::min(kStepsPerLength, kStepsPerGearing / total) : kStepsPerLength;
        return std::clamp(static_cast<int>(std::ceil(density * length)), kMinSteps, kMaxSteps);
    }

    // The staircase of `gearing`, in `only` when given, else each gear in its colour.
    void Staircase(const Gearing& gearing, std::optional<Color> only) {
        const std::vector<Tooth> teeth = Teeth(gearing);
        float total = 0.0f;
        for (const Tooth& tooth : teeth)
            total += LineLength(tooth.from, tooth.top);
        const float thickness = only ? kOldLineAcross : kLineAcross;
        for (const Tooth& tooth : teeth) {
            const Color colour = only ? *only : GearColour(tooth.index);
            if (tooth.shift > 0.0f)
                ShiftDrop(tooth.shift, tooth.top, colour);
            GearLine(tooth.from, tooth.top, Steps(LineLength(tooth.from, tooth.top), total), thickness, colour);
        }
    }

    // A gear's whole line, from idle to full engine speed.
    void WholeLine(float top, float thickness, Color colour) {
        const float length = LineLength(kIdle * top, top);
        GearLine(kIdle * top, top, Steps(length, length), thickness, colour);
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
        const float total = LineLength(kIdle * lowTop, lowTop) + LineLength(kIdle * highTop, highTop);
        GearLine(kIdle * lowTop, lowTop, Steps(LineLength(kIdle * lowTop, lowTop), total), thickness,
                 only ? *only : GearColour(1));
        GearLine(kIdle * highTop, highTop, Steps(LineLength(kIdle * highTop, highTop), total), thickness,
                 only ? *only : GearColour(2));
    }

    // Every line of `gearing`, in `only` when given, else each in its gear's colour.
    void Draw(const Gearing& gearing, std::optional<Color> only) {
        if (gearing.cvt)
            Cvt(gearing, only);
        else
            Staircase(gearing, only);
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

// The axes: road speed along the bottom with its ticks and their speeds (the last one with the
// unit), the lines of full and idle engine speed, and the name of the engine speed axis.
void Axes(ChartBuilder& builder, float fastest, int unit) {
    builder.Box(0.0f, 1.0f - kLineAcross, 1.0f, 1.0f, kAxis);
    builder.Box(0.0f, ChartBuilder::Y(kFull) - 0.5f * kLineAcross, 1.0f, ChartBuilder::Y(kFull) + 0.5f * kLineAcross,
                kGuide);
    builder.Box(0.0f, ChartBuilder::Y(kIdle) - 0.5f * kLineAcross, 1.0f, ChartBuilder::Y(kIdle) + 0.5f * kLineAcross,
                kGuide);
    builder.Label("Engine speed", 0.0f, PanelChart::Row::Above, kAxisName);
    const float factor = SpeedFactor(unit);
    const float step = TickStep(fastest * factor);
    if (!std::isfinite(step) || !(step > 0.0f))
        return;
    const int ticks = static_cast<int>(std::floor(fastest * factor / step));
    for (int k = 0; k <= ticks; ++k) {
        const float shown = static_cast<float>(k) * step;
        const float x = builder.X(shown / factor);
        builder.Box(x - 0.5f * kLineUp, 1.0f - 3.0f * kLineAcross, x + 0.5f * kLineUp, 1.0f, kAxis);
        builder.Label(k == ticks ? FormatSpeed(shown / factor, unit) : fmt::format("{:.0f}", shown), x,
                      PanelChart::Row::Below, kLabel, PanelChart::Place::Tick);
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
    builder.Box(x - 0.5f * kLineUp, 0.0f, x + 0.5f * kLineUp, 1.0f, kMarkerLine);
    builder.Box(x - 2.0f * kLineUp, y - 2.0f * kLineAcross, x + 2.0f * kLineUp, y + 2.0f * kLineAcross, kMarker);
    // Gear and speed over the marker, or beside the name of a highlighted gear that ends there.
    const auto gear = static_cast<std::uint8_t>(script.memory.GetCurrentGear(script.vehicle));
    builder.Label(GearName(gear) + " " + FormatSpeed(speed, unit), x, PanelChart::Row::Above, kMarker);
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
    Axes(builder, fastest, unit);
    builder.Draw(before, kOld);
    builder.Draw(now, std::nullopt);

    // The highlighted gear's whole line, from idle, over the staircase, and its name over its end.
    if (!now.cvt) {
        for (const Gearing::Gear& gear : now.gears) {
            if (gear.index != highlightedGear)
                continue;
            builder.WholeLine(gear.top, kHighlightAcross, kHighlight);
            builder.Label(GearName(highlightedGear), builder.X(gear.top), PanelChart::Row::Above, kHighlight);
        }
    }
    if (!record)
        LiveMarker(builder, script, unit);
    return chart;
}
