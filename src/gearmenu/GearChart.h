#pragma once
// The gear chart of the status panel: road speed across, engine speed up, the staircase a car
// climbs through its forward gears when it shifts up at full engine speed (each gear in a colour of
// its own, the engine falling at each shift), the ratio range of the simulated CVT, the loaded
// gearing as a pale band behind a change, and the vehicle's own place.
#include "gearbox/GearScript.h"
#include "menu/Menu.h"

#include <cstdint>

// The chart of the configuration GetGearboxStatusLines describes with the same arguments: with
// `record` null the player's working configuration over the record it was loaded from (when they
// differ) and a marker at the vehicle's road speed and gear; with a `record` that record alone.
// `highlightedGear` is drawn whole, from idle, over the others and named. Speeds are labelled in `unit`. A
// configuration without a forward gear that reaches a speed gives an empty chart (nothing drawn).
[[nodiscard]] Varnel::PanelChart MakeGearChart(const CGearScript& script, const CGearConfig* record,
                                               std::uint8_t highlightedGear, int unit);
