// The side panel's chart: whatever its boxes and texts say, it is drawn inside the panel, under the
// panel's lines and above the bottom of the safe zone, its ticks' texts centred under their ticks,
// and no text over another.
#include "MenuHarness.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using menutest::Frames;
using menutest::MenuUnderTest;
using Varnel::PanelChart;

constexpr float kPanelLeft = 0.23f;    // the menu's right edge plus the margin
constexpr float kPanelRight = 0.445f;  // the panel's right edge less the margin
constexpr float kLineHeight = 0.8f * 0.035f;
constexpr float kHeaderEnd = 0.135f;
constexpr float kSlack = 1e-5f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr Varnel::Color kWhite = {255, 255, 255, 255};
constexpr Varnel::Color kTickColour = {10, 20, 30, 255};

// Where the menu column ends at the screen's aspect: the panel lies right of it.
float MenuRight() { return 0.225f * (16.0f / 9.0f) / sim::ScreenSettings().aspect; }

// Rectangles drawn right of the menu column below the panel's header: the chart's.
std::vector<sim::RectDraw> ChartRects() {
    std::vector<sim::RectDraw> rects;
    for (const auto& rect : sim::LastFrame().rects)
        if (rect.x > MenuRight() && rect.y > kHeaderEnd)
            rects.push_back(rect);
    return rects;
}

// Texts of the panel drawn centred below its header: the chart's.
std::vector<sim::TextDraw> ChartTexts() {
    std::vector<sim::TextDraw> texts;
    for (const auto& text : sim::LastFrame().texts)
        if (text.justify == 0 && text.x > MenuRight() && text.y > kHeaderEnd)
            texts.push_back(text);
    return texts;
}

// The bottom of the panel's background (the last sprite drawn right of the menu column).
float PanelBottom() {
    float bottom = 0.0f;
    for (const auto& sprite : sim::LastFrame().sprites)
        if (sprite.x > MenuRight() && sprite.rotation == 0.0f)
            bottom = sprite.y + 0.5f * sprite.h;
    return bottom;
}

float HalfWidth(const sim::TextDraw& text) { return 0.5f * sim::TextWidth(text.text, text.font, text.scale); }

// A menu with one row and a side panel of `lines` text lines and `chart` under them.
struct PanelUnderTest {
    PanelChart chart;
    std::vector<std::string> lines;
    MenuUnderTest test;

    PanelUnderTest(PanelChart panelChart, std::vector<std::string> panelLines)
        : chart(std::move(panelChart)), lines(std::move(panelLines)), test([this](Varnel::Menu& menu) {
              menu.Title("Chart");
              menu.Subtitle("Sub");
              menu.Option("Row");
              menu.OptionPlusPanel(lines, "Side", chart);
          }) {}
};

TEST(MenuChartTest, BoxesStayInsideThePlot) {
    PanelChart chart;
    chart.plotHeight = 0.2f;
    chart.boxes = {
        {0.25f, 0.25f, 0.75f, 0.75f, kWhite},  // inside: drawn as it is
        {-1.0f, -1.0f, 2.0f, 0.5f, kWhite},    // past three edges: cut to the plot
        {0.75f, 0.9f, 0.25f, 0.8f, kWhite},    // corners given the other way round
        {kNaN, 0.1f, 0.5f, 0.2f, kWhite},      // nothing to place
        {0.3f, 0.3f, 0.3f, 0.6f, kWhite},      // no width
        {3.0f, 0.2f, 4.0f, 0.4f, kWhite},      // wholly outside
    };
    chart.labels = {
        {"mid", 0.5f, PanelChart::Row::Above, kWhite},
        {std::string(200, 'w'), 0.5f, PanelChart::Row::Below, kWhite},  // wider than the panel: left out
        {"nan", kNaN, PanelChart::Row::Above, kWhite},
    };
    PanelUnderTest panel(chart, {"Line one", "Line two"});
    panel.test.Open();
    Frames(1);

    const float linesEnd = kHeaderEnd + 2.0f * kLineHeight;
    const float plotTop = linesEnd + 0.005f + kLineHeight;  // under the margin and the line above the plot
    const float width = kPanelRight - kPanelLeft;
    const auto rects = ChartRects();
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_NEAR(rects[0].x, kPanelLeft + 0.5f * width, kSlack);
    EXPECT_NEAR(rects[0].w, 0.5f * width, kSlack);
    EXPECT_NEAR(rects[0].y, plotTop + 0.5f * 0.2f, kSlack);
    EXPECT_NEAR(rects[1].w, width, kSlack);
    EXPECT_NEAR(rects[1].y - 0.5f * rects[1].h, plotTop, kSlack);
    EXPECT_NEAR(rects[2].w, 0.5f * width, kSlack);
    EXPECT_NEAR(rects[2].h, 0.1f * 0.2f, kSlack);

    const float bottom = PanelBottom();
    EXPECT_NEAR(bottom, plotTop + 0.2f + kLineHeight + 0.005f, kSlack) << "the background holds the chart";
    for (const auto& rect : rects) {
        EXPECT_GE(rect.x - 0.5f * rect.w, kPanelLeft - kSlack);
        EXPECT_LE(rect.x + 0.5f * rect.w, kPanelRight + kSlack);
        EXPECT_LE(rect.y + 0.5f * rect.h, bottom + kSlack);
    }
    const auto texts = ChartTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "mid");
    EXPECT_NEAR(texts[0].x, kPanelLeft + 0.5f * width, kSlack);
    EXPECT_NEAR(texts[0].y, linesEnd + 0.005f + 0.003f, kSlack) << "on the line above the plot";
}

// A speed axis as the gear chart makes one: a tick mark at each round speed and its text, the last
// with the unit. On every screen shape each text shown is centred on its mark, inside the panel,
// clear of the others, and the last one (the unit) is always shown; when the texts do not all fit
// they are thinned evenly.
TEST(MenuChartTest, TickTextsSitCentredUnderTheirTicksThinnedToWhatFits) {
    struct Case {
        const char* name;
        float aspect;
        std::vector<std::string> texts;
        float fastest;  // where the axis ends, in the texts' numbers
        float step;
        bool thinned;
    };
    const Case cases[] = {
        {"16:9, 0 to 200 kph", 16.0f / 9.0f, {"0", "50", "100", "150", "200 kph"}, 216.0f, 50.0f, false},
        {"21:9, 0 to 15000 kph", 21.0f / 9.0f, {"0", "5000", "10000", "15000 kph"}, 16400.0f, 5000.0f, true},
        {"32:9, 0 to 200 kph", 32.0f / 9.0f, {"0", "50", "100", "150", "200 kph"}, 216.0f, 50.0f, true},
        {"32:9, 0 to 100 mph", 32.0f / 9.0f, {"0", "20", "40", "60", "80", "100 mph"}, 105.0f, 20.0f, true},
        {"4:3, 0 to 200 kph", 4.0f / 3.0f, {"0", "50", "100", "150", "200 kph"}, 216.0f, 50.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PanelChart chart;
        chart.plotHeight = 0.15f;
        for (std::size_t k = 0; k < c.texts.size(); ++k) {
            const float x = static_cast<float>(k) * c.step / c.fastest;
            chart.boxes.push_back({x, 0.9f, x + 0.002f, 1.0f, kTickColour});
            chart.labels.push_back({c.texts[k], x, PanelChart::Row::Below, kWhite, PanelChart::Place::Tick});
        }
        PanelUnderTest panel(chart, {"Line"});
        sim::ScreenSettings().aspect = c.aspect;
        panel.test.Open();
        Frames(1);

        std::vector<sim::RectDraw> marks;
        for (const auto& rect : ChartRects())
            if (rect.rgba == sim::Rgba{10, 20, 30, 255})
                marks.push_back(rect);
        ASSERT_EQ(marks.size(), c.texts.size());
        const auto texts = ChartTexts();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back().text, c.texts.back());
        EXPECT_EQ(texts.size() < c.texts.size(), c.thinned);
        const float panelLeft = MenuRight() + 0.005f;
        const float panelRight = 2.0f * MenuRight() - 0.005f;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const auto shown = std::find(c.texts.begin(), c.texts.end(), texts[i].text);
            ASSERT_NE(shown, c.texts.end()) << texts[i].text;
            const auto k = static_cast<std::size_t>(shown - c.texts.begin());
            EXPECT_NEAR(texts[i].x, marks[k].x - 0.5f * marks[k].w, kSlack) << texts[i].text << " under its tick";
            EXPECT_GE(texts[i].x - HalfWidth(texts[i]), panelLeft - kSlack) << texts[i].text;
            EXPECT_LE(texts[i].x + HalfWidth(texts[i]), panelRight + kSlack) << texts[i].text;
            if (i > 0) {
                EXPECT_GT(texts[i].x - HalfWidth(texts[i]), texts[i - 1].x + HalfWidth(texts[i - 1]))
                    << texts[i - 1].text << " and " << texts[i].text;
            }
        }
        // Thinned evenly: the same number of ticks between every two texts shown.
        for (std::size_t i = 2; i < texts.size(); ++i) {
            const auto at = [&](std::size_t j) {
                return std::find(c.texts.begin(), c.texts.end(), texts[j].text) - c.texts.begin();
            };
            EXPECT_EQ(at(i) - at(i - 1), at(1) - at(0));
        }
    }
}

// Texts that ask for the same place: the first takes it, the next the free place nearest to its
// own, and one for which the line has no room left is left out, never drawn over another.
TEST(MenuChartTest, TextsOfOneLineTakeTheFreePlaceNearestToTheirOwn) {
    PanelChart chart;
    chart.plotHeight = 0.15f;
    chart.labels = {
        {"Engine speed", 0.0f, PanelChart::Row::Above, kWhite},
        {"4th", 0.6f, PanelChart::Row::Above, kWhite},
        {"4th 89 kph", 0.6f, PanelChart::Row::Above, kWhite},
        {"a text too long to find room", 0.6f, PanelChart::Row::Above, kWhite},
        {"50", 0.5f, PanelChart::Row::Below, kWhite, PanelChart::Place::Tick},
        {"under", 0.5f, PanelChart::Row::Below, kWhite},
    };
    PanelUnderTest panel(chart, {"Line"});
    panel.test.Open();
    Frames(1);

    const auto texts = ChartTexts();
    std::vector<std::string> shown;
    for (const auto& text : texts)
        shown.push_back(text.text);
    EXPECT_EQ(shown, (std::vector<std::string>{"Engine speed", "4th", "4th 89 kph", "50", "under"}));
    ASSERT_EQ(texts.size(), 5u);
    const float width = kPanelRight - kPanelLeft;
    EXPECT_NEAR(texts[0].x - HalfWidth(texts[0]), kPanelLeft, kSlack) << "at the left end of its line";
    EXPECT_NEAR(texts[1].x, kPanelLeft + 0.6f * width, kSlack) << "where it asked to be";
    // Beside the gear's name, on the side nearer to where it asked to be, a margin apart.
    const float besideRight = texts[1].x + HalfWidth(texts[1]) + 0.005f + HalfWidth(texts[2]);
    const float besideLeft = texts[1].x - HalfWidth(texts[1]) - 0.005f - HalfWidth(texts[2]);
    EXPECT_TRUE(std::fabs(texts[2].x - besideRight) < kSlack || std::fabs(texts[2].x - besideLeft) < kSlack)
        << texts[2].x;
    EXPECT_EQ(texts[2].y, texts[1].y);
    EXPECT_NEAR(texts[3].x, kPanelLeft + 0.5f * width, kSlack) << "a tick keeps its place";
    EXPECT_NEAR(std::fabs(texts[4].x - texts[3].x), HalfWidth(texts[3]) + 0.005f + HalfWidth(texts[4]), kSlack)
        << "the other text moves beside it";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const bool apart = texts[i].y != texts[j].y || texts[i].x + HalfWidth(texts[i]) <= texts[j].x - HalfWidth(texts[j]) ||
                               texts[j].x + HalfWidth(texts[j]) <= texts[i].x - HalfWidth(texts[i]);
            EXPECT_TRUE(apart) << texts[i].text << " over " << texts[j].text;
        }
    }
}

// A chart under a long panel is made lower to end above the bottom of the safe zone (the menu is
// drawn anchored to the zone's top left corner); one that would be squeezed to a sliver is left
// out, and the panel ends with its lines.
TEST(MenuChartTest, ChartEndsAboveTheBottomOfTheSafeZone) {
    struct Case {
        float safeZone;
        int lines;
        bool drawn;
    };
    const Case cases[] = {{1.0f, 24, true}, {1.0f, 28, false}, {0.9f, 20, true},
                          {0.9f, 24, false}, {0.85f, 18, true}, {0.85f, 22, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.safeZone) + ", " + std::to_string(c.lines) + " lines");
        PanelChart chart;
        chart.plotHeight = 0.16f;
        chart.boxes = {{0.0f, 0.0f, 1.0f, 1.0f, kWhite}};
        chart.labels = {{"0", 0.0f, PanelChart::Row::Below, kWhite, PanelChart::Place::Tick},
                        {"top", 0.5f, PanelChart::Row::Above, kWhite}};
        PanelUnderTest panel(chart, std::vector<std::string>(static_cast<std::size_t>(c.lines), "Line"));
        sim::ScreenSettings().safeZone = c.safeZone;
        panel.test.Open();
        Frames(1);
        const auto rects = ChartRects();
        const float linesEnd = kHeaderEnd + static_cast<float>(c.lines) * kLineHeight;
        // Where the safe zone ends on screen, and the panel drawn moved in by the zone's margin.
        const float safeBottom = 0.5f * (1.0f + c.safeZone);
        if (!c.drawn) {
            EXPECT_TRUE(rects.empty());
            EXPECT_TRUE(ChartTexts().empty());
            EXPECT_NEAR(PanelBottom(), linesEnd, kSlack);
            continue;
        }
        ASSERT_EQ(rects.size(), 1u);
        EXPECT_LT(rects[0].h, 0.16f);
        EXPECT_NEAR(PanelBottom() + rects[0].offsetY, safeBottom, kSlack)
            << "the chart and its texts fill what is left of the safe zone";
        EXPECT_LE(rects[0].y + 0.5f * rects[0].h + rects[0].offsetY, safeBottom + kSlack);
        ASSERT_EQ(ChartTexts().size(), 2u);
        for (const auto& text : ChartTexts())
            EXPECT_LE(text.y + text.offsetY + kLineHeight, safeBottom + kSlack) << text.text;
    }
}

}  // namespace
