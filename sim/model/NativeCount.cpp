// `print natives`: how many native calls the plug-in has made so far, all hashes together, so a
// scenario can measure the calls of a stretch of frames (the difference of two prints).
// `print natives each` lists the count of every hash called so far, one per line, by hash.
// `print natives calls` lists every call of the last frame in order, with its arguments as pushed
// (raw 64-bit slots in hexadecimal: a float sits in the low half, a text is a pointer).
#include "Registry.h"
#include "SimHost.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <ostream>

namespace sim {
namespace {

const Registration printNatives("print natives",
    "print natives [each|calls] — the number of native calls so far (each: first every hash with its count; "
    "calls: the last frame's calls with their arguments)",
    [](Host& host, const CommandArgs& args, std::ostream& out) {
    const bool each = args.size() == 1 && args[0] == "each";
    const bool calls = args.size() == 1 && args[0] == "calls";
    if (!args.empty() && !each && !calls)
        throw ScenarioError("usage: print natives [each|calls]");
    if (calls) {
        for (const auto& call : host.LastFrameCalls()) {
            char text[32];
            std::snprintf(text, sizeof text, "call 0x%016" PRIx64, call.hash);
            out << text;
            for (const std::uint64_t arg : call.args) {
                std::snprintf(text, sizeof text, " 0x%" PRIx64, arg);
                out << text;
            }
            out << "\n";
        }
        return;
    }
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
