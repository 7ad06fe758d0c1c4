#pragma once
// The hand-over between the stand-in game executable and the stand-in ScriptHookV.dll under Wine.
// The executable runs the simulated host; at start it gives the library this table, and each of
// the library's exports forwards to its entry, so the plug-in reaches the simulated host through
// a real DLL import, bound by the Windows loader.
#include <cstdint>

namespace sim::wine {

struct HostTable {
    // sizeof(HostTable) as the executable knows it; the library refuses any other size.
    std::uint32_t size;
    void (*scriptRegister)(void* module, void (*entry)());
    void (*scriptUnregister)(void* module);
    void (*scriptWait)(std::uint32_t ms);
    void (*nativeInit)(std::uint64_t hash);
    void (*nativePush64)(std::uint64_t value);
    std::uint64_t* (*nativeCall)();
    std::uint64_t* (*getGlobalPtr)(int globalId);
    int (*worldGetAllVehicles)(int* handles, int capacity);
    void (*drawTexture)(int id, int index, int level, int time, float sizeX, float sizeY, float centerX,
                        float centerY, float posX, float posY, float rotation, float screenHeightScaleFactor,
                        float r, float g, float b, float a);
    int (*getGameVersion)();
    std::uint8_t* (*getScriptHandleBaseAddress)(int handle);
};

// The library's own export that takes the table; returns false for a table of another size.
using BindFunction = bool (*)(const HostTable* table);
inline constexpr const char* kBindExport = "StandInBind";

// The library's own export that tells how many threads the process has started since the library
// was loaded (the thread attach notifications Windows sends every loaded DLL).
using ThreadsStartedFunction = std::uint64_t (*)();
inline constexpr const char* kThreadsStartedExport = "StandInThreadsStarted";

// The name under which the library looks up the entity-address function (the plug-in finds it
// with GetProcAddress, not through its imports).
inline constexpr const char* kScriptHandleBaseAddressExport = "?getScriptHandleBaseAddress@@YAPEAEH@Z";

}  // namespace sim::wine
