#pragma once
// The gearbox status panel as the menus draw it: the status lines and, when chosen, the gear chart.
#include "gearbox/GearScript.h"
#include "menu/Menu.h"

#include <cstdint>
#include <string>

// How the panel shows a configuration: the speed unit (0 metric, else imperial) and the chart.
struct SPanelStyle {
    int unit = 0;
    bool chart = true;
};

// Draws the side panel under `title` for GetGearboxStatusLines(script, record, highlightedGear).
void GearboxPanel(Varnel::Menu& menu, const CGearScript& script, const CGearConfig* record,
                  std::uint8_t highlightedGear, SPanelStyle style, const std::string& title);
