#pragma once
// The player's character and where it sits.
namespace sim {

struct Vehicle;

struct PlayerState {
    int ped = 0x0E01;    // the player character's handle
    int vehicle = 0;     // the vehicle the player sits in; 0 = on foot
    int seat = 0;        // -1 driver, 0 passenger (the game's seat numbers)
};

[[nodiscard]] PlayerState& Player();

// The game deletes the vehicle (World::Delete); a player sitting in it is left on foot.
void DeleteVehicle(Vehicle& vehicle);

}  // namespace sim
