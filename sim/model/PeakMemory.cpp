// `print memory`: the simulator process's peak resident size so far (VmHWM of
// /proc/self/status), so a scenario can show what the plug-in's data costs in memory. Prints
// "peak resident unknown" where the process has no such file (under Wine).
#include "Registry.h"

#include <fstream>
#include <ostream>
#include <string>

namespace sim {
namespace {

const Registration printPeakMemory("print memory", "print memory — the simulator's peak resident memory so far",
    [](Host&, const CommandArgs& args, std::ostream& out) {
    if (!args.empty())
        throw ScenarioError("usage: print memory");
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:")) {
            out << "peak resident " << std::stol(line.substr(6)) << " KiB\n";
            return;
        }
    }
    out << "peak resident unknown\n";
});

}  // namespace
}  // namespace sim
