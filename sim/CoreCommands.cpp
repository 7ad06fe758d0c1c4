// The scenario commands of time and lifecycle, and the general output commands: frames, fps, wait,
// restart, echo, print frame, print threads, print log, print state, dump, help.
#include "Registry.h"
#include "State.h"
#include "Utf8Path.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace sim {

namespace {

// The most frames one `frames` or `wait` runs: over four hours at 60 fps, and a few minutes of real
// time. A larger count is a mistake that would otherwise run silently for hours.
constexpr long long kMaxFramesPerCommand = 1'000'000;

void ExpectArgs(const CommandArgs& args, std::size_t count, const char* usage) {
    if (args.size() != count)
        throw ScenarioError(std::string("usage: ") + usage);
}

// The log as the simulated machine sees it: the plug-in keeps it in the local data folder when
// that holds one, else in the data folder beside the module. Named after the module's file name
// without its last extension.
std::filesystem::path LogFile(const Host& host) {
    const auto& config = host.Config();
    const std::string& module = config.moduleName;
    const auto dot = module.rfind('.');
    const std::string name = (dot == std::string::npos ? module : module.substr(0, dot)) + ".log";
    const std::filesystem::path appData = config.localAppData ? host.LocalAppData() : std::filesystem::path();
    const auto local = appData / "Orvessa" / "Kestrova" / name;
    std::error_code ec;
    if (std::filesystem::is_regular_file(local, ec))
        return local;
    return host.ModulePath().parent_path() / "Kestrova" / name;
}

const Registration frames("frames", "frames N — run N frames (0 to 1000000)",
    [](Host& host, const CommandArgs& args, std::ostream&) {
    ExpectArgs(args, 1, "frames N");
    const auto count = ParseIntInRange(args[0], 0, kMaxFramesPerCommand, "frames: N");
    for (long long i = 0; i < count; ++i)
        host.RunFrame();
});

const Registration fps("fps", "fps F — the frame rate of the following frames (default 60)",
    [](Host& host, const CommandArgs& args, std::ostream&) {
    ExpectArgs(args, 1, "fps F");
    const double value = ParseNumber(args[0]);
    if (!(value > 0.0) || value > 100000.0)
        throw ScenarioError("fps: F must lie above 0 and up to 100000");
    host.SetFps(value);
});

const Registration wait("wait",
    "wait DURATION — run frames until that much virtual time has passed (250ms, 2s; at most 1000000 frames)",
    [](Host& host, const CommandArgs& args, std::ostream&) {
    ExpectArgs(args, 1, "wait DURATION (250ms, 2s)");
    const double duration = ParseDuration(args[0]);
    if (duration < 0.0)
        throw ScenarioError("wait: the duration must not be negative");
    const double longest = static_cast<double>(kMaxFramesPerCommand) * 1000.0 / host.Fps();
    if (duration > longest) {
        char limit[96];
        std::snprintf(limit, sizeof limit, "wait: at most %lld frames, %gs at %g fps: '", kMaxFramesPerCommand,
                      std::floor(longest / 1000.0), host.Fps());
        throw ScenarioError(limit + args[0] + "'");
    }
    // Frame times of 1/F s do not add up exactly; a microsecond of slack keeps `wait 1s` at
    // exactly F frames.
    const double until = host.TimeMs() + duration - 1e-3;
    while (host.TimeMs() < until)
        host.RunFrame();
});

const Registration restart("restart", "restart — the host calls the script entry again (a script restart)",
    [](Host& host, const CommandArgs& args, std::ostream&) {
    ExpectArgs(args, 0, "restart");
    host.RestartScript();
});

const Registration printLog("print log", "print log — the plug-in's log file as it is now",
    [](Host& host, const CommandArgs& args, std::ostream& out) {
    ExpectArgs(args, 0, "print log");
    std::ifstream in(LogFile(host), std::ios::binary);
    if (!in) {
        std::cerr << "kestrova-sim: no log file at " << Utf8FromPath(LogFile(host)) << "\n";
        return;
    }
    std::ostringstream text;
    text << in.rdbuf();
    out << text.str();
});

const Registration echo("echo", "echo WORDS… — print the words",
    [](Host&, const CommandArgs& args, std::ostream& out) {
    for (std::size_t i = 0; i < args.size(); ++i)
        out << (i ? " " : "") << args[i];
    out << "\n";
});

const Registration printFrame("print frame", "print frame — the frame count, the virtual time and the frame rate",
    [](Host& host, const CommandArgs& args, std::ostream& out) {
    ExpectArgs(args, 0, "print frame");
    char text[96];
    std::snprintf(text, sizeof text, "frame %llu, %.1f ms, %g fps\n",
                  static_cast<unsigned long long>(host.Frame()), host.ElapsedMs(), host.Fps());
    out << text;
});

const Registration printThreads("print threads",
    "print threads — the threads the process started while the plug-in's script ran",
    [](Host& host, const CommandArgs& args, std::ostream& out) {
    ExpectArgs(args, 0, "print threads");
    out << "threads started by the script " << host.ScriptThreadsStarted() << "\n";
});

const Registration printState("print state", "print state — the JSON state, indented",
    [](Host& host, const CommandArgs& args, std::ostream& out) {
    ExpectArgs(args, 0, "print state");
    out << StateText(host);
});

// How `help` groups the commands: the everyday ones first, the faults the game or the player can
// cause apart; a command named in neither list is listed under the rest.
const std::vector<std::string> kEverydayCommands = {
    "vehicle", "enter", "leave", "menu", "up", "down", "left", "right", "select", "back", "keyboard", "wait",
    "frames", "drive", "speed", "print view", "print vehicle", "print log", "print notifications", "screenshot",
    "gearbox-plot", "help"};
const std::vector<std::string> kFaultCommands = {"absent", "address", "delete", "kill", "poke", "selector", "focus",
                                                 "file folder", "file move", "file remove", "file write", "restart",
                                                 "pause"};

const Registration help("help", "help [COMMAND] — the commands with one line each, or the forms of one command",
    [](Host&, const CommandArgs& args, std::ostream& out) {
    std::string asked;
    for (const auto& word : args)
        asked += (asked.empty() ? "" : " ") + word;
    std::vector<const Command*> shown;
    for (const auto& command : Commands()) {
        if (asked.empty() || command.name == asked || command.name.starts_with(asked + " "))
            shown.push_back(&command);
    }
    if (shown.empty())
        throw ScenarioError("help: no command '" + asked + "' (help alone lists them all)");
    std::sort(shown.begin(), shown.end(), [](const Command* a, const Command* b) { return a->name < b->name; });
    if (!asked.empty()) {
        for (const Command* command : shown)
            out << command->help << "\n";
        return;
    }
    const auto in = [](const std::vector<std::string>& list, const Command* command) {
        return std::find(list.begin(), list.end(), command->name) != list.end();
    };
    const auto group = [&](const char* title, const auto& belongs) {
        out << title << "\n";
        for (const Command* command : shown) {
            if (belongs(command))
                out << "  " << command->help << "\n";
        }
    };
    group("Everyday:", [&](const Command* c) { return in(kEverydayCommands, c); });
    group("More:", [&](const Command* c) { return !in(kEverydayCommands, c) && !in(kFaultCommands, c); });
    group("Faults and the game's own changes:", [&](const Command* c) { return in(kFaultCommands, c); });
    out << "quit or exit ends an interactive session (kestrova-sim --interactive)\n";
});

const Registration dump("dump", "dump FILE — write the JSON state to FILE now",
    [](Host& host, const CommandArgs& args, std::ostream&) {
    ExpectArgs(args, 1, "dump FILE");
    WriteState(host, PathFromUtf8(args[0]));
});

}  // namespace

}  // namespace sim
