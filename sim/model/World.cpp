/*
 * Keeps the simulated vehicle models and vehicles, each vehicle's structure held in byte buffers
 * laid out by LayoutFor for the configured game version. Spawn checks a setup, fills the
 * structure, handling data and wheels, then stores the raw addresses of those buffers inside the
 * structure so the plug-in can follow pointers as it would in the game. Handles are given out in
 * fixed steps so ByHandle finds a vehicle by list index. EntityAddress answers the plug-in's
 * address lookup, Delete moves every buffer to new memory so that old addresses point to freed
 * memory, and Clear restarts models, vehicles and both counters.
 */
#include "World.h"

#include "GameHash.h"
#include "HostText.h"
#include "ModelNames.h"
#include "Registry.h"
#include "SimHost.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace sim {

// memcpy reads the field whatever its alignment in the buffer; the offset must leave sizeof(T)
// bytes inside `memory`.
template <typename T>
T Vehicle::Get(int offset) const {
    T value{};
    std::memcpy(&value, memory.data() + offset, sizeof value);
    return value;
}

template <typename T>
void Vehicle::Set(int offset, T value) {
    std::memcpy(memory.data() + offset, &value, sizeof value);
}

// The templates are defined only in this file, so only these three field types (u8, u16, float)
// can be used from elsewhere.
template std::uint8_t Vehicle::Get<std::uint8_t>(int) const;
template std::uint16_t Vehicle::Get<std::uint16_t>(int) const;
template float Vehicle::Get<float>(int) const;
template void Vehicle::Set<std::uint8_t>(int, std::uint8_t);
template void Vehicle::Set<std::uint16_t>(int, std::uint16_t);
template void Vehicle::Set<float>(int, float);

// Returns every slot of the layout, so the slots past the vehicle's own ratios come back as the
// zeros Spawn left there.
std::vector<float> Vehicle::Ratios() const {
    std::vector<float> ratios;
    for (int slot = 0; slot < layout.ratioSlots; ++slot)
        ratios.push_back(Get<float>(layout.ratios + slot * 4));
    return ratios;
}

float Vehicle::WheelAngularVelocity(std::size_t wheel) const {
    float value = 0;
    // wheels.at throws std::out_of_range for an index past the wheel count.
    std::memcpy(&value, wheels.at(wheel)->memory.data() + layout.wheelAngularVelocity, sizeof value);
    return value;
}

void Vehicle::SetWheelAngularVelocity(std::size_t wheel, float value) {
    std::memcpy(wheels.at(wheel)->memory.data() + layout.wheelAngularVelocity, &value, sizeof value);
}

float Vehicle::WheelRadius(std::size_t wheel) const {
    float value = 0;
    std::memcpy(&value, wheels.at(wheel)->memory.data() + kWheelRadius, sizeof value);
    return value;
}

World& World::Get() {
    return Host::Get().Model<World>();
}

VehicleModel& World::DeclareModel(const std::string& name, std::optional<std::string> label,
                                  std::optional<std::optional<std::string>> localizedName) {
    // Only a newly added model gets its name, hash and upper-cased label; for example "sultan"
    // gets the label "SULTAN" and the localized name "SULTAN".
    auto [it, added] = models_.try_emplace(name);
    VehicleModel& model = it->second;
    if (added) {
        model.name = name;
        model.hash = GameHash(name);
        for (const char c : name)
            model.label += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        model.localizedName = model.label;
    }
    if (label) {
        model.label = *label;
        // A new label also becomes the localized name, unless a localized name is given in the
        // same call or the current one is nullopt (a label without text stays without text).
        if (!localizedName && model.localizedName)
            model.localizedName = model.label;
    }
    if (localizedName)
        model.localizedName = *localizedName;
    // Published on every call, so a changed label or localized name reaches the model names at
    // once.
    SetModelNames(model.hash, model.label, model.localizedName);
    return model;
}

const VehicleModel* World::FindModel(std::uint32_t hash) const {
    // A linear search that returns the first model with the hash.
    for (const auto& [name, model] : models_) {
        if (model.hash == hash)
            return &model;
    }
    return nullptr;
}

namespace {

// The game's usual ratios for a gear count: reverse, then a falling curve from 3.33 to 0.9.
std::vector<float> UsualRatios(int gears) {
    std::vector<float> ratios = {-3.33f};
    for (int gear = 1; gear <= gears; ++gear) {
        // t runs from 0 for first gear to 1 for top gear; with 6 gears, gear 3 has t = 0.4 and
        // gets 3.33 × 0.27^0.4 ≈ 1.97. A single gear gets 1.0.
        const double t = gears == 1 ? 1.0 : static_cast<double>(gear - 1) / (gears - 1);
        ratios.push_back(gears == 1 ? 1.0f : static_cast<float>(3.33 * std::pow(0.9 / 3.33, t)));
    }
    return ratios;
}

// Points the vehicle structure at its handling data and its wheel pointer array.
void LinkStructures(Vehicle& v) {
    // Stores the buffer's address as 8 bytes. It has to be stored again whenever a buffer moves,
    // which Delete does.
    const auto handlingAddress = reinterpret_cast<std::uint64_t>(v.handling.data());
    std::memcpy(v.memory.data() + v.layout.handling, &handlingAddress, sizeof handlingAddress);
    // A vehicle without wheels points at null rather than at an empty array.
    const auto wheelArray = reinterpret_cast<std::uint64_t>(v.wheels.empty() ? nullptr : v.wheelPointers.data());
    std::memcpy(v.memory.data() + v.layout.wheelsPtr, &wheelArray, sizeof wheelArray);
}

}  // namespace

Vehicle& World::Spawn(Host& host, const std::string& id, const std::string& modelName, const VehicleSetup& setup) {
    if (ById(id))
        throw std::invalid_argument("vehicle '" + id + "' exists already");
    const VehicleLayout layout = LayoutFor(host.Config().gameVersion);
    // One slot is kept for reverse, so with 11 slots the gears run from 1 to 10.
    if (setup.gears < 1 || setup.gears >= layout.ratioSlots)
        throw std::invalid_argument("gears must be 1 to " + std::to_string(layout.ratioSlots - 1));
    if (setup.wheels < 0 || setup.wheels > 255)
        throw std::invalid_argument("wheels must be 0 to 255");
    // Ratios that are given are checked only against the slot count, not against `gears`.
    const std::vector<float> ratios = setup.ratios.empty() ? UsualRatios(setup.gears) : setup.ratios;
    if (static_cast<int>(ratios.size()) > layout.ratioSlots)
        throw std::invalid_argument("more ratios than the vehicle has slots");
    if (CharacterCount(setup.plate) > 8)  // the game's plates hold 8 characters at most
        throw std::invalid_argument("a plate holds 8 characters at most: '" + setup.plate + "'");

    const VehicleModel& model = DeclareModel(modelName);
    auto vehicle = std::make_unique<Vehicle>();
    Vehicle& v = *vehicle;
    // Handles run 0x1001, 0x1101, 0x1201 and so on, which ByHandle relies on.
    v.handle = nextHandle_;
    nextHandle_ += kHandleStep;
    v.id = id;
    v.model = model.name;
    v.modelHash = model.hash;
    // The number is padded to three digits: 7 gives "SIM 007", 42 gives "SIM 042" and 123 gives
    // "SIM 123". The counter advances only when a plate is generated.
    v.plate = setup.plate.empty() ? "SIM " + std::string(nextPlate_ < 10 ? "00" : nextPlate_ < 100 ? "0" : "") +
                                       std::to_string(nextPlate_)
                                 : setup.plate;
    if (setup.plate.empty())
        ++nextPlate_;
    v.engineOn = setup.engineOn;
    v.gameCvt = setup.gameCvt;
    v.ambient = setup.ambient;
    v.layout = layout;
    v.memory.assign(layout.size, 0);

    v.Set<std::uint16_t>(layout.nextGear, 1);
    v.Set<std::uint16_t>(layout.currentGear, 1);
    v.Set<std::uint8_t>(layout.topGear, static_cast<std::uint8_t>(setup.gears));
    for (std::size_t slot = 0; slot < ratios.size(); ++slot)
        v.Set<float>(layout.ratios + static_cast<int>(slot) * 4, ratios[slot]);
    v.Set<float>(layout.driveForce, 0.30f);
    // The handling gives the initial drive velocity; the drive velocity is that times 1.2.
    v.Set<float>(layout.initialMaxVel, setup.maxVel / 1.2f);
    v.Set<float>(layout.maxVel, setup.maxVel);
    v.Set<float>(layout.rpm, 0.2f);
    v.Set<float>(layout.throttle, 0.0f);

    v.handling.assign(kHandlingSize, 0);
    const std::uint32_t flags = setup.gameCvt ? kHandlingCvtFlag : 0u;
    std::memcpy(v.handling.data() + kHandlingFlags, &flags, sizeof flags);

    for (int i = 0; i < setup.wheels; ++i) {
        auto wheel = std::make_unique<Wheel>();
        wheel->memory.assign(kWheelSize, 0);
        std::memcpy(wheel->memory.data() + kWheelRadius, &setup.radius, sizeof setup.radius);
        // Each pointer is the wheel's buffer, which stays in place because each wheel is held by
        // its own unique_ptr.
        v.wheelPointers.push_back(wheel->memory.data());
        v.wheels.push_back(std::move(wheel));
    }
    // Linked only after every wheel is added, because each push_back may move the array of wheel
    // pointers.
    LinkStructures(v);
    v.Set<std::uint8_t>(layout.wheelCount, static_cast<std::uint8_t>(setup.wheels));

    // Vehicles are appended and never removed except by Clear, so the list index keeps matching
    // the handle order.
    vehicles_.push_back(std::move(vehicle));
    return v;
}

Vehicle* World::ById(const std::string& id) {
    for (auto& vehicle : vehicles_) {
        if (vehicle->id == id)
            return vehicle.get();
    }
    return nullptr;
}

Vehicle& World::Named(const std::string& id) {
    Vehicle* vehicle = ById(id);
    if (!vehicle)
        throw ScenarioError("no vehicle '" + id + "'");
    return *vehicle;
}

Vehicle* World::ByHandle(int handle) {
    // Handles are given out in spawn order from kFirstHandle in steps of kHandleStep: the list index follows from the
    // handle, so the natives the plug-in calls per vehicle and frame cost no search.
    const long offset = static_cast<long>(handle) - kFirstHandle;
    // For example, handle 0x1201 gives offset 0x200 and index 2; a handle that is not on the step
    // grid, or is past the end of the list, gives null.
    const long index = offset / kHandleStep;
    if (offset < 0 || offset % kHandleStep != 0 || index >= static_cast<long>(vehicles_.size()))
        return nullptr;
    Vehicle* vehicle = vehicles_[static_cast<std::size_t>(index)].get();
    // Guards against a handle whose index lands on a vehicle with a different handle.
    return vehicle->handle == handle ? vehicle : nullptr;
}

std::uint8_t* World::EntityAddress(int handle) {
    Vehicle* vehicle = ByHandle(handle);
    // Null for an unknown handle, a deleted vehicle, or one set to `address ID null`.
    return vehicle && vehicle->exists && !vehicle->addressNull ? vehicle->Address() : nullptr;
}

void World::Delete(Vehicle& v) {
    // Deleting a vehicle twice does nothing.
    if (!v.exists)
        return;
    v.exists = false;
    // Each copy is a new allocation; assigning it frees the old one.
    v.memory = std::vector<std::uint8_t>(v.memory);
    v.handling = std::vector<std::uint8_t>(v.handling);
    // The wheel pointers are rebuilt from the moved wheel buffers, and LinkStructures then writes
    // the new addresses into the moved structure.
    std::vector<std::uint8_t*> wheelPointers;
    for (auto& wheel : v.wheels) {
        wheel->memory = std::vector<std::uint8_t>(wheel->memory);
        wheelPointers.push_back(wheel->memory.data());
    }
    v.wheelPointers = std::move(wheelPointers);
    LinkStructures(v);
}

void World::Clear() {
    models_.clear();
    vehicles_.clear();
    // Handles and plate numbers restart, so vehicles spawned after Clear reuse the earlier
    // handles.
    nextHandle_ = kFirstHandle;
    nextPlate_ = 1;
}

namespace {

const Registration worldPart([](Host& host) {
    // Lists only vehicles that still exist, in spawn order, and stops storing at `capacity`. The
    // returned count is the number stored, never more than `capacity`.
    host.allVehicles = [](int* handles, int capacity) {
        int count = 0;
        for (const auto& vehicle : World::Get().Vehicles()) {
            if (count < capacity && vehicle->exists)
                handles[count++] = vehicle->handle;
        }
        return count;
    };
});

}  // namespace

}  // namespace sim
