#pragma once
// The running game build: its readable name, the executable's file version, and the number of gear
// ratio slots the vehicle structure has in that build.
#include <cstdint>
#include <string>

// The gear ratio slots of the vehicle structure in that game version: 8, or 11 from build 46 on.
[[nodiscard]] std::uint8_t GearSlotCountFor(int version);

// "Legacy - NAME" for 0..102, else "Legacy - Unknown {version} (Names: 103)". Any number is safe.
[[nodiscard]] std::string GetLegacyVersionName(int version);
// "Enhanced - NAME" for version - 1000 in 0..12, else "Enhanced - Unknown {index} (Names: 13)".
[[nodiscard]] std::string GetEnhancedVersionName(int version);
// Logs the build name and number, the executable and its file version, the outdated and
// unrecognised warnings. Runs once, at process attach.
void LogGameVersion();
