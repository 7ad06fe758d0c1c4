// The host scripting library's functions in the Linux simulation: the plug-in calls them exactly
// as it calls the imports of the real library in the DLL.
#include "SimHost.h"

#include "host/ScriptHook.h"

extern "C" {

void scriptRegister(ModuleHandle module, ScriptEntry entry) { sim::Host::Get().RegisterScript(module, entry); }
void scriptUnregister(ModuleHandle module) { sim::Host::Get().UnregisterScript(module); }
void scriptWait(std::uint32_t ms) { sim::Host::Get().ScriptWait(ms); }
void nativeInit(std::uint64_t hash) { sim::Host::Get().NativeInit(hash); }
void nativePush64(std::uint64_t value) { sim::Host::Get().NativePush(value); }
std::uint64_t* nativeCall() { return sim::Host::Get().NativeCall(); }
std::uint64_t* getGlobalPtr(int globalId) { return sim::Host::Get().GlobalPtr(globalId); }

int worldGetAllVehicles(int* handles, int capacity) {
    return sim::Host::Get().WorldGetAllVehicles(handles, capacity);
}

void drawTexture(int id, int index, int level, int time, float sizeX, float sizeY, float centerX, float centerY,
                 float posX, float posY, float rotation, float screenHeightScaleFactor, float r, float g, float b,
                 float a) {
    sim::Host::Get().DrawTexture({id, index, level, time, sizeX, sizeY, centerX, centerY, posX, posY, rotation,
                                  screenHeightScaleFactor, r, g, b, a});
}

int getGameVersion() { return sim::Host::Get().Config().gameVersion; }

}
