#pragma once
// Every operating-system service the plug-in uses, as plain functions implemented once per setting:
// win32/ for the DLL, the simulated host for Linux. Every read of time goes through here, so the
// simulator controls time and tests never sleep. No other file of the core includes <windows.h>.
#include "host/ScriptHook.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
// Paths are UTF-8 text everywhere in the plug-in (the log, the menu and the game's own text are
// UTF-8); the file system is reached only through the paths these two make. On Windows the path
// is UTF-16, converted here and nowhere else: a narrow path would be read in the active code page.
[[nodiscard]] std::filesystem::path ToPath(std::string_view utf8);
// The UTF-8 text of a path. A Windows name that is not valid UTF-16 (a lone surrogate) gets U+FFFD
// in its place; such a text does not lead back to the file (see ToPath).
[[nodiscard]] std::string PathText(const std::filesystem::path& path);
// fopen by a UTF-8 path (_wfopen on Windows); null on failure, with errno set.
[[nodiscard]] std::FILE* OpenFile(const std::string& path, const char* mode);

// Times of files and of the clock they are stamped by, in ticks of 100 ns (Windows' file time). The
// epoch is the platform's own: compare them with each other only.
inline constexpr std::int64_t kFileTicksPerSecond = 10'000'000;

// What the file system says of a plain file without opening it: its size and last-write time.
// `known` is false for anything else (a folder, a link: a link's own facts do not change when the
// file it leads to does), and when the system did not say.
struct FileFacts {
    std::uint64_t size = 0;
    std::int64_t lastWrite = 0;
    bool known = false;
    bool operator==(const FileFacts&) const = default;
};

// An entry of a folder: its UTF-8 name, whether the listing itself says it is a regular file
// (false for a folder, a link, a device, or a listing that does not say), and for a regular file
// its size and last-write time when the listing has them (see ListFolder).
struct FolderEntry {
    std::string name;
    bool regularFile = false;
    FileFacts facts;
};
// Whether a listing is to give the facts of its regular files where the system does not list them
// with the names (Linux): each is then asked of the folder by its name alone.
enum class EListFacts { Skip, Take };
// Appends the entries of `folder` (not "." and "..") to `entries`, in the order the system lists
// them, without descending. An entry whose name has no UTF-8 text that leads back to it (a Windows
// name with a lone surrogate) is left out. False with `reason` set when the folder cannot be
// listed to its end; what was read stays in `entries`. Windows lists the facts with the names: one
// call of the system for many entries, whatever `facts` says; elsewhere they are known only when
// taken.
[[nodiscard]] bool ListFolder(const std::string& folder, std::vector<FolderEntry>& entries, std::string& reason,
                              EListFacts facts = EListFacts::Skip);
// The facts of the file at `path`; false when nothing is there (or it cannot be asked about). A
// folder or a link is there with facts not known.
[[nodiscard]] bool QueryFileFacts(const std::string& path, FileFacts& facts);
// The facts of a file opened with OpenFile (asked of the open file: no path is looked up).
[[nodiscard]] FileFacts OpenFileFacts(std::FILE* file);
// Now, by the clock the file system stamps last-write times with (the system's wall clock).
[[nodiscard]] std::int64_t FileClockNow();

// Limits of the file system: a file name has at most kMaxNameUnits units, a whole path at most
// kMaxPathUnits, counted by NameUnits (UTF-16 code units on Windows, bytes elsewhere).
inline constexpr std::size_t kMaxNameUnits = 255;
inline constexpr std::size_t kMaxPathUnits =
#ifdef _WIN32
    259;
#else
    4095;
#endif
[[nodiscard]] std::size_t NameUnits(std::string_view utf8);

// What an existing file says to being opened for writing.
enum class WriteAccess {
    Missing,   // there is no such file
    Writable,  // it can be written
    Busy,      // another program holds it open without sharing (worth another try soon)
    Refused,   // read-only, a folder, no permission: `reason` says which
};
// Opens `path` for writing, without changing it, and closes it again; `reason` gets the system's
// text for anything but Missing and Writable.
[[nodiscard]] WriteAccess ProbeWrite(const std::string& path, std::string& reason);
// What an existing file says to being opened for reading.
enum class ReadAccess {
    Missing,   // there is no such file
    Readable,  // it can be read
    Busy,      // another program holds it open without sharing it for reading
    Refused,   // no permission, a folder: `reason` says which
};
// Opens `path` for reading, and closes it again; `reason` gets the system's text for anything but
// Missing and Readable. Tells a file that cannot be opened for a moment from one that is not there.
[[nodiscard]] ReadAccess ProbeRead(const std::string& path, std::string& reason);
// The full path of the folder or file `path` is, with every link on the way followed, as the
// system names it; empty with `reason` set when it cannot be found. Two paths that lead to one
// folder give the same text.
[[nodiscard]] std::string FinalPath(const std::string& path, std::string& reason);
// The file a link finally points to; for any other file (or none) a path of that same file, maybe
// spelled otherwise. Empty with `reason` set when a link leads nowhere.
[[nodiscard]] std::string LinkTarget(const std::string& path, std::string& reason);
// Moves the file `from` over `to`, replacing it. `busy` tells whether another program holding
// `to` open refused the move; `reason` gets the system's text on failure.
[[nodiscard]] bool MoveReplacing(const std::string& from, const std::string& to, bool& busy, std::string& reason);

// UTF-8 file name of a module (null: the process's main executable); empty on failure.
[[nodiscard]] std::string ModuleFileName(ModuleHandle module);
// The four parts of the game executable's file version (its UTF-8 path); nullopt when it has none.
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
