#pragma once
// Gearbox controllers for the other vehicles in the world: while NPC support is on, every vehicle
// the player is not driving gets one when it is first seen with its engine running.
#include "gearbox/GearScript.h"

#include <memory>
#include <vector>

class CGearScriptNPC final : public CGearScript {
public:
    explicit CGearScriptNPC(int vehicleHandle);
    // The player's Tick without vehicle detection: the vehicle never changes.
    void Tick() override;
};

// One instance per vehicle handle, in order of creation.
extern std::vector<std::shared_ptr<CGearScript>> npcScripts;

// Keeps npcScripts in step with the world: creates, ticks and removes instances. Once per frame,
// after the player's controller has run.
void UpdateNPC();
// Empties npcScripts (NPC support switched off); nothing is written back into the vehicles.
void ClearNPC();
