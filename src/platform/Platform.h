#pragma once
// Every operating-system service the plug-in uses, as plain functions implemented once per setting:
// win32/ for the DLL, the simulated host for Linux. Every read of time goes through here, so the
// simulator controls time and tests never sleep. No other file of the core includes <windows.h>.
#include "host/ScriptHook.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace Platform {

// Separator of file paths on this platform ('\\' on Windows).
inline constexpr char kPathSeparator =
#ifdef _WIN32
    '\\';
#else
    '/';
#endif

struct ModuleRange {
    std::uintptr_t base = 0;
    std::size_t size = 0;
};

// Base and size of the game's main executable module; {0, 0} when unknown.
[[nodiscard]] ModuleRange MainModuleRange();
// Whether a module of that file name is loaded in the process (GetModuleHandle).
[[nodiscard]] bool IsModuleLoaded(const char* moduleName);
// Address of an exported procedure of an already loaded module, or null.
[[nodiscard]] void* FindProcedure(const char* moduleName, const char* procedureName);
// The user's Local AppData known folder; empty when the query yields no path.
[[nodiscard]] std::filesystem::path LocalAppDataFolder();
// Narrow file name of a module (null: the process's main executable); empty on failure.
[[nodiscard]] std::string ModuleFileName(ModuleHandle module);
// The four parts of the game executable's file version; nullopt when it has none.
[[nodiscard]] std::optional<std::array<std::uint16_t, 4>> ExecutableFileVersion(const std::string& path);
// Whether a virtual key is held down now.
[[nodiscard]] bool IsKeyDown(int virtualKey);
// Whether the foreground window belongs to this process.
[[nodiscard]] bool IsGameWindowInForeground();
// Milliseconds since system start (GetTickCount64).
[[nodiscard]] std::uint64_t TickCountMs();
// Steady-clock milliseconds (monotonic).
[[nodiscard]] std::uint64_t SteadyClockMs();
// Suspends the calling thread (the script fiber's thread) for `ms` milliseconds.
void SleepMs(std::uint32_t ms);
// Clears the read-only attribute of a file or folder (of its target for a link).
// Returns false and sets `error` to the system's text on failure.
[[nodiscard]] bool ClearReadOnly(const std::filesystem::path& path, std::string& error);

}  // namespace Platform
