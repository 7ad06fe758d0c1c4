// The side panel's chart: its boxes as host rectangles and its texts, placed in the panel's width
// under the panel's lines, none of them past the panel's edges or the bottom of the screen.
#include "menu/Menu.h"

#include <algorithm>
#include <cmath>

namespace Varnel {

namespace {

// The drawing area ends at 1 down the screen: a chart is made lower to fit above it.
constexpr float kScreenBottom = 1.0f;
// A plot squeezed below this share of the height it asked for says nothing: it is left out.
constexpr float kSmallestPlotShare = 0.4f;

bool Finite(float value) { return std::isfinite(value); }

}  // namespace

void Menu::drawPanelChart(const PanelChart& chart, float& h) {
    if (!(chart.plotHeight > 0.0f) || !Finite(chart.plotHeight))
        return;
    const float lineHeight = 0.8f * optionHeight;
    const float left = rightEdge() + margin;
    const float width = menuWidth - 2.0f * margin;
    const float top = menuY + headerEndY + h + margin;
    // The plot, the line of texts under it and a margin below must end above the screen's bottom.
    const float room = kScreenBottom - top - lineHeight - margin;
    const float plotHeight = std::min(chart.plotHeight, room);
    if (!(width > 0.0f) || plotHeight < kSmallestPlotShare * chart.plotHeight)
        return;

    for (const PanelChart::Box& box : chart.boxes) {
        if (!Finite(box.left) || !Finite(box.right) || !Finite(box.top) || !Finite(box.bottom))
            continue;
        const float x0 = std::clamp(std::min(box.left, box.right), 0.0f, 1.0f);
        const float x1 = std::clamp(std::max(box.left, box.right), 0.0f, 1.0f);
        const float y0 = std::clamp(std::min(box.top, box.bottom), 0.0f, 1.0f);
        const float y1 = std::clamp(std::max(box.top, box.bottom), 0.0f, 1.0f);
        if (!(x1 > x0) || !(y1 > y0))
            continue;
        queueRect(DrawLayer::Bar, left + 0.5f * (x0 + x1) * width, top + 0.5f * (y0 + y1) * plotHeight,
                  (x1 - x0) * width, (y1 - y0) * plotHeight, box.color);
    }

    const float scale = rowTextScale();
    for (const PanelChart::Label& label : chart.labels) {
        if (label.text.empty() || !Finite(label.x) || !Finite(label.y))
            continue;
        // Centred on its place, moved in so that it ends inside the panel; one wider than the panel
        // is left out rather than drawn over the menu or off the screen.
        const float textWidth = measureText(label.text, scale, optionsFont);
        if (textWidth > width)
            continue;
        const float half = 0.5f * textWidth;
        const float x = std::clamp(left + std::clamp(label.x, 0.0f, 1.0f) * width, left + half, left + width - half);
        const float y = top + std::clamp(label.y, 0.0f, 1.0f) * plotHeight;
        queueText(DrawLayer::Text, label.text, optionsFont, x, y, optionTextSize, label.color, 0);
    }
    h += plotHeight + lineHeight + 2.0f * margin;
}

}  // namespace Varnel
