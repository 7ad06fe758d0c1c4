// The player's hand in the simulated machine's files while the game runs: `file remove PATH`
// deletes a file or a folder with everything in it, `file folder PATH` makes a folder (and its
// parents). PATH is relative to the root and may not leave it.
#include "Registry.h"
#include "SimHost.h"
#include "Utf8Path.h"

#include <filesystem>
#include <system_error>

namespace sim {
namespace {

namespace fs = std::filesystem;

fs::path UnderRoot(const Host& host, const std::string& word) {
    const fs::path relative = PathFromUtf8(word).lexically_normal();
    if (word.empty() || relative.is_absolute() || relative.empty() || *relative.begin() == "..")
        throw ScenarioError("expected a path inside the root, not '" + word + "'");
    return host.Config().root / relative;
}

const Registration removeCommand("file remove", [](Host& host, const CommandArgs& args, std::ostream&) {
    if (args.size() != 1)
        throw ScenarioError("usage: file remove PATH");
    std::error_code ec;
    fs::remove_all(UnderRoot(host, args[0]), ec);
    if (ec)
        throw ScenarioError("cannot remove '" + args[0] + "': " + ec.message());
});

const Registration folderCommand("file folder", [](Host& host, const CommandArgs& args, std::ostream&) {
    if (args.size() != 1)
        throw ScenarioError("usage: file folder PATH");
    std::error_code ec;
    fs::create_directories(UnderRoot(host, args[0]), ec);
    if (ec)
        throw ScenarioError("cannot make the folder '" + args[0] + "': " + ec.message());
});

}  // namespace
}  // namespace sim
