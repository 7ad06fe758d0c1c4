// The player's hand in the simulated machine's files while the game runs: `file remove PATH`
// deletes a file or a folder with everything in it, `file folder PATH` makes a folder (and its
// parents), `file write PATH TEXT` saves a text into a file as an editor does, `file move FROM TO`
// moves a file over another, `file hold PATH` and `file release PATH` make another program hold a
// file open without sharing, and let it go. Every PATH is relative to the root and may not leave it.
#include "HeldFiles.h"
#include "Registry.h"
#include "SimHost.h"
#include "Utf8Path.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace sim {
namespace {

namespace fs = std::filesystem;

struct HeldFileState {
    std::set<fs::path> held;  // normalized paths under the root
    bool lastAnswerBusy = false;
};

HeldFileState& Held() { return Host::Get().Model<HeldFileState>(); }

fs::path UnderRoot(const Host& host, const std::string& word) {
    const fs::path relative = PathFromUtf8(word).lexically_normal();
    if (word.empty() || relative.is_absolute() || relative.empty() || *relative.begin() == "..")
        throw ScenarioError("expected a path inside the root, not '" + word + "'");
    return host.Config().root / relative;
}

const Registration removeCommand("file remove",
    "file remove PATH — the player deletes a file or a folder under the root",
    [](Host& host, const CommandArgs& args, std::ostream&) {
    if (args.size() != 1)
        throw ScenarioError("usage: file remove PATH");
    std::error_code ec;
    fs::remove_all(UnderRoot(host, args[0]), ec);
    if (ec)
        throw ScenarioError("cannot remove '" + args[0] + "': " + ec.message());
});

const Registration folderCommand("file folder",
    "file folder PATH — the player makes a folder (and its parents) under the root",
    [](Host& host, const CommandArgs& args, std::ostream&) {
    if (args.size() != 1)
        throw ScenarioError("usage: file folder PATH");
    std::error_code ec;
    fs::create_directories(UnderRoot(host, args[0]), ec);
    if (ec)
        throw ScenarioError("cannot make the folder '" + args[0] + "': " + ec.message());
});

const Registration holdCommand("file hold",
    "file hold PATH — another program holds the file open without sharing: the plug-in's writes to it find it busy",
    [](Host& host, const CommandArgs& args, std::ostream&) {
    if (args.size() != 1)
        throw ScenarioError("usage: file hold PATH");
    Held().held.insert(UnderRoot(host, args[0]).lexically_normal());
});

const Registration releaseCommand("file release", "file release PATH — the other program lets the file go",
    [](Host& host, const CommandArgs& args, std::ostream&) {
    if (args.size() != 1)
        throw ScenarioError("usage: file release PATH");
    Held().held.erase(UnderRoot(host, args[0]).lexically_normal());
});

// A file's last-write time exactly as the file system keeps it, and putting it back. Windows' own
// calls: the portable library reads and sets whole seconds there.
#ifdef _WIN32
using WriteTime = FILETIME;

// Opens `file` for its attributes only (`access`), lets `use` read or set its times, closes it.
template <typename Use>
bool WithTimes(const fs::path& file, DWORD access, Use use) {
    const HANDLE handle = CreateFileW(file.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const bool done = use(handle);
    CloseHandle(handle);
    return done;
}

bool ReadWriteTime(const fs::path& file, WriteTime& time) {
    return WithTimes(file, FILE_READ_ATTRIBUTES, [&](HANDLE h) { return GetFileTime(h, nullptr, nullptr, &time) != 0; });
}

bool PutWriteTime(const fs::path& file, const WriteTime& time) {
    return WithTimes(file, FILE_WRITE_ATTRIBUTES, [&](HANDLE h) { return SetFileTime(h, nullptr, nullptr, &time) != 0; });
}
#else
using WriteTime = fs::file_time_type;

bool ReadWriteTime(const fs::path& file, WriteTime& time) {
    std::error_code ec;
    time = fs::last_write_time(file, ec);
    return !ec;
}

bool PutWriteTime(const fs::path& file, const WriteTime& time) {
    std::error_code ec;
    fs::last_write_time(file, time, ec);
    return !ec;
}
#endif

const Registration writeCommand("file write",
    "file write PATH TEXT [time=kept] — the player saves TEXT into a file with an editor (time=kept: "
    "its last-write time stays, as when the file system's clock did not tick since its last write)",
    [](Host& host, const CommandArgs& args, std::ostream&) {
    const bool keepTime = args.size() == 3 && args[2] == "time=kept";
    if (args.size() != 2 && !keepTime)
        throw ScenarioError("usage: file write PATH TEXT [time=kept]");
    const fs::path file = UnderRoot(host, args[0]);
    WriteTime time{};
    if (keepTime && !ReadWriteTime(file, time))
        throw ScenarioError("time=kept: no file '" + args[0] + "' to keep the time of");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << args[1];
        if (!out.flush())
            throw ScenarioError("cannot write '" + args[0] + "'");
    }
    if (keepTime && !PutWriteTime(file, time))
        throw ScenarioError("cannot put back the last-write time of '" + args[0] + "'");
});

const Registration moveCommand("file move",
    "file move FROM TO — the player moves a file onto another name, replacing what is there; it keeps "
    "its times",
    [](Host& host, const CommandArgs& args, std::ostream&) {
    if (args.size() != 2)
        throw ScenarioError("usage: file move FROM TO");
    std::error_code ec;
    fs::rename(UnderRoot(host, args[0]), UnderRoot(host, args[1]), ec);
    if (ec)
        throw ScenarioError("cannot move '" + args[0] + "' to '" + args[1] + "': " + ec.message());
});

}  // namespace

bool FileHeld(const std::string& path) {
    const auto& held = Held().held;
    return !held.empty() && held.contains(PathFromUtf8(path).lexically_normal());
}

void NoteFileAnswer(bool busy) { Held().lastAnswerBusy = busy; }

bool LastFileAnswerBusy() { return Held().lastAnswerBusy; }

}  // namespace sim
