#pragma once
// Gearbox controllers for the other vehicles in the world: while NPC support is on, every vehicle
// the player is not driving gets one when it is first seen with its engine running.
#include "gearbox/GearConfig.h"
#include "gearbox/GearScript.h"

#include <array>
#include <cstddef>
#include <memory>
#include <unordered_set>
#include <vector>

class CGearScriptNPC final : public CGearScript {
public:
    CGearScriptNPC(std::vector<CGearConfig>& library, const CVehicleMemory& memory, int vehicleHandle);
    // The player's Tick without vehicle detection: the vehicle never changes.
    void Tick() override;
};

// The NPC controllers: one instance per vehicle handle, in order of creation, and the index of
// their handles, changed only together.
class CNpcScripts {
public:
    // `library` is the configuration library's record list the instances load from; `memory` the
    // game's vehicle memory they read and write.
    CNpcScripts(std::vector<CGearConfig>& library, const CVehicleMemory& memory) : library_(library), memory_(memory) {}
    CNpcScripts(const CNpcScripts&) = delete;
    CNpcScripts& operator=(const CNpcScripts&) = delete;

    // Keeps the instances in step with the world: creates, ticks and removes them. Once per
    // frame, after the player's controller has run; `playerVehicle` is that controller's vehicle.
    void Update(int playerVehicle);
    // Removes every instance (NPC support switched off); nothing is written back into vehicles.
    void Clear();
    // After a library reload: each instance takes its automatic configuration anew.
    void ReselectConfigs();

    [[nodiscard]] const std::vector<std::shared_ptr<CGearScript>>& Instances() const { return instances_; }
    [[nodiscard]] std::size_t size() const { return instances_.size(); }
    [[nodiscard]] bool empty() const { return instances_.empty(); }
    [[nodiscard]] const std::shared_ptr<CGearScript>& operator[](std::size_t i) const { return instances_[i]; }
    [[nodiscard]] auto begin() const { return instances_.begin(); }
    [[nodiscard]] auto end() const { return instances_.end(); }

private:
    std::vector<CGearConfig>& library_;
    const CVehicleMemory& memory_;
    std::vector<std::shared_ptr<CGearScript>> instances_;
    // Handles that have an instance: the "already has one" test of every listed vehicle is a hash
    // lookup rather than a search of the list, so a frame costs time linear in the traffic.
    std::unordered_set<int> handles_;
    std::array<int, 1024> buffer_{};  // the vehicles the host lists, filled anew each frame
};
