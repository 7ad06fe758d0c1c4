/*
 * Turns the game's build number into a readable name from one of two tables and logs it with the
 * executable's path and file version, plus warnings for old or unknown builds. Builds below 1001
 * index the legacy table directly; from 1001 on, the enhanced table is indexed by the build minus
 * 1000. IsRecognized and LogGameVersion use the same 1001 split. The gear slot count depends only
 * on whether the build has reached 46.
 */
#include "util/GameVersion.h"

#include "host/ScriptHook.h"
#include "platform/Platform.h"
#include "util/Logger.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace {

// Index = version number.
constexpr std::array<std::string_view, 103> kLegacyNames = {
    "v1.0.335.2.STEAM", "v1.0.335.2.NOSTEAM", "v1.0.350.1.STEAM", "v1.0.350.2.NOSTEAM", "v1.0.372.2.STEAM",
    "v1.0.372.2.NOSTEAM", "v1.0.393.2.STEAM", "v1.0.393.2.NOSTEAM", "v1.0.393.4.STEAM", "v1.0.393.4.NOSTEAM",
    "v1.0.463.1.STEAM", "v1.0.463.1.NOSTEAM", "v1.0.505.2.STEAM", "v1.0.505.2.NOSTEAM", "v1.0.573.1.STEAM",
    "v1.0.573.1.NOSTEAM", "v1.0.617.1.STEAM", "v1.0.617.1.NOSTEAM", "v1.0.678.1.STEAM", "v1.0.678.1.NOSTEAM",
    "v1.0.757.2.STEAM", "v1.0.757.2.NOSTEAM", "v1.0.757.4.STEAM", "v1.0.757.4.NOSTEAM", "v1.0.791.2.STEAM",
    "v1.0.791.2.NOSTEAM", "v1.0.877.1.STEAM", "v1.0.877.1.NOSTEAM", "v1.0.944.2.STEAM", "v1.0.944.2.NOSTEAM",
    "v1.0.1011.1.STEAM", "v1.0.1011.1.NOSTEAM", "v1.0.1032.1.STEAM", "v1.0.1032.1.NOSTEAM",
    "v1.0.1103.2.STEAM", "v1.0.1103.2.NOSTEAM", "v1.0.1180.2.STEAM", "v1.0.1180.2.NOSTEAM",
    "v1.0.1290.1.STEAM", "v1.0.1290.1.NOSTEAM", "v1.0.1365.1.STEAM", "v1.0.1365.1.NOSTEAM",
    "v1.0.1493.0.STEAM", "v1.0.1493.0.NOSTEAM", "v1.0.1493.1.STEAM", "v1.0.1493.1.NOSTEAM",
    "v1.0.1604.0.STEAM", "v1.0.1604.0.NOSTEAM", "v1.0.1604.1.STEAM", "v1.0.1604.1.NOSTEAM",
    "v1.0.1737.0.STEAM", "v1.0.1737.0.NOSTEAM", "v1.0.1737.6.STEAM", "v1.0.1737.6.NOSTEAM",
    "v1.0.1868.0.STEAM", "v1.0.1868.0.NOSTEAM", "v1.0.1868.1.STEAM", "v1.0.1868.1.NOSTEAM",
    "v1.0.1868.4.EGS", "v1.0.2060.0.STEAM", "v1.0.2060.0.NOSTEAM", "v1.0.2060.1.STEAM",
    "v1.0.2060.1.NOSTEAM", "v1.0.2189.0.STEAM", "v1.0.2189.0.NOSTEAM", "v1.0.2215.0.STEAM",
    "v1.0.2215.0.NOSTEAM", "v1.0.2245.0.STEAM", "v1.0.2245.0.NOSTEAM", "v1.0.2372.0.STEAM",
    "v1.0.2372.0.NOSTEAM", "v1.0.2545.0.STEAM", "v1.0.2545.0.NOSTEAM", "v1.0.2612.1.STEAM",
    "v1.0.2612.1.NOSTEAM", "v1.0.2628.2.STEAM", "v1.0.2628.2.NOSTEAM", "v1.0.2699.0.STEAM",
    "v1.0.2699.0.NOSTEAM", "v1.0.2699.16", "v1.0.2802.0", "v1.0.2824.0", "v1.0.2845.0", "v1.0.2944.0",
    "v1.0.3028.0", "v1.0.3095.0", "v1.0.3179.0", "v1.0.3258.0", "v1.0.3274.0", "v1.0.3323.0", "v1.0.3337.0",
    "v1.0.3351.0", "v1.0.3407.0", "v1.0.3411.0", "v1.0.3442.0", "v1.0.3504.0", "v1.0.3521.0", "v1.0.3570.0",
    "v1.0.3586.0", "v1.0.3717.0", "v1.0.3751.0", "v1.0.3788.0", "v1.0.3889.0",
};

// Index = version number - 1000; entry 0 is a placeholder.
constexpr std::array<std::string_view, 13> kEnhancedNames = {
    "Invalid", "v1.0.811.8", "v1.0.812.8", "v1.0.813.11", "v1.0.814.9", "v1.0.889.15", "v1.0.889.19",
    "v1.0.889.22", "v1.0.1013.17", "v1.0.1013.29", "v1.0.1013.33", "v1.0.1013.34", "v1.0.1158.13",
};

// From this build on the game is current and its ratio array has 11 slots.
constexpr int kFirstElevenSlotVersion = 46;
// LogGameVersion and IsRecognized send build 1000 to the legacy side, so the placeholder entry of
// the enhanced table is reached only by calling GetEnhancedVersionName directly.
constexpr int kFirstEnhancedVersion = 1001;

// Compared as long long so that negative numbers and the widened enhanced index are checked with
// no int overflow; for example, -5 gives false.
bool InTable(long long index, std::size_t size) { return index >= 0 && index < static_cast<long long>(size); }

bool IsRecognized(int version) {
    // Recognized builds are 0 to 102 and 1001 to 1012; anything from 103 to 1000 falls outside
    // both tables.
    return version < kFirstEnhancedVersion ? InTable(version, kLegacyNames.size())
                                           : InTable(static_cast<long long>(version) - 1000, kEnhancedNames.size());
}

}  // namespace

std::string GetLegacyVersionName(int version) {
    if (InTable(version, kLegacyNames.size()))
        return fmt::format("Legacy - {}", kLegacyNames[static_cast<std::size_t>(version)]);
    return fmt::format("Legacy - Unknown {} (Names: {})", version, kLegacyNames.size());
}

std::string GetEnhancedVersionName(int version) {
    // Widened before subtracting so that a version near the int minimum cannot overflow; 1012
    // gives index 12, "v1.0.1158.13", and 1013 gives index 13, which is unknown.
    const long long index = static_cast<long long>(version) - 1000;
    if (InTable(index, kEnhancedNames.size()))
        return fmt::format("Enhanced - {}", kEnhancedNames[static_cast<std::size_t>(index)]);
    // Reports the index, not the build: 1020 gives "Enhanced - Unknown 20 (Names: 13)".
    return fmt::format("Enhanced - Unknown {} (Names: {})", index, kEnhancedNames.size());
}

void LogGameVersion() {
    const int version = getGameVersion();
    const std::string name =
        version < kFirstEnhancedVersion ? GetLegacyVersionName(version) : GetEnhancedVersionName(version);
    logger.Write(INFO, "[Game] Version: {} ({})", name, version);

    const std::string executable = Platform::ModuleFileName(nullptr);
    logger.Write(INFO, "[Game] Executable: {}", executable);

    // Zero-filled so that a failed read still logs a file version, as 0.0.0.0.
    std::array<std::uint16_t, 4> fileVersion{};
    if (const auto read = Platform::ExecutableFileVersion(executable))
        fileVersion = *read;
    else
        logger.Write(ERROR, "File version detection failed");
    logger.Write(INFO, "[Game] File version: {}.{}.{}.{}", fileVersion[0], fileVersion[1], fileVersion[2],
                 fileVersion[3]);

    // Enhanced builds are all at least 1001, so only legacy builds below 46 and negative numbers
    // get this warning.
    if (version < kFirstElevenSlotVersion)
        logger.Write(WARNING, "[Game] Outdated game version, please update your game.");
    // Independent of the outdated check, so a negative build number logs both warnings.
    if (!IsRecognized(version)) {
        logger.Write(WARNING, "[Game] Unrecognized version, newer than last supported version");
        logger.Write(WARNING, "       Instabilities or crashes may be experienced");
    }
}

// Build 45 gives 8 and build 46 gives 11; every enhanced build, being at least 1001, gets 11.
std::uint8_t GearSlotCountFor(int version) { return version >= kFirstElevenSlotVersion ? 11 : 8; }
