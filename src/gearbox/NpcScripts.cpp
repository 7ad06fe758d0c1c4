#include "gearbox/NpcScripts.h"

#include "host/GameNatives.h"
#include "host/Native.h"
#include "host/ScriptHook.h"

#include <algorithm>

namespace {

bool IsDead(int vehicle) { return Native::Bool(GameNatives::kIsEntityDead, vehicle, 0); }

}  // namespace

CGearScriptNPC::CGearScriptNPC(std::vector<CGearConfig>& library, const CVehicleMemory& memory, int vehicleHandle)
    : CGearScript(library, memory) {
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
        // A vehicle already served is passed before asking the game anything about it: in a
        // settled frame that is every vehicle, and the survivors' loop below asks what it needs.
        if (handles_.contains(handle) || handle == playerVehicle)
            continue;
        if (IsDead(handle) || !Native::Bool(GameNatives::kIsVehicleEngineRunning, handle))
            continue;
        auto instance = std::make_shared<CGearScriptNPC>(library_, memory_, handle);
        instances_.push_back(instance);
        handles_.insert(handle);
        instance->Autoload(false, false);
    }

    // Tick the survivors and compact the list in place, keeping their order.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < instances_.size(); ++i) {
        CGearScript& instance = *instances_[i];
        const int vehicle = instance.vehicle;
        if (Native::Bool(GameNatives::kDoesEntityExist, vehicle) && !IsDead(vehicle) && vehicle != playerVehicle) {
            instance.Tick();
            if (kept != i)
                instances_[kept] = std::move(instances_[i]);
            ++kept;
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
