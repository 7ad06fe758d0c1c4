#pragma once
// What the gearbox menus share: the vehicle test and the vehicle's name.
#include "gearbox/GearScript.h"

#include <string>
#include <vector>

// The option shown instead of the menu when the player has no vehicle, with its details.
inline constexpr const char* kNoVehicleText = "No vehicle";
inline const std::vector<std::string> kNoVehicleDetails = {"Get in a vehicle to change its gearing."};

// Whether the controller's vehicle exists in the game.
[[nodiscard]] bool HasVehicle(const CGearScript& script);
// Display name of the model of the controller's vehicle.
[[nodiscard]] std::string VehicleDisplayName(const CGearScript& script);
