/*
 * Rebuilds the menu from the last frame's drawing commands, recognising each part by its position,
 * justification and sprite name, and prints it as text. ReadMenuView first looks for the title
 * banner, a tall unrotated sprite; without one the menu counts as closed. From the banner's centre
 * and right edge it places the black bars and sorts texts into title, subtitle, rows, details and
 * side panel. A second pass attaches right-justified texts and sprites to rows by height.
 * PrintMenuView renders the result, and `print view` runs both.
 */
#include "MenuView.h"

#include "Drawing.h"
#include "HostText.h"
#include "Registry.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {

constexpr float kNear = 0.002f;     // same position, allowing for float rounding
constexpr float kRowSlack = 0.006f;  // a row's texts may sit a little below its top (font offset)
// Distance from a row's top to the centre of a sprite drawn on that row.
constexpr float kRowCentre = 0.0175f;

// Removes the trailing spaces that PlainText can leave at the end of the text.
std::string Clean(const std::string& text) {
    std::string plain = PlainText(text);
    while (!plain.empty() && plain.back() == ' ')
        plain.pop_back();
    return plain;
}

bool Near(float a, float b, float slack = kNear) { return std::fabs(a - b) <= slack; }

// Checkbox and arrow sprites mark rows, so they are never taken as the banner.
bool IsPlainSprite(const SpriteDraw& s) {
    return !s.name.starts_with("shop_box_") && s.name != "arrowleft" && s.name != "arrowright";
}

}  // namespace

MenuView ReadMenuView() {
    MenuView view;
    const FrameDrawing& frame = LastFrame();
    // The title banner: the first unrotated, title-high texture.
    const SpriteDraw* banner = nullptr;
    // Sprites are searched in draw order, and the first one at least 0.06 tall without rotation
    // wins.
    for (const auto& s : frame.sprites) {
        if (IsPlainSprite(s) && s.rotation == 0.0f && s.h >= 0.06f) {
            banner = &s;
            break;
        }
    }
    if (!banner)
        return view;
    view.open = true;
    // Sprite x and y are centres, so the right edge is x + w/2 and the bottom is y + h/2.
    const float centre = banner->x, right = banner->x + 0.5f * banner->w;
    const float bannerBottom = banner->y + 0.5f * banner->h;

    // Black bars of the menu column: subtitle bar (top), footer bar (bottom), details separator (thin).
    const RectDraw* subtitleBar = nullptr;
    const RectDraw* footer = nullptr;
    // Rects centred on the banner's x and at least 0.02 tall are bars. The lowest becomes the
    // footer and the highest the subtitle bar; when there is only one bar, it is kept only as the
    // footer.
    for (const auto& r : frame.rects) {
        if (!Near(r.x, centre) || r.h < 0.02f)
            continue;
        if (!footer || r.y > footer->y)
            footer = &r;
        if (!subtitleBar || r.y < subtitleBar->y)
            subtitleBar = &r;
    }
    if (subtitleBar == footer)
        subtitleBar = nullptr;
    // Without a footer, 2.0 puts its top below every text, so no text becomes a detail.
    const float footerTop = footer ? footer->y - 0.5f * footer->h : 2.0f;
    const float subtitleTop = subtitleBar ? subtitleBar->y - 0.5f * subtitleBar->h : -1.0f;

    std::vector<float> rowTops;
    for (const auto& t : frame.texts) {
        // Texts right of the banner's edge belong to the side panel unless they are
        // right-justified; right-justified texts are placed in the second pass. Justify 0 is
        // centred.
        const bool side = t.justify != 2 && t.x > right + kNear;
        if (side) {
            // Centred texts of the side panel: its title in the banner, its chart's texts below.
            if (t.justify == 0 && t.y < bannerBottom)
                view.panelTitle = Clean(t.text);
            else if (t.justify == 0)
                view.chart.push_back(Clean(t.text));
            else
                view.panel.push_back(Clean(t.text));
        } else if (t.justify == 0) {
            // A centred text in the menu column is the title; a later one replaces an earlier one.
            view.title = Clean(t.text);
        } else if (t.justify == 1) {
            // The first left-justified text level with the subtitle bar's top is the subtitle, and
            // texts below the footer's top are details. The rest are rows in draw order, each
            // remembering its top for matching later.
            if (subtitleBar && Near(t.y, subtitleTop, kRowSlack) && view.subtitle.empty())
                view.subtitle = Clean(t.text);
            else if (t.y > footerTop + kRowSlack)
                view.details.push_back(Clean(t.text));
            else {
                view.rows.push_back({Clean(t.text), "", false, false, MenuView::Check::None});
                rowTops.push_back(t.y);
            }
        }
    }
    // Returns the first row whose top is within kRowSlack of `top`, or -1.
    const auto rowAt = [&](float top) -> int {
        for (std::size_t i = 0; i < rowTops.size(); ++i) {
            if (Near(rowTops[i], top, kRowSlack))
                return static_cast<int>(i);
        }
        return -1;
    };
    // Right-justified texts: one level with the footer's top is the counter. One level with a row
    // gives that row its value, or, in font 3, marks the row as having a submenu.
    for (const auto& t : frame.texts) {
        if (t.justify != 2)
            continue;
        if (footer && Near(t.y, footerTop, kRowSlack)) {
            view.counter = Clean(t.text);
        } else if (const int row = rowAt(t.y); row >= 0) {
            if (t.font == 3)
                view.rows[static_cast<std::size_t>(row)].submenu = true;
            else
                view.rows[static_cast<std::size_t>(row)].value = Clean(t.text);
        }
    }
    // Sprites are centred on their row: a row's texts sit at most kRowSlack below its top.
    const auto rowOfCentre = [&](float y) { return rowAt(y - kRowCentre + 0.5f * kRowSlack); };
    // Example: a row with top 0.30 has its sprites centred near 0.3175. Then 0.3175 − 0.0175 +
    // 0.003 = 0.303 lies within 0.006 of 0.30, so the sprites attach to that row.
    for (const auto& s : frame.sprites) {
        const int row = rowOfCentre(s.y);
        if (s.name.starts_with("shop_box_") && row >= 0)
            view.rows[static_cast<std::size_t>(row)].check =
                s.name.find("tick") != std::string::npos ? MenuView::Check::On : MenuView::Check::Off;
        else if (s.name == "arrowleft" && row >= 0)
            view.rows[static_cast<std::size_t>(row)].arrows = true;
        else if (s.name == "gradient_nav" && Near(s.x, centre) && s.h < 0.06f && row >= 0)
            view.highlighted = row;  // the highlight bar
    }
    return view;
}

// Example: a highlighted, ticked row "Speed" with value 5 and arrows prints " > [x] Speed  < 5 >".
// The counter, details, panel and chart follow the rows.
void PrintMenuView(const MenuView& view, std::ostream& out) {
    if (!view.open) {
        out << "(no menu on screen)\n";
        return;
    }
    out << "== " << view.title << "\n";
    if (!view.subtitle.empty())
        out << "-- " << view.subtitle << "\n";
    for (std::size_t i = 0; i < view.rows.size(); ++i) {
        const auto& row = view.rows[i];
        out << (static_cast<int>(i) == view.highlighted ? " > " : "   ");
        if (row.check != MenuView::Check::None)
            out << (row.check == MenuView::Check::On ? "[x] " : "[ ] ");
        out << row.text;
        if (!row.value.empty())
            out << (row.arrows ? "  < " + row.value + " >" : "  " + row.value);
        if (row.submenu)
            out << "  >>";
        out << "\n";
    }
    if (!view.counter.empty())
        out << "   (" << view.counter << ")\n";
    for (const auto& line : view.details)
        out << "   | " << line << "\n";
    // The panel header prints when either its title or its lines exist, so a missing title shows
    // as "[]".
    if (!view.panelTitle.empty() || !view.panel.empty()) {
        out << "   [" << view.panelTitle << "]\n";
        for (const auto& line : view.panel)
            out << "   : " << line << "\n";
    }
    if (!view.chart.empty()) {
        out << "   ~ chart:";
        for (const auto& text : view.chart)
            out << "  " << text;
        out << "\n";
    }
}

namespace {

// Reads only LastFrame, so the output reflects the most recent frame that was run.
const Registration printView("print view", "print view — the menu as a person reads it, from the last frame",
    [](Host&, const CommandArgs& args, std::ostream& out) {
    if (!args.empty())
        throw ScenarioError("print view takes no arguments");
    PrintMenuView(ReadMenuView(), out);
});

}  // namespace

}  // namespace sim
