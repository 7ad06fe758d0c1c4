// The side panel's chart: a line of texts, the plot's boxes as host rectangles, a line of texts
// under it, placed in the panel's width under the panel's lines, none of them past the panel's
// edges or the bottom of the safe zone, and no text over another.
#include "menu/Menu.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace Varnel {

namespace {

// A plot squeezed below this share of the height it asked for says nothing: it is left out.
constexpr float kSmallestPlotShare = 0.4f;
// The plot keeps at least this share of the panel's width when ticks ask for room beside it.
constexpr float kNarrowestPlot = 0.5f;
// Texts closer than this are taken as touching: places found by sums of widths may differ from
// the place they meet in the last bits.
constexpr float kTouching = 1e-5f;
// Rounds of the fit of the plot's span to its ticks; each one needs less room than the one before.
constexpr int kSpanRounds = 3;

bool Finite(float value) { return std::isfinite(value); }

// A text on a line: its centre and width.
struct Placed {
    float centre;
    float width;
    [[nodiscard]] float Left() const { return centre - 0.5f * width; }
    [[nodiscard]] float Right() const { return centre + 0.5f * width; }
};

// The texts of one line: where each went and the space kept between two of them.
class TextLine {
public:
    TextLine(float left, float right, float gap) : left_(left), right_(right), gap_(gap) {}

    [[nodiscard]] bool Inside(const Placed& text) const {
        return text.Left() >= left_ - kTouching && text.Right() <= right_ + kTouching;
    }
    [[nodiscard]] bool Free(const Placed& text) const {
        return std::none_of(placed_.begin(), placed_.end(), [&](const Placed& other) {
            return text.Left() < other.Right() + gap_ - kTouching && other.Left() < text.Right() + gap_ - kTouching;
        });
    }
    void Add(const Placed& text) { placed_.push_back(text); }

    // The free place inside the line nearest to `centre` for a text of `width`; none when the line
    // has no room for it. The nearest place is where it wants to be, against an end of the line or
    // against a text already there.
    [[nodiscard]] std::optional<Placed> Nearest(float centre, float width) const {
        std::vector<float> candidates = {centre, left_ + 0.5f * width, right_ - 0.5f * width};
        for (const Placed& other : placed_) {
            candidates.push_back(other.Right() + gap_ + 0.5f * width);
            candidates.push_back(other.Left() - gap_ - 0.5f * width);
        }
        std::optional<Placed> best;
        for (const float candidate : candidates) {
            const Placed text{std::clamp(candidate, left_ + 0.5f * width, right_ - 0.5f * width), width};
            if (!Inside(text) || !Free(text))
                continue;
            if (!best || std::fabs(text.centre - centre) < std::fabs(best->centre - centre))
                best = text;
        }
        return best;
    }

private:
    float left_;
    float right_;
    float gap_;
    std::vector<Placed> placed_;
};

// A label with its measured width.
struct Measured {
    const PanelChart::Label* label;
    float width;
};

// Where the plot runs across the panel [left, left + width]: as wide as it can be while every tick's
// text fits centred on its tick. A tick near an end of the plot moves that end in.
struct Span {
    float left;
    float width;
    [[nodiscard]] float At(float x) const { return left + std::clamp(x, 0.0f, 1.0f) * width; }
};

Span PlotSpan(const std::vector<Measured>& ticks, float left, float width) {
    float before = 0.0f;  // room kept left of the plot
    float span = width;
    for (int round = 0; round < kSpanRounds; ++round) {
        for (const Measured& tick : ticks)
            before = std::max(before, 0.5f * tick.width - std::clamp(tick.label->x, 0.0f, 1.0f) * span);
        span = width - before;
        for (const Measured& tick : ticks) {
            const float x = std::clamp(tick.label->x, 0.0f, 1.0f);
            if (x > 0.0f)
                span = std::min(span, (width - 0.5f * tick.width - before) / x);
        }
    }
    if (!(span >= kNarrowestPlot * width) || !(before >= 0.0f))
        return {left, width};
    return {left + before, span};
}

// The ticks of one line thinned evenly, counted back from the last one: every one, every second,
// every third, ... until those kept fit the line centred on their ticks, none near another.
void PlaceTicks(const std::vector<Measured>& ticks, const Span& span, TextLine& line,
                std::vector<std::pair<const PanelChart::Label*, float>>& shown) {
    const std::size_t count = ticks.size();
    for (std::size_t stride = 1; stride <= count; ++stride) {
        TextLine trial = line;
        std::vector<std::pair<const PanelChart::Label*, float>> kept;
        bool fits = true;
        for (std::size_t i = 0; i < count && fits; ++i) {
            if ((count - 1 - i) % stride != 0)
                continue;
            const Placed text{span.At(ticks[i].label->x), ticks[i].width};
            fits = trial.Inside(text) && trial.Free(text);
            trial.Add(text);
            kept.emplace_back(ticks[i].label, text.centre);
        }
        if (fits) {
            line = trial;
            shown.insert(shown.end(), kept.begin(), kept.end());
            return;
        }
    }
}

}  // namespace

void Menu::drawPanelChart(const PanelChart& chart, float& h, float bottom) {
    if (!(chart.plotHeight > 0.0f) || !Finite(chart.plotHeight))
        return;
    const float lineHeight = 0.8f * optionHeight;
    const float left = rightEdge() + margin;
    const float width = menuWidth - 2.0f * margin;
    const float top = menuY + headerEndY + h + margin;
    // The line above, the plot, the line under it and a margin below end above the safe zone's bottom.
    const float room = bottom - top - 2.0f * lineHeight - margin;
    const float plotHeight = std::min(chart.plotHeight, room);
    if (!(width > 0.0f) || !(plotHeight >= kSmallestPlotShare * chart.plotHeight))
        return;
    const float plotTop = top + lineHeight;

    // Texts wider than the panel, or with nowhere to go, are left out rather than drawn over the
    // menu or off the screen.
    const float scale = rowTextScale();
    std::vector<Measured> ticks[2];
    std::vector<Measured> near[2];
    std::vector<Measured> allTicks;
    for (const PanelChart::Label& label : chart.labels) {
        if (label.text.empty() || !Finite(label.x))
            continue;
        const float textWidth = measureText(label.text, scale, optionsFont);
        if (!(textWidth <= width))
            continue;
        const auto row = static_cast<std::size_t>(label.row == PanelChart::Row::Below);
        if (label.place == PanelChart::Place::Tick) {
            ticks[row].push_back({&label, textWidth});
            allTicks.push_back({&label, textWidth});
        } else {
            near[row].push_back({&label, textWidth});
        }
    }
    const Span span = PlotSpan(allTicks, left, width);

    for (const PanelChart::Box& box : chart.boxes) {
        if (!Finite(box.left) || !Finite(box.right) || !Finite(box.top) || !Finite(box.bottom))
            continue;
        const float x0 = std::clamp(std::min(box.left, box.right), 0.0f, 1.0f);
        const float x1 = std::clamp(std::max(box.left, box.right), 0.0f, 1.0f);
        const float y0 = std::clamp(std::min(box.top, box.bottom), 0.0f, 1.0f);
        const float y1 = std::clamp(std::max(box.top, box.bottom), 0.0f, 1.0f);
        if (!(x1 > x0) || !(y1 > y0))
            continue;
        queueRect(DrawLayer::Bar, span.left + 0.5f * (x0 + x1) * span.width, plotTop + 0.5f * (y0 + y1) * plotHeight,
                  (x1 - x0) * span.width, (y1 - y0) * plotHeight, box.color);
    }

    const float rowTop[2] = {top, plotTop + plotHeight};
    for (std::size_t row = 0; row < 2; ++row) {
        TextLine line(left, left + width, margin);
        std::vector<std::pair<const PanelChart::Label*, float>> shown;
        PlaceTicks(ticks[row], span, line, shown);
        for (const Measured& text : near[row]) {
            if (const auto place = line.Nearest(span.At(text.label->x), text.width)) {
                line.Add(*place);
                shown.emplace_back(text.label, place->centre);
            }
        }
        for (const auto& [label, centre] : shown)
            queueText(DrawLayer::Text, label->text, optionsFont, centre, rowTop[row], optionTextSize, label->color, 0);
    }
    h += plotHeight + 2.0f * lineHeight + 2.0f * margin;
}

}  // namespace Varnel
