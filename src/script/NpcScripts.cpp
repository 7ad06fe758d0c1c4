#include "script/NpcScripts.h"

#include "host/GameNatives.h"
#include "host/Native.h"
#include "host/ScriptHook.h"
#include "script/Script.h"

#include <algorithm>
#include <array>
#include <unordered_set>

std::vector<std::shared_ptr<CGearScript>> npcScripts;

namespace {

constexpr int kMaxVehicles = 1024;

// Handles that have an instance, beside npcScripts: the "already has one" test of every listed
// vehicle is then a hash lookup rather than a search of the list, so a frame costs time linear in
// the traffic.
std::unordered_set<int>& NpcHandles() {
    static std::unordered_set<int> handles;
    return handles;
}

bool IsDead(int vehicle) { return Native::Bool(GameNatives::kIsEntityDead, vehicle, 0); }

}  // namespace

CGearScriptNPC::CGearScriptNPC(int vehicleHandle) { vehicle = vehicleHandle; }

void CGearScriptNPC::Tick() {
    if (!Native::Bool(GameNatives::kDoesEntityExist, vehicle))
        return;
    KeepConfigApplied();
}

void UpdateNPC() {
    static std::array<int, kMaxVehicles> buffer;
    const int listed = std::clamp(worldGetAllVehicles(buffer.data(), kMaxVehicles), 0, kMaxVehicles);
    const int playerVehicle = playerScript ? playerScript->vehicle : 0;
    auto& handles = NpcHandles();
    if (handles.size() != npcScripts.size()) {
        // The list was changed from outside (emptied from the menu): index it anew.
        handles.clear();
        for (const auto& instance : npcScripts)
            handles.insert(instance->vehicle);
    }

    for (int i = 0; i < listed; ++i) {
        const int handle = buffer[static_cast<std::size_t>(i)];
        if (IsDead(handle) || handle == playerVehicle)
            continue;
        if (!Native::Bool(GameNatives::kIsVehicleEngineRunning, handle))
            continue;
        if (handles.contains(handle))
            continue;
        auto instance = std::make_shared<CGearScriptNPC>(handle);
        npcScripts.push_back(instance);
        handles.insert(handle);
        instance->Autoload(false, false);
    }

    // Tick the survivors and compact the list in place, keeping their order.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < npcScripts.size(); ++i) {
        const auto instance = npcScripts[i];
        const int vehicle = instance->vehicle;
        if (Native::Bool(GameNatives::kDoesEntityExist, vehicle) && !IsDead(vehicle) && vehicle != playerVehicle) {
            instance->Tick();
            npcScripts[kept++] = instance;
        } else {
            handles.erase(vehicle);
        }
    }
    npcScripts.resize(kept);
}

void ClearNPC() {
    npcScripts.clear();
    NpcHandles().clear();
}
