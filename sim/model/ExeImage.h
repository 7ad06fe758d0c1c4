#pragma once
// The stand-in game executable: a static byte arena inside the simulator's own binary that the
// platform layer reports as the main module. It holds, for the configured game version, the
// game's code patterns with the displacements of the simulator's vehicle layout, and the entry of
// the game's entity-address function (a real function of the simulator). The host library's
// getScriptHandleBaseAddress export points to the same function.
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

class Host;

namespace image {

// Names of the planted patterns: "entity", "gear", "driveforce", "rpm", "handling", "throttle",
// "wheels", "wheelangvel".
[[nodiscard]] const std::vector<std::string>& PatternNames();

// Plants the image for the host's configured game version (again when the version or the set
// of absent patterns changed since the last time). Runs before every frame; tests call it
// directly before scanning in-process.
void Prepare(Host& host);
// Leaves a pattern out of the image (from the next Prepare); throws std::invalid_argument for an
// unknown name.
void SetAbsent(const std::string& name, bool absent = true);
// Every pattern present again.
void ClearAbsent();

// Address where the pattern was planted for the current version (its first copy), or 0.
[[nodiscard]] std::uintptr_t PlantedAt(const std::string& name);

// Removes the host library's export (the module stays loaded), or the whole module.
void RemoveFallbackExport(Host& host);
void UnloadHostLibrary(Host& host);
// Puts the host library and its export back.
void RestoreHostLibrary(Host& host);

// Byte count of the arena.
[[nodiscard]] std::size_t Size();

}  // namespace image
}  // namespace sim
