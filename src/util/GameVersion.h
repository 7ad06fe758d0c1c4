#pragma once
#include <cstdint>

// Gear ratio slots of the vehicle structure, reverse included: 8, or 11 from game version 46 on.
extern std::uint8_t gearSlotCount;
