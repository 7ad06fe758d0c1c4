#pragma once
// The gearbox controller: binds one vehicle to one working configuration, picks the library record
// that loads automatically for it, writes it into the vehicle's memory, keeps it there and runs
// the simulated CVT. One instance follows the player; CGearScriptNPC instances serve other cars.
#include "gearbox/GearConfig.h"
#include "memory/VehicleMemory.h"

#include <cstdint>
#include <string>
#include <vector>

class CGearScript {
public:
    // `library` is the configuration library's record list and `vehicleMemory` the game's vehicle
    // memory; both outlive the controller.
    CGearScript(std::vector<CGearConfig>& library, const CVehicleMemory& vehicleMemory);
    virtual ~CGearScript() = default;
    CGearScript(const CGearScript&) = delete;
    CGearScript& operator=(const CGearScript&) = delete;

    // The player's per-frame step: follows the vehicle in the driver's seat, re-applies the
    // configuration when the game changed it back, runs the CVT.
    virtual void Tick();

    // Chooses the library record for `vehicle` (plate, then model, then base), copies it into
    // `config` (unless keepUnsaved and the working configuration has unsaved edits) and applies it.
    void Autoload(bool checkDriver, bool keepUnsaved);
    // Writes `config` into the vehicle (top gear, velocities, ratio slots).
    void ApplyConfig();
    // The vehicle's current gearbox as a record ("noconfig" / "Default").
    [[nodiscard]] CGearConfig DefaultConfig() const;
    // Whether the vehicle's memory no longer holds `config` (the top gear's own ratio is not compared).
    [[nodiscard]] bool NeedsReapply() const;
    // One step of the CVT simulation; writes ratio slot 1.
    void UpdateCVT();

    std::vector<CGearConfig>& configs;   // the configuration library
    const CVehicleMemory& memory;        // the reads and writes of the vehicle's fields
    const CGearConfig* loadedConfig = nullptr;  // the library record `config` came from, or null
    CGearConfig config;                  // the working configuration
    int vehicle = 0;                     // controlled vehicle handle; 0 = none
    std::int64_t checkIntervalMs = 1000;  // minimum time between two re-applications
    std::int64_t lastCheckMs;            // steady-clock ms of the last re-application
    float cvtRatio = 1.0f;               // rate-limited CVT ratio
    float cvtRpm = 0.2f;                 // smoothed CVT engine speed, normalised

protected:
    // Re-application when due, then the CVT step: the part of Tick shared with NPC instances.
    void KeepConfigApplied();

private:
    // `config` = the vehicle's own gearbox, noting whether its memory could be read for it.
    void TakeVehicleGearbox();
    // One INFO line when the player takes a car that gets a library record: its file and whether
    // the plate or the model matched (traffic, served by CGearScriptNPC, is not logged).
    void LogAppliedConfig() const;

    // `config` was built from the vehicle while its memory could not be read: it holds zeros, not
    // the car's gearbox, and is read again once the memory can be.
    bool configUnread_ = false;
    // The last ApplyConfig found no address for the vehicle, so nothing was written: it is made again
    // as soon as the vehicle has one.
    bool applyPending_ = false;
};

// Whether `ped` sits in `vehicle` (in the driver's seat, when checkDriverSeat).
[[nodiscard]] bool IsPlayerDriving(int vehicle, int ped, bool checkDriverSeat);
// Plate texts compared without surrounding white space and without case.
[[nodiscard]] bool PlateEquals(std::string a, std::string b);
