// The platform services of the Linux simulation, answered from the simulated machine: its root
// folder, virtual clock, keyboard and stand-in executable image.
#include "SimHost.h"
#include "model/Checks.h"
#include "model/HeldFiles.h"

#include "platform/Platform.h"

#include <cmath>
#include <ctime>
#include <sys/stat.h>
#include <cerrno>
#include <dirent.h>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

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

// The simulated machine's file system takes UTF-8 paths as they are.
std::filesystem::path ToPath(std::string_view utf8) { return std::filesystem::path(utf8); }

std::string PathText(const std::filesystem::path& path) { return path.string(); }

std::FILE* OpenFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

std::size_t NameUnits(std::string_view utf8) { return utf8.size(); }

namespace {

// A plain file's size and last-write time; not known for anything else.
FileFacts PlainFileFacts(const struct stat& info) {
    if (!S_ISREG(info.st_mode))
        return {};
    return {static_cast<std::uint64_t>(info.st_size),
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * kFileTicksPerSecond + info.st_mtim.tv_nsec / 100, true};
}

}  // namespace

bool ListFolder(const std::string& folder, std::vector<FolderEntry>& entries, std::string& reason, EListFacts facts) {
    DIR* const listing = ::opendir(folder.c_str());
    if (listing == nullptr) {
        reason = std::strerror(errno);
        return false;
    }
    for (;;) {
        errno = 0;
        const dirent* const entry = ::readdir(listing);
        if (entry == nullptr)
            break;
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        // readdir gives no size or time: they are asked of the open folder by the name alone (no
        // whole path looked up), and only when wanted.
        FolderEntry listed{std::string(name), entry->d_type == DT_REG, {}};
        struct stat info {};
        if (facts == EListFacts::Take && (entry->d_type == DT_REG || entry->d_type == DT_UNKNOWN) &&
            ::fstatat(::dirfd(listing), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
            listed.facts = PlainFileFacts(info);
            listed.regularFile = listed.facts.known;
        }
        entries.push_back(std::move(listed));
    }
    const int error = errno;
    ::closedir(listing);
    if (error != 0) {
        reason = std::strerror(error);
        return false;
    }
    return true;
}

bool QueryFileFacts(const std::string& path, FileFacts& facts) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return false;
    facts = PlainFileFacts(info);
    return true;
}

FileFacts OpenFileFacts(std::FILE* file) {
    struct stat info {};
    return ::fstat(::fileno(file), &info) == 0 ? PlainFileFacts(info) : FileFacts{};
}

// The files are the real machine's, stamped by its wall clock (not the simulated one).
std::int64_t FileClockNow() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * kFileTicksPerSecond + now.tv_nsec / 100;
}

WriteAccess ProbeWrite(const std::string& path, std::string& reason) {
    sim::NoteFileAnswer(sim::FileHeld(path));
    if (sim::LastFileAnswerBusy()) {
        reason = "held by another program";
        return WriteAccess::Busy;
    }
    // Non-blocking, so that a FIFO never holds the game; a folder refuses to be written.
    const int file = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (file >= 0) {
        ::close(file);
        return WriteAccess::Writable;
    }
    if (errno == ENOENT)
        return WriteAccess::Missing;
    reason = std::strerror(errno);
    return WriteAccess::Refused;
}

ReadAccess ProbeRead(const std::string& path, std::string& reason) {
    // Non-blocking, so that a FIFO never holds the game.
    const int file = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file >= 0) {
        ::close(file);
        return ReadAccess::Readable;
    }
    if (errno == ENOENT || errno == ENOTDIR)
        return ReadAccess::Missing;
    reason = std::strerror(errno);
    return ReadAccess::Refused;
}

std::string FinalPath(const std::string& path, std::string& reason) {
    std::error_code ec;
    const std::filesystem::path resolved = std::filesystem::canonical(path, ec);
    if (ec) {
        reason = ec.message();
        return {};
    }
    return resolved.string();
}

std::string LinkTarget(const std::string& path, std::string& reason) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec)))
        return path;
    const std::filesystem::path target = std::filesystem::weakly_canonical(path, ec);
    if (ec) {
        reason = ec.message();
        return {};
    }
    return target.string();
}

bool MoveReplacing(const std::string& from, const std::string& to, bool& busy, std::string& reason) {
    busy = sim::FileHeld(to);
    sim::NoteFileAnswer(busy);
    if (busy) {
        reason = "held by another program";
        return false;
    }
    if (::rename(from.c_str(), to.c_str()) == 0)
        return true;
    reason = std::strerror(errno);
    return false;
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
    return host.ExecutableFileVersion();
}

bool IsKeyDown(int virtualKey) {
    const auto& keys = sim::Host::Get().keysDown;
    return virtualKey >= 0 && virtualKey < static_cast<int>(keys.size()) && keys[static_cast<std::size_t>(virtualKey)];
}

bool IsGameWindowInForeground() { return sim::Host::Get().focus; }

std::uint64_t TickCountMs() { return static_cast<std::uint64_t>(std::floor(sim::Host::Get().TimeMs())); }

std::uint64_t SteadyClockMs() { return static_cast<std::uint64_t>(std::floor(sim::Host::Get().TimeMs())); }

// The game's thread stands still: no frame runs and nothing loads until the sleep ends.
void SleepMs(std::uint32_t ms) {
    // A pause between two tries at a file another program holds is the one sleep a player accepts.
    if (sim::LastFileAnswerBusy())
        sim::ExcuseBusyFilePause(ms);
    sim::Host::Get().Block(ms);
}

bool ClearReadOnly(const std::filesystem::path& path, std::string& error) {
    // The read-only attribute of the simulated file system is the owner's write permission.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || ::chmod(path.c_str(), info.st_mode | S_IWUSR) != 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

// A module is loaded when the simulated machine has any export entry "module!..." for it; the
// entry "module!" alone marks a loaded module without the procedure asked for.
bool IsModuleLoaded(const char* moduleName) {
    if (!moduleName)
        return false;
    const std::string prefix = std::string(moduleName) + "!";
    const auto& exports = sim::Host::Get().exports;
    const auto it = exports.lower_bound(prefix);
    return it != exports.end() && it->first.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace Platform
