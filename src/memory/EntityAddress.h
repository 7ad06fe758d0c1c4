#pragma once
// From an entity's script handle to the address of its structure in game memory.
#include <cstdint>

namespace Memory {
class CompiledPattern;
}

// Signature of the game's entity-address function and of the host library's fallback.
using EntityAddressFn = std::uint8_t* (*)(int handle);

// The two ways to an entity's address found at start-up, and whether the fall-back or failure has
// been reported. A new instance knows neither function, as before start-up.
class CEntityAddress {
public:
    // Takes the game's own function from `match`, the match of EntityAddress::PatternFor(version)
    // in the image ending at `imageEnd` (null: not found; ERROR line). The offset discovery searches
    // the image for this pattern together with the field patterns and calls this first.
    void SetupGetAddressOfEntity(int version, const std::uint8_t* match, const std::uint8_t* imageEnd);
    // Looks the host library's getScriptHandleBaseAddress up by its exported name (the fallback).
    void SetupGetAddressOfEntityFallback();
    // Address of the entity's structure, or null. Uses the game's function, else the fallback (with
    // a one-time WARNING), else returns null (with a one-time FATAL line).
    [[nodiscard]] std::uint8_t* GetAddressOfEntity(int handle) const;

private:
    EntityAddressFn entityAddressFn_ = nullptr;
    EntityAddressFn fallbackFn_ = nullptr;
    // The one-time line has been written; a report, not part of what the object knows.
    mutable bool warned_ = false;
};

namespace EntityAddress {
// The pattern locating the game's function on `version`.
[[nodiscard]] const Memory::CompiledPattern& PatternFor(int version);
}  // namespace EntityAddress
