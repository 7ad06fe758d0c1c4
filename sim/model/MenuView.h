#pragma once
// The menu as a person sees it, read back from the last frame's draw list: the menu lays out its
// title, subtitle, rows, footer, details and side panel at fixed offsets, so each drawn text can be
// told apart by where it is drawn. Used by the interactive mode and `print view`.
#include <ostream>
#include <string>
#include <vector>

namespace sim {

struct MenuView {
    enum class Check { None, Off, On };
    struct Row {
        std::string text;
        std::string value;     // right-aligned value text, if any
        bool arrows = false;   // value arrows drawn
        bool submenu = false;  // submenu marker drawn
        Check check = Check::None;
    };
    bool open = false;  // a menu title was drawn
    std::string title, subtitle;
    std::vector<Row> rows;  // visible rows, top to bottom
    int highlighted = -1;   // index into rows; -1 when no highlight bar was drawn
    std::string counter;    // "3 / 12"
    std::vector<std::string> details;
    std::string panelTitle;
    std::vector<std::string> panel;  // side panel lines
    std::vector<std::string> chart;  // texts of the panel's chart under its lines, in draw order
};

// Texts are without colour codes and trailing spaces.
[[nodiscard]] MenuView ReadMenuView();
// Several lines: title, subtitle, rows ("> " marks the highlighted one), counter, details, panel,
// the panel chart's texts;
// "(no menu on screen)" when none was drawn.
void PrintMenuView(const MenuView& view, std::ostream& out);

}  // namespace sim
