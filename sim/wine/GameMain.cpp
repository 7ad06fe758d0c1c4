// The stand-in game executable for Wine: the simulator's program with the plug-in attached the way
// the host library attaches it in the game. ROOT/game/ScriptHookV.dll (the stand-in library) is
// loaded and bound to the simulated host, then the plug-in module ROOT/game/<module> is loaded
// with LoadLibraryW, so the Windows loader runs its process attach and binds its imports; process
// detach is its FreeLibrary.
#include "SimMain.h"
#include "StandInTable.h"
#include "Utf8Path.h"

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <iostream>
#include <string>
#include <vector>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace {

namespace fs = std::filesystem;

// --- the simulated host, as the stand-in library's table --------------------------------------

sim::Host& TheHost() { return sim::Host::Get(); }

void HostScriptRegister(void* module, void (*entry)()) { TheHost().RegisterScript(module, entry); }
void HostScriptUnregister(void* module) { TheHost().UnregisterScript(module); }
void HostScriptWait(std::uint32_t ms) { TheHost().ScriptWait(ms); }
void HostNativeInit(std::uint64_t hash) { TheHost().NativeInit(hash); }
void HostNativePush64(std::uint64_t value) { TheHost().NativePush(value); }
std::uint64_t* HostNativeCall() { return TheHost().NativeCall(); }
std::uint64_t* HostGetGlobalPtr(int globalId) { return TheHost().GlobalPtr(globalId); }
int HostWorldGetAllVehicles(int* handles, int capacity) { return TheHost().WorldGetAllVehicles(handles, capacity); }

void HostDrawTexture(int id, int index, int level, int time, float sizeX, float sizeY, float centerX, float centerY,
                     float posX, float posY, float rotation, float screenHeightScaleFactor, float r, float g, float b,
                     float a) {
    TheHost().DrawTexture({id, index, level, time, sizeX, sizeY, centerX, centerY, posX, posY, rotation,
                           screenHeightScaleFactor, r, g, b, a});
}

int HostGetGameVersion() { return TheHost().Config().gameVersion; }

// The entity-address function is whatever the world model publishes as the library's export.
std::uint8_t* HostGetScriptHandleBaseAddress(int handle) {
    const auto& exports = TheHost().exports;
    const auto it = exports.find(std::string("ScriptHookV.dll!") + sim::wine::kScriptHandleBaseAddressExport);
    if (it == exports.end() || it->second == nullptr)
        return nullptr;
    using Function = std::uint8_t* (*)(int);
    return reinterpret_cast<Function>(it->second)(handle);
}

constexpr sim::wine::HostTable kHostTable{
    sizeof(sim::wine::HostTable), HostScriptRegister,  HostScriptUnregister,    HostScriptWait,
    HostNativeInit,               HostNativePush64,    HostNativeCall,          HostGetGlobalPtr,
    HostWorldGetAllVehicles,      HostDrawTexture,     HostGetGameVersion,      HostGetScriptHandleBaseAddress,
};

// --- loading -----------------------------------------------------------------------------------

std::string LastErrorText() {
    const DWORD code = GetLastError();
    char* buffer = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        0, reinterpret_cast<char*>(&buffer), 0, nullptr);
    std::string text = length != 0 && buffer != nullptr ? std::string(buffer, length) : std::string();
    LocalFree(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return "error " + std::to_string(code) + (text.empty() ? "" : ": " + text);
}

// Every function the module imports from `libraryName` must be bound to that library's export of
// the same name. Windows refuses to load a module with an import it cannot bind; Wine instead binds
// it to a stub that fails only when called, so the check is made here for every import.
bool ImportsBoundTo(HMODULE module, HMODULE library, const char* libraryName) {
    auto* base = reinterpret_cast<const std::uint8_t*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (directory.VirtualAddress == 0)
        return true;
    bool bound = true;
    for (auto* import = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
         import->Name != 0; ++import) {
        if (_stricmp(reinterpret_cast<const char*>(base + import->Name), libraryName) != 0)
            continue;
        const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA64*>(base + import->OriginalFirstThunk);
        const auto* slots = reinterpret_cast<const IMAGE_THUNK_DATA64*>(base + import->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL64(names->u1.Ordinal)) {
                std::cerr << "kestrova-sim: the plug-in imports an ordinal of " << libraryName << "\n";
                bound = false;
                continue;
            }
            const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            const char* name = reinterpret_cast<const char*>(byName->Name);
            const auto expected = reinterpret_cast<std::uintptr_t>(GetProcAddress(library, name));
            if (expected == 0 || slots->u1.Function != expected) {
                std::cerr << "kestrova-sim: " << libraryName << " has no export " << name
                          << " that the plug-in imports\n";
                bound = false;
            }
        }
    }
    return bound;
}

HMODULE pluginModule = nullptr;
// The stand-in host library's count of the threads the process started; null before it is loaded.
sim::wine::ThreadsStartedFunction threadsStarted = nullptr;

bool AttachPlugin(sim::Host& host) {
    const fs::path module = host.ModulePath();
    const fs::path libraryPath = module.parent_path() / "ScriptHookV.dll";
    const HMODULE library = LoadLibraryW(libraryPath.c_str());
    if (library == nullptr) {
        std::cerr << "kestrova-sim: cannot load " << sim::Utf8FromPath(libraryPath) << ": " << LastErrorText() << "\n";
        return false;
    }
    const auto bind = reinterpret_cast<sim::wine::BindFunction>(
        reinterpret_cast<void*>(GetProcAddress(library, sim::wine::kBindExport)));
    threadsStarted = reinterpret_cast<sim::wine::ThreadsStartedFunction>(
        reinterpret_cast<void*>(GetProcAddress(library, sim::wine::kThreadsStartedExport)));
    if (bind == nullptr || threadsStarted == nullptr || !bind(&kHostTable)) {
        std::cerr << "kestrova-sim: " << sim::Utf8FromPath(libraryPath) << " is not the stand-in host library\n";
        return false;
    }
    pluginModule = LoadLibraryW(module.c_str());
    if (pluginModule == nullptr) {
        std::cerr << "kestrova-sim: cannot load " << sim::Utf8FromPath(module) << ": " << LastErrorText() << "\n";
        return false;
    }
    return ImportsBoundTo(pluginModule, library, "ScriptHookV.dll");
}

void DetachPlugin(sim::Host&) {
    if (pluginModule != nullptr && !FreeLibrary(pluginModule))
        std::cerr << "kestrova-sim: FreeLibrary of the plug-in failed: " << LastErrorText() << "\n";
    pluginModule = nullptr;
}

// The game's executable image is some 60 to 100 MiB, the stand-in's code a few: this space (zero
// pages, never touched unless read) makes the image as large as a game's, so the plug-in's searches
// over it run at the game's scale (and one that cut a large image into parts for threads of its
// own would do so here, where `print threads` counts them).
std::uint8_t imageSpace[48u << 20];

}  // namespace

// Counted by the stand-in host library, which Windows tells of every thread the process starts
// once it is loaded (the plug-in is loaded after it); the script's fibers are no threads here.
std::uint64_t sim::ThreadsStarted() { return threadsStarted == nullptr ? 0 : threadsStarted(); }

// The command line is taken wide, as Windows hands it, and passed on as UTF-8: roots and scenarios
// may be named beyond the active code page.
int wmain(int argc, wchar_t** argv) {
    // Read once, so that the linker keeps the space in the image.
    if (*static_cast<volatile std::uint8_t*>(imageSpace) != 0)
        return 1;
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) {
        const int size = static_cast<int>(std::wcslen(argv[i]));
        const int length = WideCharToMultiByte(CP_UTF8, 0, argv[i], size, nullptr, 0, nullptr, nullptr);
        std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
        if (length > 0)
            WideCharToMultiByte(CP_UTF8, 0, argv[i], size, text.data(), length, nullptr, nullptr);
        arguments.push_back(std::move(text));
    }
    std::vector<char*> pointers;
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    const sim::PluginBinding binding{AttachPlugin, DetachPlugin};
    return sim::SimMain(argc, pointers.data(), binding);
}
