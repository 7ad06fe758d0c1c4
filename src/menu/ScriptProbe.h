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

// The header of the host's table of script programs, found by its reference in the game's main
// module (one pass over the image, on the calling thread); null when the reference is absent.
[[nodiscard]] const unsigned char* FindScriptTable();

// The program of the script with that name hash as the table holds it now: null while the table
// does not list it or lists it without its program loaded. Never waits.
[[nodiscard]] const unsigned char* LoadedScriptProgram(const unsigned char* table, std::uint32_t hash);

// The loaded script program of that name, or null: waits for it until 10 s of the steady clock have
// passed, yielding to the host between looks (the host loads scripts only while its thread runs).
[[nodiscard]] const unsigned char* FindScriptProgram(std::string_view name);

// The selector global's index found in a loaded program's code pages, each scanned on its own;
// 0 when its pattern is absent. The last page is scanned for the remainder of the code size only
// (all of it when the code size is a whole number of pages).
[[nodiscard]] std::uint16_t ScanSelectorGlobal(const unsigned char* program);

// The search for the selector global over the menu's life. At start-up it waits for the host to
// load the "selector" script (up to 10 s, yielding); when the script is not loaded by then, each
// later look asks the host's table once, without waiting, until the script is there.
class SelectorSearch {
public:
    // The start-up search: the global's index, 0 when not found. While it waits the search is
    // already pending, so a look made after the host abandoned this wait (a script restart)
    // searches again.
    [[nodiscard]] std::uint16_t AtStartUp();
    // One more look while the search is pending: the global's index once the script is loaded
    // (logged), 0 otherwise. Finds the table first when start-up never did.
    [[nodiscard]] std::uint16_t LookAgain();
    // Whether the script had not been found when start-up stopped waiting for it.
    [[nodiscard]] bool Pending() const { return pending_; }

private:
    const unsigned char* table_ = nullptr;
    bool tableSearched_ = false;
    bool pending_ = false;
};

}  // namespace Varnel
