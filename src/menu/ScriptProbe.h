#pragma once
// Finds the index of the host script global "selector", which the menu holds at 1 while open, by
// locating the host's table of loaded script programs in the game executable and scanning the
// "selector" program's bytecode.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Varnel {

// First match of a byte pattern ("48 03 15 ? ? ...", "?" or "??" match any byte) in
// [start, start + size), or null. Read as the memory scanner reads its patterns: a pattern with a
// token that is not hexadecimal matches nothing (and is logged).
[[nodiscard]] const unsigned char* FindPattern(const std::string& pattern, const unsigned char* start,
                                               std::size_t size);

// The host's hash of a script name (one-at-a-time over the lower-cased bytes).
[[nodiscard]] std::uint32_t ScriptNameHash(std::string_view name);

// The loaded script program of that name, or null: waits for it (yielding to the host between
// looks) until 10 s of the steady clock have passed.
[[nodiscard]] const unsigned char* FindScriptProgram(const std::string& name);

// The selector global's index found in a loaded program's code pages, each scanned on its own;
// 0 when its pattern is absent. The last page is scanned for the remainder of the code size only
// (all of it when the code size is a whole number of pages).
[[nodiscard]] std::uint16_t ScanSelectorGlobal(const unsigned char* program);

// The selector global's index, 0 when not found.
[[nodiscard]] std::uint16_t ProbeSelectorGlobal();

}  // namespace Varnel
