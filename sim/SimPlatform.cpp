// The platform services of the Linux simulation, answered from the simulated machine: its root
// folder, virtual clock, keyboard and stand-in executable image.
#include "SimHost.h"

#include "platform/Platform.h"

#include <cmath>
#include <sys/stat.h>
#include <cerrno>
#include <cstring>

namespace Platform {

ModuleRange MainModuleRange() {
    const auto& host = sim::Host::Get();
    return {host.imageBase, host.imageSize};
}

void* FindProcedure(const char* moduleName, const char* procedureName) {
    if (!moduleName || !procedureName)
        return nullptr;
    const auto& exports = sim::Host::Get().exports;
    const auto it = exports.find(std::string(moduleName) + "!" + procedureName);
    return it == exports.end() ? nullptr : it->second;
}

std::filesystem::path LocalAppDataFolder() {
    const auto& host = sim::Host::Get();
    return host.Config().root.empty() || !host.Config().localAppData ? std::filesystem::path() : host.LocalAppData();
}

std::string ModuleFileName(ModuleHandle module) {
    auto& host = sim::Host::Get();
    if (module == nullptr)
        return host.ExecutablePath().string();
    if (module == host.PluginModule())
        return host.ModulePath().string();
    return {};
}

std::optional<std::array<std::uint16_t, 4>> ExecutableFileVersion(const std::string& path) {
    const auto& host = sim::Host::Get();
    if (path != host.ExecutablePath().string())
        return std::nullopt;
    return host.Config().exeVersion;
}

bool IsKeyDown(int virtualKey) {
    const auto& keys = sim::Host::Get().keysDown;
    return virtualKey >= 0 && virtualKey < static_cast<int>(keys.size()) && keys[static_cast<std::size_t>(virtualKey)];
}

bool IsGameWindowInForeground() { return sim::Host::Get().focus; }

std::uint64_t TickCountMs() { return static_cast<std::uint64_t>(std::floor(sim::Host::Get().TimeMs())); }

std::uint64_t SteadyClockMs() { return static_cast<std::uint64_t>(std::floor(sim::Host::Get().TimeMs())); }

void SleepMs(std::uint32_t ms) { sim::Host::Get().AdvanceTime(ms); }

bool ClearReadOnly(const std::filesystem::path& path, std::string& error) {
    // The read-only attribute of the simulated file system is the owner's write permission.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || ::chmod(path.c_str(), info.st_mode | S_IWUSR) != 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace Platform
