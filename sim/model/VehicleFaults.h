#pragma once
// Faults of the game's vehicles that strike while the plug-in's script runs: a vehicle deleted in
// the middle of a frame, an entity address that turns null.
#include <string>
#include <vector>

namespace sim {

struct Vehicle;

// Arms the deletion of `vehicle` from the options of `delete ID at=N native=HASH`: it is deleted
// just before the plug-in's Nth native call of a frame is answered. With HASH only the calls of that
// native count whose first argument is the vehicle (every call, for a native without arguments).
// N defaults to 1. Calls are counted anew each frame; the deletion stays armed until a frame
// reaches it. Throws ScenarioError for bad options.
void ArmDeletion(Vehicle& vehicle, const std::vector<std::string>& options);

}  // namespace sim
