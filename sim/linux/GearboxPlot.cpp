// `gearbox-plot FILE.png [ID]`: engine speed against road speed through every gear of a vehicle (the
// player's by default), from its ratios and drive maximum flat velocity as they are in its memory
// now; and, when the vehicle has been driven, its gear-1 ratio, engine speed and road speed over
// time, recorded every frame (how the simulated CVT is watched).
#include "Canvas.h"
#include "PlotLabels.h"
#include "Registry.h"
#include "SimHost.h"
#include "model/MenuView.h"
#include "model/Player.h"
#include "model/World.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <numbers>
#include <optional>

namespace sim::picture {

namespace {

constexpr double kKph = 3.6;
constexpr std::size_t kMaxSamples = 60 * 120;  // two minutes at 60 fps

struct Sample {
    double seconds;
    float ratio1, rpm, roadSpeed;
    bool menuOpen;  // the plug-in's menu was on screen in this frame
};

// Per vehicle handle, the frames since it was first driven.
struct PlotHistory {
    std::map<int, std::deque<Sample>> byHandle;
};

std::map<int, std::deque<Sample>>& History() { return Host::Get().Model<PlotHistory>().byHandle; }

const Registration recorder([](Host& host) {
    History().clear();
    // At the end of each frame: the vehicle as the world and the plug-in left it, and the frame's
    // drawing (whether the menu was on screen).
    host.AddFrameEndStep([&host] {
        std::optional<bool> menuOpen;  // read once a frame, and only while a vehicle is recorded
        for (const auto& vehicle : World::Get().Vehicles()) {
            Vehicle& v = *vehicle;
            auto& samples = History()[v.handle];
            const float throttle = v.Get<float>(v.layout.throttle);
            if (samples.empty() && !(throttle > 0.0f) && !(v.roadSpeed > 0.0f))
                continue;  // not driven yet
            if (!menuOpen)
                menuOpen = ReadMenuView().open;
            samples.push_back({host.ElapsedMs() / 1000.0, v.Get<float>(v.layout.ratios + 4), v.Get<float>(v.layout.rpm),
                               v.roadSpeed, *menuOpen});
            if (samples.size() > kMaxSamples)
                samples.pop_front();
        }
    });
});

// A round step that gives about `count` ticks over `range`.
double TickStep(double range, int count) {
    const double raw = range / count;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (m * magnitude >= raw)
            return m * magnitude;
    }
    return 10 * magnitude;
}

std::string Number(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// The fewest decimals that write every multiple of `step` exactly (2.5: 1, 0.25: 2), at most 3.
int DecimalsFor(double step) {
    for (int decimals = 0; decimals < 3; ++decimals) {
        const double scaled = step * std::pow(10.0, decimals);
        if (std::fabs(scaled - std::round(scaled)) < 1e-9)
            return decimals;
    }
    return 3;
}

// A plotting area with its data ranges; maps data to pixels and draws axes.
struct Panel {
    double left, top, width, height;
    double x0, x1, y0, y1;
    double yStep = 0;  // between the y ticks; 0: a round step for the range

    [[nodiscard]] double X(double x) const { return left + (x - x0) / (x1 - x0) * width; }
    [[nodiscard]] double Y(double y) const { return top + height - (y - y0) / (y1 - y0) * height; }

    void Axes(cairo_t* cr, const std::string& title, const std::string& xLabel, const std::string& yLabel) const {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, left, top, width, height);
        cairo_fill(cr);
        SetFont(cr, Face::Sans, 15);
        cairo_set_line_width(cr, 1);
        const double xStep = TickStep(x1 - x0, 10);
        const double yTicks = yStep > 0 ? yStep : TickStep(y1 - y0, 6);
        for (double x = std::ceil(x0 / xStep) * xStep; x <= x1 + 1e-9; x += xStep) {
            cairo_set_source_rgb(cr, 0.88, 0.88, 0.9);
            cairo_move_to(cr, X(x), top);
            cairo_line_to(cr, X(x), top + height);
            cairo_stroke(cr);
            const std::string label = Number(x, DecimalsFor(xStep));
            cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
            ShowText(cr, X(x) - TextWidthPx(cr, label) / 2, top + height + 20, label);
        }
        for (double y = std::ceil(y0 / yTicks) * yTicks; y <= y1 + 1e-9; y += yTicks) {
            cairo_set_source_rgb(cr, 0.88, 0.88, 0.9);
            cairo_move_to(cr, left, Y(y));
            cairo_line_to(cr, left + width, Y(y));
            cairo_stroke(cr);
            const std::string label = Number(y, DecimalsFor(yTicks));
            cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
            ShowText(cr, left - 10 - TextWidthPx(cr, label), Y(y) + 5, label);
        }
        cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
        cairo_set_line_width(cr, 1.5);
        cairo_rectangle(cr, left, top, width, height);
        cairo_stroke(cr);
        SetFont(cr, Face::SansBold, 19);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        ShowText(cr, left, top - 12, title);
        SetFont(cr, Face::Sans, 16);
        ShowText(cr, left + width / 2 - TextWidthPx(cr, xLabel) / 2, top + height + 44, xLabel);
        cairo_save(cr);
        cairo_move_to(cr, left - 58, top + height / 2 + TextWidthPx(cr, yLabel) / 2);
        cairo_rotate(cr, -std::numbers::pi / 2);
        cairo_show_text(cr, yLabel.c_str());
        cairo_restore(cr);
    }
};

const Rgba kGearColours[] = {{214, 39, 40, 255},  {31, 119, 180, 255}, {44, 160, 44, 255},  {255, 127, 14, 255},
                             {148, 103, 189, 255}, {140, 86, 75, 255},  {227, 119, 194, 255}, {23, 190, 207, 255},
                             {188, 189, 34, 255},  {127, 127, 127, 255}};

std::string GearName(int gear) {
    const char* suffix = gear % 10 == 1 && gear != 11 ? "st" : gear % 10 == 2 && gear != 12 ? "nd"
                         : gear % 10 == 3 && gear != 13 ? "rd" : "th";
    return std::to_string(gear) + suffix;
}

// The saw-tooth: in gear g the engine turns at speed × ratio(g) / maxVel of its maximum (never
// below idle, 0.2), so gear g tops out at maxVel / ratio(g), the speed the status panel shows for
// it; the thick line shifts up at each gear's top speed.
void SawTooth(cairo_t* cr, const Panel& frame, Vehicle& v) {
    const int top = v.Get<std::uint8_t>(v.layout.topGear);
    const float maxVel = v.Get<float>(v.layout.maxVel);
    const auto ratios = v.Ratios();
    Panel panel = frame;
    double fastest = 0;
    std::vector<double> topSpeed(static_cast<std::size_t>(std::max(top, 0)) + 1, 0.0);
    for (int g = 1; g <= top && g < static_cast<int>(ratios.size()) && maxVel > 0; ++g) {
        const double r = ratios[static_cast<std::size_t>(g)];
        topSpeed[static_cast<std::size_t>(g)] = r > 0 ? maxVel / r * kKph : 0;
        fastest = std::max(fastest, topSpeed[static_cast<std::size_t>(g)]);
    }
    panel.x0 = 0;
    panel.x1 = fastest > 0 ? fastest * 1.08 : 100;
    panel.y0 = 0;
    // Labels at each gear's top: name, ratio, top speed, centred on the top where they fit, in rows
    // above the maximum line so that no two overlap (close tops of many gears stack up).
    struct Label {
        std::string text;
        double x;
        int gear;
        std::size_t row;
    };
    std::vector<Label> labels;
    SetFont(cr, Face::Sans, 15);
    for (int g = 1; g <= top; ++g) {
        const double vmax = topSpeed[static_cast<std::size_t>(g)];
        if (vmax <= 0)
            continue;
        const std::string text = GearName(g) + " " + Number(ratios[static_cast<std::size_t>(g)], 2) + "  " +
                                 Number(vmax, 0) + " km/h";
        const double w = TextWidthPx(cr, text);
        const double x = std::clamp(panel.X(vmax) - w / 2, panel.left + 4, panel.left + panel.width - 6 - w);
        labels.push_back({text, x, g, 0});
    }
    std::vector<Span> spans;
    for (const Label& label : labels)
        spans.push_back({label.x, label.x + TextWidthPx(cr, label.text)});
    const std::vector<std::size_t> rows = StackInRows(spans, 10);
    for (std::size_t i = 0; i < labels.size(); ++i)
        labels[i].row = rows[i];
    const std::size_t rowCount = rows.empty() ? 1 : *std::max_element(rows.begin(), rows.end()) + 1;
    constexpr double kRowHeight = 20;
    const double headroom = 14 + kRowHeight * static_cast<double>(rowCount);
    panel.y1 = std::max(1.1, panel.height / (panel.height - headroom));
    panel.yStep = 0.2;  // idle and maximum on ticks, however high the labels reach
    panel.Axes(cr, "Engine speed through the gears", "road speed (km/h)", "engine speed (1.0 = maximum)");
    if (fastest <= 0) {
        SetFont(cr, Face::Sans, 20);
        cairo_set_source_rgb(cr, 0.6, 0.1, 0.1);
        ShowText(cr, panel.left + 30, panel.top + 50, "no forward gear with a positive ratio and drive velocity");
        return;
    }
    cairo_save(cr);
    cairo_rectangle(cr, panel.left, panel.top, panel.width, panel.height);
    cairo_clip(cr);
    // Idle and maximum.
    cairo_set_source_rgba(cr, 0.5, 0.5, 0.5, 0.8);
    const double dash[] = {6, 5};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_line_width(cr, 1.5);
    for (const double level : {0.2, 1.0}) {
        cairo_move_to(cr, panel.left, panel.Y(level));
        cairo_line_to(cr, panel.left + panel.width, panel.Y(level));
    }
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    // Each gear's full line, thin.
    for (int g = 1; g <= top; ++g) {
        const double vmax = topSpeed[static_cast<std::size_t>(g)];
        if (vmax <= 0)
            continue;
        SetColour(cr, {kGearColours[(g - 1) % 10][0], kGearColours[(g - 1) % 10][1], kGearColours[(g - 1) % 10][2], 90});
        cairo_set_line_width(cr, 1.5);
        cairo_move_to(cr, panel.X(0.2 * vmax), panel.Y(0.2));
        cairo_line_to(cr, panel.X(vmax), panel.Y(1.0));
        cairo_stroke(cr);
    }
    // The path through the gears, thick.
    double speed = 0;
    for (int g = 1; g <= top; ++g) {
        const double vmax = topSpeed[static_cast<std::size_t>(g)];
        if (vmax <= speed)
            continue;
        SetColour(cr, kGearColours[(g - 1) % 10]);
        cairo_set_line_width(cr, 4);
        const double from = std::max(speed, 0.2 * vmax);
        if (g == 1)
            cairo_move_to(cr, panel.X(0), panel.Y(0.2));
        else
            cairo_move_to(cr, panel.X(speed), panel.Y(std::max(0.2, speed / vmax)));
        cairo_line_to(cr, panel.X(from), panel.Y(std::max(0.2, from / vmax)));
        cairo_line_to(cr, panel.X(vmax), panel.Y(1.0));
        cairo_stroke(cr);
        speed = vmax;
    }
    cairo_restore(cr);
    SetFont(cr, Face::Sans, 15);
    for (const Label& label : labels) {
        SetColour(cr, kGearColours[(label.gear - 1) % 10]);
        ShowText(cr, label.x, panel.Y(1.0) - 8 - static_cast<double>(label.row) * kRowHeight, label.text);
    }
}

// The stretches of time in which the menu was on screen, shaded, with a line where each began: the
// moments a reader needs to explain a jump (opening the menu reloads the configurations).
void MenuBands(cairo_t* cr, const Panel& panel, const std::deque<Sample>& samples, bool labelled) {
    const double dash[] = {5, 4};
    for (std::size_t i = 0; i < samples.size();) {
        if (!samples[i].menuOpen) {
            ++i;
            continue;
        }
        const std::size_t first = i;
        while (i < samples.size() && samples[i].menuOpen)
            ++i;
        const double from = panel.X(samples[first].seconds);
        const double to = panel.X(i < samples.size() ? samples[i].seconds : samples.back().seconds);
        cairo_set_source_rgba(cr, 1.0, 0.78, 0.2, 0.22);
        cairo_rectangle(cr, from, panel.top, std::max(to - from, 1.0), panel.height);
        cairo_fill(cr);
        if (first == 0)
            continue;  // open before the record began: no opening to mark
        cairo_set_source_rgb(cr, 0.85, 0.45, 0.0);
        cairo_set_line_width(cr, 1.5);
        cairo_set_dash(cr, dash, 2, 0);
        cairo_move_to(cr, from, panel.top);
        cairo_line_to(cr, from, panel.top + panel.height);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
        if (labelled) {
            SetFont(cr, Face::Sans, 14);
            ShowText(cr, from + 5, panel.top + 16, "menu opened");
        }
    }
}

void TimeSeries(cairo_t* cr, const Panel& area, const std::deque<Sample>& samples, float (Sample::*field),
                const std::string& title, const std::string& yLabel, double scale, const Rgba& colour,
                bool labelMenu) {
    Panel panel = area;
    panel.x0 = samples.front().seconds;
    panel.x1 = std::max(samples.back().seconds, panel.x0 + 0.1);
    double low = 0, high = 0;
    for (const auto& s : samples) {
        low = std::min(low, s.*field * scale);
        high = std::max(high, s.*field * scale);
    }
    panel.y0 = low;
    panel.y1 = high > low ? high * 1.1 : low + 1;
    panel.Axes(cr, title, "time (s)", yLabel);
    cairo_save(cr);
    cairo_rectangle(cr, panel.left, panel.top, panel.width, panel.height);
    cairo_clip(cr);
    MenuBands(cr, panel, samples, labelMenu);
    SetColour(cr, colour);
    cairo_set_line_width(cr, 2.5);
    bool first = true;
    for (const auto& s : samples) {
        const double x = panel.X(s.seconds), y = panel.Y(s.*field * scale);
        if (first)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
        first = false;
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

void GearboxPlot(Vehicle& v, const std::string& path) {
    const auto it = History().find(v.handle);
    const bool driven = it != History().end() && it->second.size() >= 2;
    const int width = 1600, height = driven ? 1860 : 900;
    Canvas canvas(width, height);
    cairo_t* cr = canvas.Cr();
    cairo_set_source_rgb(cr, 0.96, 0.96, 0.97);
    cairo_paint(cr);

    const int top = v.Get<std::uint8_t>(v.layout.topGear);
    const auto ratios = v.Ratios();
    std::string heading = v.model + " \"" + v.plate + "\" (" + v.id + ")";
    std::string facts = "top gear " + std::to_string(top) + ", drive max flat velocity " +
                        Number(v.Get<float>(v.layout.maxVel) * kKph, 0) + " km/h, ratios";
    // Appended in two steps: g++ 12 at -O3 warns falsely (-Wrestrict) on " " + std::string here.
    for (int g = 0; g <= top && g < static_cast<int>(ratios.size()); ++g) {
        facts += ' ';
        facts += Number(ratios[static_cast<std::size_t>(g)], 3);
    }
    SetFont(cr, Face::SansBold, 28);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    ShowText(cr, 60, 50, heading);
    SetFont(cr, Face::Sans, 18);
    ShowText(cr, 60, 80, facts);

    SawTooth(cr, {120, 130, static_cast<double>(width) - 180, 650, 0, 1, 0, 1}, v);
    if (driven) {
        const auto& samples = it->second;
        const double h = 220;
        TimeSeries(cr, {120, 900, static_cast<double>(width) - 180, h, 0, 1, 0, 1}, samples, &Sample::ratio1,
                   "Gear 1 ratio over time (the simulated CVT moves it)", "ratio", 1.0, {31, 119, 180, 255}, true);
        TimeSeries(cr, {120, 900 + h + 90, static_cast<double>(width) - 180, h, 0, 1, 0, 1}, samples, &Sample::rpm,
                   "Engine speed over time", "1.0 = maximum", 1.0, {214, 39, 40, 255}, false);
        TimeSeries(cr, {120, 900 + 2 * (h + 90), static_cast<double>(width) - 180, h, 0, 1, 0, 1}, samples,
                   &Sample::roadSpeed, "Road speed over time", "km/h", kKph, {44, 160, 44, 255}, false);
        const bool menuShown = std::any_of(samples.begin(), samples.end(), [](const Sample& s) { return s.menuOpen; });
        if (menuShown) {
            SetFont(cr, Face::Sans, 16);
            cairo_set_source_rgb(cr, 0.35, 0.25, 0.05);
            ShowText(cr, 120, height - 24,
                     "Shaded: the menu on screen. Opening it reloads the configurations and applies the vehicle's "
                     "stored one, gear 1 ratio included, for a frame.");
        }
    }
    canvas.WritePng(path);
}

const Registration command("gearbox-plot",
    "gearbox-plot FILE.png [ID] — engine speed through the gears of the player's vehicle (or ID), and over time once driven",
    [](Host&, const CommandArgs& args, std::ostream&) {
    if (args.empty() || args.size() > 2 || !args[0].ends_with(".png"))
        throw ScenarioError("usage: gearbox-plot FILE.png [ID]");
    Vehicle* v = nullptr;
    if (args.size() == 2) {
        v = &World::Get().Named(args[1]);
    } else {
        v = World::Get().ByHandle(Player().vehicle);
        if (!v)
            throw ScenarioError("gearbox-plot: the player is in no vehicle (name one: gearbox-plot FILE.png ID)");
    }
    GearboxPlot(*v, args[0]);
});

}  // namespace

}  // namespace sim::picture
