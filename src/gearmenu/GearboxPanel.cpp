/*
 * Builds the status lines for the configuration and shows them in the menu's side panel, adding
 * the gear chart drawn from the same arguments when the style asks for it.
 */
#include "gearmenu/GearboxPanel.h"

#include "gearmenu/GearChart.h"
#include "gearmenu/StatusLines.h"

void GearboxPanel(Varnel::Menu& menu, const CGearScript& script, const CGearConfig* record,
                  std::uint8_t highlightedGear, SPanelStyle style, const std::string& title) {
    const auto lines = GetGearboxStatusLines(script, record, highlightedGear, style.unit);
    if (style.chart)
        menu.OptionPlusPanel(lines, title, MakeGearChart(script, record, highlightedGear, style.unit));
    else
        menu.OptionPlusPanel(lines, title);
}
