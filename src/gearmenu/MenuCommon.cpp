#include "gearmenu/MenuCommon.h"

#include "host/GameNatives.h"
#include "host/Native.h"
#include "ui/Names.h"

bool HasVehicle(const CGearScript& script) { return Native::Bool(GameNatives::kDoesEntityExist, script.vehicle); }

std::string VehicleDisplayName(const CGearScript& script) {
    return GetVehicleDisplayName(Native::UInt(GameNatives::kGetEntityModel, script.vehicle));
}
