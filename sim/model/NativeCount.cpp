// `print natives`: how many native calls the plug-in has made so far, all hashes together, so a
// scenario can measure the calls of a stretch of frames (the difference of two prints).
#include "Registry.h"
#include "SimHost.h"

#include <cstdint>
#include <ostream>

namespace sim {
namespace {

const Registration printNatives("print natives", [](Host& host, const CommandArgs& args, std::ostream& out) {
    if (!args.empty())
        throw ScenarioError("usage: print natives");
    std::uint64_t total = 0;
    for (const auto& [hash, count] : host.NativeCalls())
        total += count;
    out << "natives " << total << "\n";
});

}  // namespace
}  // namespace sim
