#include "gearbox/NpcScripts.h"

#include "host/GameNatives.h"
#include "host/Native.h"
#include "host/ScriptHook.h"

#include <algorithm>

namespace {

bool IsDead(int vehicle) { return Native::Bool(GameNatives::kIsEntityDead, vehicle, 0); }

}  // namespace

CGearScriptNPC::CGearScriptNPC(std::vector<CGearConfig>& library, int vehicleHandle) : CGearScript(library) {
    vehicle = vehicleHandle;
}

void CGearScriptNPC::Tick() {
    if (!Native::Bool(GameNatives::kDoesEntityExist, vehicle))
        return;
    KeepConfigApplied();
}

void CNpcScripts::Update(int playerVehicle) {
    const int capacity = static_cast<int>(buffer_.size());
    const int listed = std::clamp(worldGetAllVehicles(buffer_.data(), capacity), 0, capacity);

    for (int i = 0; i < listed; ++i) {
        const int handle = buffer_[static_cast<std::size_t>(i)];
        if (IsDead(handle) || handle == playerVehicle)
            continue;
        if (!Native::Bool(GameNatives::kIsVehicleEngineRunning, handle))
            continue;
        if (handles_.contains(handle))
            continue;
        auto instance = std::make_shared<CGearScriptNPC>(library_, handle);
        instances_.push_back(instance);
        handles_.insert(handle);
        instance->Autoload(false, false);
    }

    // Tick the survivors and compact the list in place, keeping their order.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < instances_.size(); ++i) {
        const auto instance = instances_[i];
        const int vehicle = instance->vehicle;
        if (Native::Bool(GameNatives::kDoesEntityExist, vehicle) && !IsDead(vehicle) && vehicle != playerVehicle) {
            instance->Tick();
            instances_[kept++] = instance;
        } else {
            handles_.erase(vehicle);
        }
    }
    instances_.resize(kept);
}

void CNpcScripts::Clear() {
    instances_.clear();
    handles_.clear();
}

void CNpcScripts::ReselectConfigs() {
    // A copy: an instance's Autoload must not see the list change under it.
    for (const auto& npc : std::vector(instances_))
        npc->Autoload(false, false);
}
