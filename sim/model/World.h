#pragma once
// The simulated game world: vehicle models and vehicles with their script handles. Each vehicle
// owns real memory laid out the way the stand-in executable's patterns describe it (see
// VehicleLayout.h), so the plug-in reads and writes it exactly as it would the game's.
#include "GameHash.h"
#include "VehicleLayout.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sim {

class Host;

struct VehicleModel {
    std::string name;
    std::uint32_t hash = 0;     // the game's model-name hash of `name`
    std::string label;          // display-name label
    std::optional<std::string> localizedName;  // nullopt: the label has no text ("NULL")
};

// One wheel structure of the game: radius at 0x110, angular velocity at the layout's offset.
struct Wheel {
    std::vector<std::uint8_t> memory;
};

struct Vehicle {
    int handle = 0;
    std::string id;            // the scenario's name for it
    std::string model;         // model name as declared
    std::uint32_t modelHash = 0;
    std::string plate;
    bool engineOn = true;
    bool exists = true;
    bool addressNull = false;  // the entity-address lookup answers null although the vehicle exists
    bool dead = false;
    bool gameCvt = false;      // the game's own CVT flag in the handling data
    // Traffic the game spawned (the game fills an empty seat of it when asked who sits there); an
    // owned vehicle keeps its seats as they are.
    bool ambient = true;
    std::map<int, int> occupants;  // seat -> character the game put there (the player is not listed)
    float roadSpeed = 0.0f;    // m/s, for the driving model
    float steering = 0.0f;     // -1 full left .. 1 full right, from the player's keys this frame

    VehicleLayout layout;
    std::vector<std::uint8_t> memory;           // the vehicle structure
    std::vector<std::uint8_t> handling;         // handling data (flags at 0x128)
    std::vector<std::unique_ptr<Wheel>> wheels;
    std::vector<std::uint8_t*> wheelPointers;   // the wheel array the structure points to

    [[nodiscard]] std::uint8_t* Address() { return memory.data(); }

    // Typed access to the structure's fields (by the simulator's own layout).
    template <typename T>
    [[nodiscard]] T Get(int offset) const;
    template <typename T>
    void Set(int offset, T value);

    [[nodiscard]] std::vector<float> Ratios() const;
    [[nodiscard]] float WheelAngularVelocity(std::size_t wheel) const;
    void SetWheelAngularVelocity(std::size_t wheel, float value);
    [[nodiscard]] float WheelRadius(std::size_t wheel) const;
};

struct VehicleSetup {
    std::string plate;         // empty: the next "SIM 00N"
    int gears = 6;
    std::vector<float> ratios;  // reverse first; empty: the game's usual curve for `gears`
    float maxVel = 50.0f;
    bool engineOn = true;
    int wheels = 4;
    float radius = 0.35f;
    bool gameCvt = false;
    bool ambient = true;
};

class World {
public:
    // The host's world (one model part's state: empty again after Host::Reset).
    static World& Get();

    // Declares or changes a model; returns it.
    VehicleModel& DeclareModel(const std::string& name, std::optional<std::string> label = std::nullopt,
                               std::optional<std::optional<std::string>> localizedName = std::nullopt);
    [[nodiscard]] const VehicleModel* FindModel(std::uint32_t hash) const;

    // Spawns a vehicle for the running game version's layout; throws std::invalid_argument for a
    // used id or impossible values.
    Vehicle& Spawn(Host& host, const std::string& id, const std::string& model, const VehicleSetup& setup);
    [[nodiscard]] Vehicle* ById(const std::string& id);
    // The vehicle a scenario line names; a ScenarioError when there is none.
    [[nodiscard]] Vehicle& Named(const std::string& id);
    [[nodiscard]] Vehicle* ByHandle(int handle);
    // Vehicles in spawn order.
    [[nodiscard]] const std::vector<std::unique_ptr<Vehicle>>& Vehicles() const { return vehicles_; }
    // The address of an existing entity's structure, or null (the game's entity-address function).
    [[nodiscard]] std::uint8_t* EntityAddress(int handle);
    // The game deletes the vehicle: its handle no longer exists and its structures are freed. The
    // simulator keeps its record of them in new memory, so the addresses the plug-in may still hold
    // point to freed memory (a use after the deletion is a sanitizer report on Linux).
    void Delete(Vehicle& vehicle);

    // Forgets every vehicle and model (tests).
    void Clear();

private:
    std::map<std::string, VehicleModel> models_;
    std::vector<std::unique_ptr<Vehicle>> vehicles_;
    static constexpr int kFirstHandle = 0x1001;
    static constexpr int kHandleStep = 0x100;
    int nextHandle_ = kFirstHandle;
    int nextPlate_ = 1;
};


}  // namespace sim
