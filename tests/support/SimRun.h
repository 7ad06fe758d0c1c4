#pragma once
// Runs kestrova-sim as a child process over a fresh temporary root, for tests that need a fresh
// process (start-up, data folder, whole scenarios).
#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace simtest {

namespace fs = std::filesystem;

// A fresh folder under /tmp, removed with everything in it at the end of the test. Everyone may
// enter and read it, so a run as an unprivileged user can reach the simulator's files.
class TempRoot {
public:
    TempRoot();
    ~TempRoot();
    TempRoot(const TempRoot&) = delete;
    TempRoot& operator=(const TempRoot&) = delete;

    [[nodiscard]] const fs::path& Path() const { return path_; }
    [[nodiscard]] fs::path Game() const { return path_ / "game"; }
    [[nodiscard]] fs::path ModuleDataFolder() const { return Game() / "Kestrova"; }
    [[nodiscard]] fs::path LocalAppData() const { return path_ / "localappdata"; }
    [[nodiscard]] fs::path LocalDataFolder() const { return LocalAppData() / "Orvessa" / "Kestrova"; }
    // Writes a file below the root, making its folders.
    void Write(const fs::path& relative, const std::string& text) const;

private:
    fs::path path_;
};

struct RunOptions {
    std::vector<std::string> args;  // kestrova-sim's arguments (the scenario file is added last)
    std::string scenario;           // the scenario text
    bool viaStdin = false;          // pass the scenario on standard input instead of as a file
    fs::path cwd;                   // working directory of the child; empty: the test's
    std::vector<std::string> runAs;  // a command that runs the simulator as another user
};

struct RunResult {
    int status = -1;  // exit status; -1 when the child did not exit normally
    std::string out;
    std::string err;
};

// Runs the simulator with `options`; the scenario file and the output captures lie in `work`.
RunResult RunSim(const fs::path& work, const RunOptions& options);

// Runs the simulator over `root` (--root added first, then `args`); works in ROOT/run, which is
// also the child's working directory.
RunResult RunInRoot(const TempRoot& root, const std::string& scenario, std::vector<std::string> args = {});

// The words that run a child as an unprivileged user (setpriv or runuser to nobody); empty when
// the tests already run unprivileged; nullopt when root has no way to drop its rights here.
[[nodiscard]] const std::optional<std::vector<std::string>>& UnprivilegedPrefix();

[[nodiscard]] std::string ReadFile(const fs::path& file);
[[nodiscard]] std::vector<std::string> Lines(const std::string& text);
[[nodiscard]] nlohmann::json ReadJson(const fs::path& file);

}  // namespace simtest
