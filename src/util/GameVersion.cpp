#include "util/GameVersion.h"

std::uint8_t gearSlotCount = 8;
