#pragma once
// What the gearbox menus share: the vehicle test, the vehicle's name and how much of a text they show.
#include "gearbox/GearScript.h"
#include "ui/Names.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The option shown instead of the menu when the player has no vehicle, with its details.
inline constexpr const char* kNoVehicleText = "No vehicle";
inline const std::vector<std::string> kNoVehicleDetails = {"Get in a vehicle to change its gearing."};

// Whether the controller's vehicle exists in the game.
[[nodiscard]] bool HasVehicle(const CGearScript& script);
// Display name of the model of the controller's vehicle.
[[nodiscard]] std::string VehicleDisplayName(CVehicleNames& names, const CGearScript& script);
// Bytes of a configuration's text the menus take at most: far more than a screen of the menu and
// its panels can hold, and little enough to rebuild every frame.
inline constexpr std::size_t kMaxShownTextBytes = 64 * 1024;
// The start of `text` the menus show (whole characters, at most kMaxShownTextBytes): a description
// from a damaged or hostile file can be megabytes long.
[[nodiscard]] std::string_view ShownText(std::string_view text);
