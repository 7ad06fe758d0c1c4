#pragma once
// The host library's functions as the plug-in reaches them in the benchmarks: wrapped at link time
// (CMakeLists.txt), so a benchmark can record a frame's native calls and answer them from a table
// (the NPC frame's own work), or time the script's frames without the host's own work (a visit to
// the menu). By default every call passes through to the simulated host.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench {

// Passes every call through (the default), records a frame's answers, or answers from them.
enum class TableHost { PassThrough, Record, Answer };

struct NativeTable {
    TableHost mode = TableHost::PassThrough;
    std::vector<std::uint64_t> hashes;  // in call order
    std::vector<std::array<std::uint64_t, 4>> answers;
    std::vector<int> vehicles;
    std::size_t next = 0;
    std::uint64_t hash = 0;
    bool strayed = false;  // the plug-in called something other than what was recorded
};
NativeTable& TheNativeTable();

// The script's frames, timed while `on`: each from the moment the script runs (its entry, or the
// return of a wait) to its next wait, in wall time, less the time spent inside the host's functions
// (natives, textures, globals, the vehicle list), which is the game's work, not the plug-in's. On a
// machine shared with other programs the frame may also wait for a processor: how long, the system
// says (the thread's time runnable but not running, Linux's schedstat).
struct ScriptFrame {
    double ms = 0.0;            // wall time less the host's
    double waitedMs = 0.0;      // of the wall time, waiting for a processor
    std::uint32_t wait = 0;     // the wait that ended the frame (0 in the frame loop)
};
struct ScriptFrameClock {
    bool on = false;
    std::vector<ScriptFrame> frames;
};
ScriptFrameClock& TheScriptFrameClock();

}  // namespace bench
