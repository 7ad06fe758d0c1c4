#pragma once
// The host scripting library's functions, as plain C++ declarations.
// In the DLL they are imports of ScriptHookV.dll (bound by name through the project's own .def
// file); in the Linux simulation the simulated host defines them. Natives are called only on the
// script fiber.
#include <cstdint>

using ModuleHandle = void*;
using ScriptEntry = void (*)();

extern "C" {
// Registers the script entry; the host calls it on its script fiber (again after a restart).
void scriptRegister(ModuleHandle module, ScriptEntry entry);
void scriptUnregister(ModuleHandle module);
// Suspends the script fiber; 0 resumes on the next frame.
void scriptWait(std::uint32_t ms);
void nativeInit(std::uint64_t hash);
void nativePush64(std::uint64_t value);
// Pointer to the result; the first 64-bit slot holds it.
std::uint64_t* nativeCall();
// Pointer to a 64-bit script global, or null.
std::uint64_t* getGlobalPtr(int globalId);
// Fills `handles` with at most `capacity` vehicle handles and returns the count.
int worldGetAllVehicles(int* handles, int capacity);
void drawTexture(int id, int index, int level, int time, float sizeX, float sizeY, float centerX,
                 float centerY, float posX, float posY, float rotation, float screenHeightScaleFactor,
                 float r, float g, float b, float a);
// The running game build: up to 1000 one edition, from 1001 the other; larger is later.
int getGameVersion();
}
