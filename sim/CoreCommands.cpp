// The scenario commands of time and lifecycle, and the general output commands: frames, fps, wait,
// restart, echo, print frame, print log, print state, dump.
#include "Registry.h"
#include "State.h"
#include "Utf8Path.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

namespace sim {

namespace {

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

const Registration frames("frames", [](Host& host, const CommandArgs& args, std::ostream&) {
    ExpectArgs(args, 1, "frames N");
    const int count = ParseInt(args[0]);
    if (count < 0)
        throw ScenarioError("frames: N must not be negative");
    for (int i = 0; i < count; ++i)
        host.RunFrame();
});

const Registration fps("fps", [](Host& host, const CommandArgs& args, std::ostream&) {
    ExpectArgs(args, 1, "fps F");
    const double value = ParseNumber(args[0]);
    if (!(value > 0.0) || value > 100000.0)
        throw ScenarioError("fps: F must lie above 0 and up to 100000");
    host.SetFps(value);
});

const Registration wait("wait", [](Host& host, const CommandArgs& args, std::ostream&) {
    ExpectArgs(args, 1, "wait DURATION (250ms, 2s)");
    const double duration = ParseDuration(args[0]);
    if (duration < 0.0)
        throw ScenarioError("wait: the duration must not be negative");
    // Frame times of 1/F s do not add up exactly; a microsecond of slack keeps `wait 1s` at
    // exactly F frames.
    const double until = host.TimeMs() + duration - 1e-3;
    while (host.TimeMs() < until)
        host.RunFrame();
});

const Registration restart("restart", [](Host& host, const CommandArgs& args, std::ostream&) {
    ExpectArgs(args, 0, "restart");
    host.RestartScript();
});

const Registration printLog("print log", [](Host& host, const CommandArgs& args, std::ostream& out) {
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

const Registration echo("echo", [](Host&, const CommandArgs& args, std::ostream& out) {
    for (std::size_t i = 0; i < args.size(); ++i)
        out << (i ? " " : "") << args[i];
    out << "\n";
});

const Registration printFrame("print frame", [](Host& host, const CommandArgs& args, std::ostream& out) {
    ExpectArgs(args, 0, "print frame");
    char text[96];
    std::snprintf(text, sizeof text, "frame %llu, %.1f ms, %g fps\n",
                  static_cast<unsigned long long>(host.Frame()), host.ElapsedMs(), host.Fps());
    out << text;
});

const Registration printState("print state", [](Host& host, const CommandArgs& args, std::ostream& out) {
    ExpectArgs(args, 0, "print state");
    out << StateText(host);
});

const Registration dump("dump", [](Host& host, const CommandArgs& args, std::ostream&) {
    ExpectArgs(args, 1, "dump FILE");
    WriteState(host, PathFromUtf8(args[0]));
});

}  // namespace

}  // namespace sim
