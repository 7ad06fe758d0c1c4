// `print natives`: how many native calls the plug-in has made so far, all hashes together, so a
// scenario can measure the calls of a stretch of frames (the difference of two prints).
// `print natives each` lists the count of every hash called so far, one per line, by hash.
#include "Registry.h"
#include "SimHost.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <ostream>

namespace sim {
namespace {

const Registration printNatives("print natives",
    "print natives [each] — the number of native calls so far (each: first every hash with its count)",
    [](Host& host, const CommandArgs& args, std::ostream& out) {
    const bool each = args.size() == 1 && args[0] == "each";
    if (!args.empty() && !each)
        throw ScenarioError("usage: print natives [each]");
    std::uint64_t total = 0;
    if (each)
        for (const auto& [hash, count] : host.NativeCalls()) {
            char line[64];
            std::snprintf(line, sizeof line, "native 0x%016" PRIx64 " %" PRIu64 "\n", hash, count);
            out << line;
        }
    for (const auto& [hash, count] : host.NativeCalls())
        total += count;
    out << "natives " << total << "\n";
});

}  // namespace
}  // namespace sim
