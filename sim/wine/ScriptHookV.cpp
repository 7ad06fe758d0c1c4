// The stand-in ScriptHookV.dll for Wine. Its exports carry the host library's MSVC-decorated names
// (mapped in ScriptHookV.def) and forward every call to the simulated host in the stand-in game
// executable, through the table that executable binds at start. Before binding every call is
// harmless: nothing registered, zero results. It also counts the threads the process starts: as
// every DLL, it is told of each new thread of the process.
#include "StandInTable.h"

#include <array>
#include <atomic>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace {

const sim::wine::HostTable* table = nullptr;
std::array<std::uint64_t, 4> emptyResult{};
std::atomic<std::uint64_t> threadsStarted{0};

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_THREAD_ATTACH)
        ++threadsStarted;
    return TRUE;
}

std::uint64_t StandInThreadsStarted() { return threadsStarted.load(); }

bool StandInBind(const sim::wine::HostTable* hostTable) {
    if (hostTable == nullptr || hostTable->size != sizeof(sim::wine::HostTable))
        return false;
    table = hostTable;
    return true;
}

void StandInScriptRegister(void* module, void (*entry)()) {
    if (table)
        table->scriptRegister(module, entry);
}

void StandInScriptUnregister(void* module) {
    if (table)
        table->scriptUnregister(module);
}

void StandInScriptWait(std::uint32_t ms) {
    if (table)
        table->scriptWait(ms);
}

void StandInNativeInit(std::uint64_t hash) {
    if (table)
        table->nativeInit(hash);
}

void StandInNativePush64(std::uint64_t value) {
    if (table)
        table->nativePush64(value);
}

std::uint64_t* StandInNativeCall() {
    if (table)
        return table->nativeCall();
    emptyResult.fill(0);
    return emptyResult.data();
}

std::uint64_t* StandInGetGlobalPtr(int globalId) { return table ? table->getGlobalPtr(globalId) : nullptr; }

int StandInWorldGetAllVehicles(int* handles, int capacity) {
    return table ? table->worldGetAllVehicles(handles, capacity) : 0;
}

void StandInDrawTexture(int id, int index, int level, int time, float sizeX, float sizeY, float centerX,
                        float centerY, float posX, float posY, float rotation, float screenHeightScaleFactor, float r,
                        float g, float b, float a) {
    if (table)
        table->drawTexture(id, index, level, time, sizeX, sizeY, centerX, centerY, posX, posY, rotation,
                           screenHeightScaleFactor, r, g, b, a);
}

int StandInGetGameVersion() { return table ? table->getGameVersion() : -1; }

std::uint8_t* StandInGetScriptHandleBaseAddress(int handle) {
    return table ? table->getScriptHandleBaseAddress(handle) : nullptr;
}

}  // extern "C"
