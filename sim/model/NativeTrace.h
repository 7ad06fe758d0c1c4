#pragma once
// `--trace-natives FILE`: every native call of the plug-in, in order, written as it is made.
#include <filesystem>
#include <memory>
#include <ostream>

namespace sim {

class Host;

// From now on writes each native call the plug-in makes to `file` (made anew): one line a call,
// "frame N 0xHASH(arguments)", each argument as the game reads it — an integer in decimal, a float
// as "%.9g", a text quoted, a pointer the native writes through as "ptr" — so that two runs can be
// compared line by line whatever addresses their texts had. The caller flushes the stream it gets
// when the run ends (the host keeps writing to it as long as calls come). Throws
// std::runtime_error when the file cannot be made.
[[nodiscard]] std::shared_ptr<std::ostream> TraceNatives(Host& host, const std::filesystem::path& file);

}  // namespace sim
