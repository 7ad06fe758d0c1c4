#pragma once
// The host's table of loaded script programs, with a "selector" program whose bytecode holds the
// selector global. The table is referenced from code planted in a small executable arena of its own
// (reported as the main module unless another part has already set up a stand-in image).
#include <cstddef>
#include <cstdint>

namespace sim {

struct SelectorProgram {
    std::int64_t listedFrame = 0;   // first frame in which the table lists "selector"; -1 never
    std::int64_t loadedFrame = 0;   // first frame in which its program pointer is set; -1 never
    std::int32_t codeSize = 40000;  // bytes of bytecode, in pages of 16384
    std::int64_t patternAt = 20000;  // offset of the global's access sequence in the code; -1 none
    std::uint16_t globalIndex = 17250;
};

// The code is rebuilt at once; the table follows the set-up from the start of the next frame.
void SetSelectorProgram(const SelectorProgram& program);
[[nodiscard]] const SelectorProgram& GetSelectorProgram();
// Writes the code that references the script table (the byte sequence of that game version, 13 or
// 17 bytes, with its displacement to the table) at `at`, which must lie within 2 GiB of the arena;
// returns its size. A stand-in image other than the arena plants it with this.
std::size_t PlantScriptTableReference(unsigned char* at, int gameVersion);
// The arena holding the planted table reference and the table header.
[[nodiscard]] std::uintptr_t ScriptArenaBase();
[[nodiscard]] std::size_t ScriptArenaSize();

}  // namespace sim
