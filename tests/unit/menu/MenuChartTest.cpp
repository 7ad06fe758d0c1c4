// The side panel's chart: whatever its boxes and texts say, it is drawn inside the panel, under the
// panel's lines, and above the bottom of the screen.
#include "MenuHarness.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using menutest::Frames;
using menutest::MenuUnderTest;

constexpr float kPanelLeft = 0.23f;    // the menu's right edge plus the margin
constexpr float kPanelRight = 0.445f;  // the panel's right edge less the margin
constexpr float kSlack = 1e-5f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr Varnel::Color kWhite = {255, 255, 255, 255};

// Rectangles drawn right of the menu column below the panel's header: the chart's.
std::vector<sim::RectDraw> ChartRects() {
    std::vector<sim::RectDraw> rects;
    for (const auto& rect : sim::LastFrame().rects)
        if (rect.x > 0.225f && rect.y > 0.135f)
            rects.push_back(rect);
    return rects;
}

// Texts of the panel drawn centred below its header: the chart's.
std::vector<sim::TextDraw> ChartTexts() {
    std::vector<sim::TextDraw> texts;
    for (const auto& text : sim::LastFrame().texts)
        if (text.justify == 0 && text.x > 0.225f && text.y > 0.135f)
            texts.push_back(text);
    return texts;
}

// The bottom of the panel's background (the last sprite drawn right of the menu column).
float PanelBottom() {
    float bottom = 0.0f;
    for (const auto& sprite : sim::LastFrame().sprites)
        if (sprite.x > 0.225f && sprite.rotation == 0.0f)
            bottom = sprite.y + 0.5f * sprite.h;
    return bottom;
}

TEST(MenuChartTest, BoxesAndTextsStayInsideThePanel) {
    Varnel::PanelChart chart;
    chart.plotHeight = 0.2f;
    chart.boxes = {
        {0.25f, 0.25f, 0.75f, 0.75f, kWhite},   // inside: drawn as it is
        {-1.0f, -1.0f, 2.0f, 0.5f, kWhite},     // past three edges: cut to the plot
        {0.75f, 0.9f, 0.25f, 0.8f, kWhite},     // corners given the other way round
        {kNaN, 0.1f, 0.5f, 0.2f, kWhite},       // nothing to place
        {0.3f, 0.3f, 0.3f, 0.6f, kWhite},       // no width
        {3.0f, 0.2f, 4.0f, 0.4f, kWhite},       // wholly outside
    };
    chart.labels = {
        {"0", 0.0f, 1.0f, kWhite},                                  // at the left edge: moved in
        {"200 kph", 1.0f, 1.0f, kWhite},                            // at the right edge: moved in
        {"mid", 0.5f, -3.0f, kWhite},                               // above the plot: at its top
        {std::string(200, 'w'), 0.5f, 0.5f, kWhite},                // wider than the panel: left out
        {"nan", kNaN, 0.5f, kWhite},
    };
    const std::vector<std::string> lines = {"Line one", "Line two"};
    MenuUnderTest test([&](Varnel::Menu& menu) {
        menu.Title("Chart");
        menu.Subtitle("Sub");
        menu.Option("Row");
        menu.OptionPlusPanel(lines, "Side", chart);
    });
    test.Open();
    Frames(1);

    const float linesEnd = 0.135f + 2.0f * 0.8f * 0.035f;
    const float plotTop = linesEnd + 0.005f;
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
    EXPECT_NEAR(bottom, plotTop + 0.2f + 0.8f * 0.035f + 0.005f, kSlack) << "the background holds the chart";
    for (const auto& rect : rects) {
        EXPECT_GE(rect.x - 0.5f * rect.w, kPanelLeft - kSlack);
        EXPECT_LE(rect.x + 0.5f * rect.w, kPanelRight + kSlack);
        EXPECT_LE(rect.y + 0.5f * rect.h, bottom + kSlack);
    }

    const auto texts = ChartTexts();
    ASSERT_EQ(texts.size(), 3u);
    const float perByte = 0.020f * 0.45f * 0.75f;  // the simulated host's width of the row font
    EXPECT_NEAR(texts[0].x, kPanelLeft + 0.5f * perByte, kSlack);
    EXPECT_NEAR(texts[1].x, kPanelRight - 0.5f * 7.0f * perByte, kSlack);
    EXPECT_NEAR(texts[1].y, plotTop + 0.2f + 0.003f, kSlack) << "on the line under the plot";
    EXPECT_EQ(texts[2].text, "mid");
    EXPECT_NEAR(texts[2].y, plotTop + 0.003f, kSlack);
}

// A chart under a long panel is made lower to end above the screen's bottom; one that would be
// squeezed to a sliver is left out, and the panel ends with its lines.
TEST(MenuChartTest, ChartEndsAboveTheBottomOfTheScreen) {
    struct Case {
        int lines;
        bool drawn;
    };
    for (const Case c : {Case{24, true}, Case{28, false}}) {
        SCOPED_TRACE(c.lines);
        Varnel::PanelChart chart;
        chart.plotHeight = 0.16f;
        chart.boxes = {{0.0f, 0.0f, 1.0f, 1.0f, kWhite}};
        chart.labels = {{"0", 0.0f, 1.0f, kWhite}};
        const std::vector<std::string> lines(static_cast<std::size_t>(c.lines), "Line");
        MenuUnderTest test([&](Varnel::Menu& menu) {
            menu.Title("Chart");
            menu.Subtitle("Sub");
            menu.Option("Row");
            menu.OptionPlusPanel(lines, "Side", chart);
        });
        test.Open();
        Frames(1);
        const auto rects = ChartRects();
        const float linesEnd = 0.135f + static_cast<float>(c.lines) * 0.8f * 0.035f;
        if (!c.drawn) {
            EXPECT_TRUE(rects.empty());
            EXPECT_TRUE(ChartTexts().empty());
            EXPECT_NEAR(PanelBottom(), linesEnd, kSlack);
            continue;
        }
        ASSERT_EQ(rects.size(), 1u);
        EXPECT_LT(rects[0].h, 0.16f);
        EXPECT_NEAR(PanelBottom(), 1.0f, kSlack) << "the chart and its texts fill what is left of the screen";
        for (const auto& text : ChartTexts())
            EXPECT_LE(text.y + 0.8f * 0.035f, 1.0f + kSlack);
    }
}

}  // namespace
