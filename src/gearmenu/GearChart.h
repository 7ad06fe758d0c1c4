#pragma once
// The gear chart of the status panel: road speed across, engine speed up, one line per forward
// gear from where the engine idles to where it reaches its maximum, the drop at each shift, the
// ratio range of the simulated CVT, the old gearing faintly behind and the vehicle's own place.
#include "gearbox/GearScript.h"
#include "menu/Menu.h"

#include <cstdint>

// The chart of the configuration GetGearboxStatusLines describes with the same arguments: with
// `record` null the player's working configuration over the record it was loaded from (when they
// differ) and a marker at the vehicle's road speed and gear; with a `record` that record alone.
// `highlightedGear` is drawn over the others and named. Speeds are labelled in `unit`. A
// configuration without a forward gear that reaches a speed gives an empty chart (nothing drawn).
[[nodiscard]] Varnel::PanelChart MakeGearChart(const CGearScript& script, const CGearConfig* record,
                                               std::uint8_t highlightedGear, int unit);
