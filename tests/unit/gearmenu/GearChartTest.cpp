// The gear chart: a record from a damaged or hostile file gives a chart of finite boxes and
// places, or none at all, never a box the host would be asked to draw at NaN; and up to the ten
// gears the host allows, each gear has a colour of its own and shows, and the loaded gearing shows
// behind a change, as a player sees the chart on the panel's dark background.
#include "gearmenu/GearChart.h"

#include "gearmenu/StatusLines.h"
#include "support/ControllerFixture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using Varnel::Color;
using Varnel::PanelChart;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class GearChartTest : public test::ControllerFixture {};

using ColourKey = std::tuple<int, int, int, int>;
ColourKey Key(const Color& c) { return {c.R, c.G, c.B, c.A}; }

std::set<ColourKey> Colours(const PanelChart& chart) {
    std::set<ColourKey> colours;
    for (const auto& box : chart.boxes)
        colours.insert(Key(box.color));
    return colours;
}

std::set<ColourKey> Added(const PanelChart& with, const PanelChart& without) {
    std::set<ColourKey> added;
    const std::set<ColourKey> before = Colours(without);
    for (const ColourKey& colour : Colours(with))
        if (!before.count(colour))
            added.insert(colour);
    return added;
}

// A channel of a colour drawn with `alpha` over black, as linear light (sRGB decoded).
double SeenLinear(int channel, int alpha) {
    const double c = channel * (alpha / 255.0) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// A colour as the player sees it over the panel's black background: CIE L*a*b*.
std::array<double, 3> SeenLab(const ColourKey& colour) {
    const auto [r, g, b, a] = colour;
    const double lr = SeenLinear(r, a), lg = SeenLinear(g, a), lb = SeenLinear(b, a);
    const double x = (0.4124 * lr + 0.3576 * lg + 0.1805 * lb) / 0.95047;
    const double y = 0.2126 * lr + 0.7152 * lg + 0.0722 * lb;
    const double z = (0.0193 * lr + 0.1192 * lg + 0.9505 * lb) / 1.08883;
    const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

double Difference(const ColourKey& a, const ColourKey& b) {
    const auto la = SeenLab(a), lb = SeenLab(b);
    return std::hypot(la[0] - lb[0], la[1] - lb[1], la[2] - lb[2]);
}

// Contrast of a colour over the black background (1 none, 21 white on black).
double ContrastOnBlack(const ColourKey& colour) {
    const auto [r, g, b, a] = colour;
    const double luminance = 0.2126 * SeenLinear(r, a) + 0.7152 * SeenLinear(g, a) + 0.0722 * SeenLinear(b, a);
    return (luminance + 0.05) / 0.05;
}

// The plot as the player's screen shows it, about its size in pixels at 1080 lines: the colour on
// top in each pixel, and how many pixels each colour's boxes cover whether seen or not.
struct Raster {
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 140;
    std::map<ColourKey, int> seen;
    std::map<ColourKey, int> covered;

    explicit Raster(const PanelChart& chart) {
        std::vector<const PanelChart::Box*> top(kWidth * kHeight, nullptr);
        // The pixels whose centres lie in [from, to) of a side `cells` long.
        const auto span = [](float from, float to, int cells) {
            const auto first = static_cast<int>(std::ceil(from * static_cast<float>(cells) - 0.5f));
            const auto end = static_cast<int>(std::ceil(to * static_cast<float>(cells) - 0.5f));
            return std::pair<int, int>{std::clamp(first, 0, cells), std::clamp(end, 0, cells)};
        };
        for (const auto& box : chart.boxes) {
            const auto [i0, i1] = span(std::min(box.left, box.right), std::max(box.left, box.right), kWidth);
            const auto [j0, j1] = span(std::min(box.top, box.bottom), std::max(box.top, box.bottom), kHeight);
            for (int j = j0; j < j1; ++j)
                for (int i = i0; i < i1; ++i)
                    top[static_cast<std::size_t>(j * kWidth + i)] = &box;
            covered[Key(box.color)] += std::max(0, i1 - i0) * std::max(0, j1 - j0);
        }
        for (const PanelChart::Box* box : top)
            if (box)
                ++seen[Key(box->color)];
    }
};

TEST_F(GearChartTest, RecordsThatReachNoSpeedDrawNothingAndOthersOnlyFiniteBoxes) {
    struct Case {
        const char* name;
        float driveMaxVel;
        std::vector<float> ratios;
        bool cvt;
        bool drawn;
        int topGear = -1;  // -1: one less than the ratios
    };
    const Case cases[] = {
        {"six gears", 60.0f, {-3.3f, 3.3f, 2.5f, 1.9f, 1.5f, 1.2f, 0.9f}, false, true},
        {"no drive velocity", 0.0f, {-3.3f, 3.3f, 2.0f}, false, false},
        {"NaN drive velocity", kNaN, {-3.3f, 3.3f, 2.0f}, false, false},
        {"infinite drive velocity", kInf, {-3.3f, 3.3f, 2.0f}, false, false},
        {"only negative and zero ratios", 60.0f, {-3.3f, -1.0f, 0.0f}, false, false},
        {"a NaN ratio among good ones", 60.0f, {-3.3f, 3.3f, kNaN, 1.0f}, false, true},
        {"fewer ratios than gears", 60.0f, {-3.3f, 3.3f}, false, true, 6},
        {"a ratio next to nothing", 60.0f, {-3.3f, 1e-30f, 1.0f}, false, true},
        {"a ratio next to infinite", 60.0f, {-3.3f, 1e30f}, false, true},
        {"CVT", 20.0f, {-3.3f, 1.6f}, true, true},
        {"CVT with a zero high ratio", 20.0f, {-3.3f, 1.6f}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGearConfig record = Record("record", "adder", "autoload_model");
        record.DriveMaxVel = c.driveMaxVel;
        record.Ratios = c.ratios;
        record.TopGear = static_cast<std::uint8_t>(c.topGear >= 0 ? static_cast<std::size_t>(c.topGear) : c.ratios.size() - 1);
        if (c.cvt) {
            record.TopGear = 1;
            record.CVT.Enable = true;
            if (!c.drawn)
                record.CVT.HighRatio = 0.0f;
        }
        for (const int unit : {0, 1}) {
            const Varnel::PanelChart chart = MakeGearChart(*state.player, &record, 2, unit);
            EXPECT_EQ(chart.plotHeight > 0.0f, c.drawn);
            EXPECT_EQ(chart.boxes.empty(), !c.drawn);
            for (const auto& box : chart.boxes)
                EXPECT_TRUE(std::isfinite(box.left) && std::isfinite(box.right) && std::isfinite(box.top) &&
                            std::isfinite(box.bottom));
            for (const auto& label : chart.labels) {
                EXPECT_TRUE(std::isfinite(label.x)) << label.text;
                EXPECT_FALSE(label.text.empty());
            }
        }
    }
}

// Up to the ten gears the host allows each gear gets a colour of its own, far from every other
// gear's and from the colours of the axes, the highlighted gear, the loaded gearing and the
// vehicle's marker. Each gear's colour is the one its chart has and the chart of one gear fewer
// has not.
TEST_F(GearChartTest, EachGearHasAColourOfItsOwn) {
    constexpr double kApart = 25.0;  // CIE76 difference; about 2.3 is the least a person notices
    std::set<ColourKey> others;
    PanelChart fewer = MakeGearChart(*state.player, nullptr, kNoGearHighlighted, 0);  // no vehicle, no gears
    const CGearConfig one = EvenGearbox(1);
    for (const auto& box : MakeGearChart(*state.player, &one, kNoGearHighlighted, 0).boxes)
        if (box.left <= 0.0f && box.right >= 1.0f)
            others.insert(Key(box.color));  // the lines across the whole plot: axis and guides
    ASSERT_FALSE(others.empty());

    std::vector<ColourKey> gears;
    for (int count = 1; count <= 10; ++count) {
        SCOPED_TRACE(count);
        const CGearConfig record = EvenGearbox(count);
        const PanelChart chart = MakeGearChart(*state.player, &record, kNoGearHighlighted, 0);
        std::set<ColourKey> added = Added(chart, fewer);
        for (const ColourKey& axis : others)
            added.erase(axis);
        ASSERT_EQ(added.size(), 1u) << "gear " << count << " brings one colour of its own";
        gears.push_back(*added.begin());
        fewer = chart;
    }

    const CGearConfig ten = EvenGearbox(10);
    const PanelChart plain = MakeGearChart(*state.player, &ten, kNoGearHighlighted, 0);
    for (const ColourKey& colour : Added(MakeGearChart(*state.player, &ten, 5, 0), plain))
        others.insert(colour);  // the highlighted gear
    state.player->config = ten;
    CGearConfig loaded = EvenGearbox(9);
    state.player->loadedConfig = &loaded;
    const PanelChart alone = MakeGearChart(*state.player, nullptr, kNoGearHighlighted, 0);
    const sim::Vehicle& car = SpawnModel("car", "adder", "KST 1");
    Enter(car);
    state.player->vehicle = car.handle;
    for (const ColourKey& colour : Added(MakeGearChart(*state.player, nullptr, kNoGearHighlighted, 0), alone))
        others.insert(colour);  // the vehicle's marker
    state.player->vehicle = 0;
    for (const ColourKey& colour : Added(alone, plain))
        others.insert(colour);  // the loaded gearing
    EXPECT_GE(others.size(), 6u) << "axis, guides, highlight, marker, its line, loaded gearing";
    state.player->loadedConfig = nullptr;

    for (std::size_t i = 0; i < gears.size(); ++i) {
        for (std::size_t j = i + 1; j < gears.size(); ++j)
            EXPECT_GE(Difference(gears[i], gears[j]), kApart) << "gears " << i + 1 << " and " << j + 1;
        for (const ColourKey& other : others)
            EXPECT_GE(Difference(gears[i], other), kApart)
                << "gear " << i + 1 << " and (" << std::get<0>(other) << ", " << std::get<1>(other) << ", "
                << std::get<2>(other) << ", " << std::get<3>(other) << ")";
    }
}

// With every gear count a change leaves the loaded gearing in sight: a colour that stands out from
// the dark panel, drawn under the new gearing and wide enough to show around it.
TEST_F(GearChartTest, LoadedGearingShowsBehindAChangeWithEveryGearCount) {
    for (int count = 1; count <= 10; ++count) {
        SCOPED_TRACE(count);
        CGearConfig loaded = EvenGearbox(count);
        state.player->config = loaded;
        state.player->config.Ratios[static_cast<std::size_t>((count + 1) / 2)] *= 0.95f;
        state.player->loadedConfig = &loaded;
        const PanelChart changed = MakeGearChart(*state.player, nullptr, kNoGearHighlighted, 0);
        state.player->loadedConfig = nullptr;
        const std::set<ColourKey> old = Added(changed, MakeGearChart(*state.player, nullptr, kNoGearHighlighted, 0));
        ASSERT_EQ(old.size(), 1u);
        const ColourKey colour = *old.begin();
        EXPECT_GE(ContrastOnBlack(colour), 3.0) << "as a line of a chart must stand out";
        const Raster raster(changed);
        EXPECT_GE(raster.seen.at(colour), raster.covered.at(colour) / 3) << "seen around the new gearing";
    }
}

// Ten gears over a loaded ten that differs in every gear: each gear's line is seen for most of
// its length, not buried under the other gears' and the loaded gearing's lines.
TEST_F(GearChartTest, TenGearsOverALoadedTenStayLegible) {
    CGearConfig loaded = EvenGearbox(10);
    state.player->config = loaded;
    for (std::size_t i = 1; i < loaded.Ratios.size(); ++i)
        state.player->config.Ratios[i] *= 0.97f;
    state.player->loadedConfig = &loaded;
    const PanelChart chart = MakeGearChart(*state.player, nullptr, kNoGearHighlighted, 0);
    state.player->loadedConfig = nullptr;
    const Raster raster(chart);
    int gears = 0;
    for (const auto& [colour, covered] : raster.covered) {
        const auto [r, g, b, a] = colour;
        if (r == g && g == b)
            continue;  // the axes and the loaded gearing
        ++gears;
        const auto seen = raster.seen.find(colour);
        ASSERT_NE(seen, raster.seen.end());
        EXPECT_GE(seen->second, covered * 2 / 3) << r << ", " << g << ", " << b;
    }
    EXPECT_EQ(gears, 10);
}

}  // namespace
