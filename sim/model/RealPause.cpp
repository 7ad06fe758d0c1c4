// `pause DURATION`: the simulator itself sleeps for that much real time, running no frame. Under
// Wine the plug-in reads the real clock of Windows (its menu's key repeat delays), so a scenario
// there gives it real time between two inputs.
#include "Registry.h"
#include "SimHost.h"

#include <chrono>
#include <ostream>
#include <thread>

namespace sim {
namespace {

constexpr double kMaxPauseMs = 60'000.0;

const Registration pauseCommand("pause",
    "pause DURATION — the simulator sleeps for real time and runs no frame (at most 60s)",
    [](Host&, const CommandArgs& args, std::ostream&) {
    if (args.size() != 1)
        throw ScenarioError("usage: pause DURATION");
    const double ms = ParseDuration(args[0]);
    // Real time: a long sleep would only look like a simulator that hangs.
    if (ms < 0.0 || ms > kMaxPauseMs)
        throw ScenarioError("pause: the duration must be from 0 to 60s: '" + args[0] + "'");
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
});

}  // namespace
}  // namespace sim
