// The player's hand in the simulated machine's files while the game runs: `file remove PATH`
// deletes a file or a folder with everything in it, `file folder PATH` makes a folder (and its
// parents), `file hold PATH` and `file release PATH` make another program hold a file open without
// sharing, and let it go. PATH is relative to the root and may not leave it.
#include "HeldFiles.h"
#include "Registry.h"
#include "SimHost.h"
#include "Utf8Path.h"

#include <filesystem>
#include <set>
#include <system_error>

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

}  // namespace

bool FileHeld(const std::string& path) {
    const auto& held = Held().held;
    return !held.empty() && held.contains(PathFromUtf8(path).lexically_normal());
}

void NoteFileAnswer(bool busy) { Held().lastAnswerBusy = busy; }

bool LastFileAnswerBusy() { return Held().lastAnswerBusy; }

}  // namespace sim
