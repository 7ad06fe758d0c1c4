/*
 * Asks the game natives whether the controller's vehicle exists and which model it is for its
 * display name. It also cuts configuration texts to at most kMaxShownTextBytes.
 */
#include "gearmenu/MenuCommon.h"

#include "host/GameNatives.h"
#include "host/Native.h"
#include "ui/Names.h"
#include "platform/Utf8.h"

bool HasVehicle(const CGearScript& script) { return Native::Bool(GameNatives::kDoesEntityExist, script.vehicle); }

std::string VehicleDisplayName(CVehicleNames& names, const CGearScript& script) {
    return names.GetVehicleDisplayName(Native::UInt(GameNatives::kGetEntityModel, script.vehicle));
}

std::string_view ShownText(std::string_view text) { return text.substr(0, Utf8PrefixSize(text, kMaxShownTextBytes)); }
