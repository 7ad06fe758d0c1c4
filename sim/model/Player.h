#pragma once
// The player's character and where it sits.
namespace sim {

struct PlayerState {
    int ped = 0x0E01;    // the player character's handle
    int vehicle = 0;     // the vehicle the player sits in; 0 = on foot
    int seat = 0;        // -1 driver, 0 passenger (the game's seat numbers)
};

[[nodiscard]] PlayerState& Player();

}  // namespace sim
