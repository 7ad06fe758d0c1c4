// A per-vehicle configuration file through the real loader: the "ModelHash" repair rewrites the
// file, which must then load to the same record; a loaded record saves and loads back unchanged.
#include "FuzzSupport.h"

#include "config/ConfigFile.h"
#include "util/GameVersion.h"

#include <cmath>

namespace {

bool AllFinite(const CGearConfig& r) {
    for (const float ratio : r.Ratios)
        if (!std::isfinite(ratio))
            return false;
    return std::isfinite(r.DriveMaxVel) && std::isfinite(r.CVT.LowRatio) && std::isfinite(r.CVT.HighRatio) &&
           std::isfinite(r.CVT.RPMTarget) && std::isfinite(r.CVT.ShiftUpSpeed) &&
           std::isfinite(r.CVT.ShiftDownSpeed) && std::isfinite(r.CVT.LoadResponseRate);
}

void CheckSame(const CGearConfig& a, const CGearConfig& b, const char* what) {
    FUZZ_CHECK(a == b, what);
    FUZZ_CHECK(a.ModelHash == b.ModelHash && a.ModelName == b.ModelName && a.PlateText == b.PlateText &&
                   a.LoadType == b.LoadType && a.Description == b.Description,
               what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::uint8_t gearSlotCount = GearSlotCountFor(46);
    const std::string path = fuzz::WriteScratchFile("Vehicle.xml", data, size);
    const auto loaded = LoadConfigFile(path, gearSlotCount);
    if (!loaded)
        return 0;
    FUZZ_CHECK(!loaded->ReadOnly && loaded->Path == path, "a per-vehicle record is writable and names its file");
    FUZZ_CHECK(loaded->Ratios.size() == static_cast<std::size_t>(loaded->TopGear) + 1, "one ratio per gear");
    FUZZ_CHECK(loaded->TopGear < gearSlotCount, "top gear below the slot count");

    // After a repair the file holds its hash: loading it again gives the same record.
    const auto again = LoadConfigFile(path, gearSlotCount);
    FUZZ_CHECK(again.has_value(), "a file that loaded once (and was repaired) loads again");
    if (AllFinite(*loaded))
        CheckSame(*loaded, *again, "a repaired file loads to the same record");

    const std::string copy = (fuzz::ScratchFolder() / "Saved.xml").string();
    FUZZ_CHECK(SaveConfigFile(*loaded, copy), "a loaded record saves");
    const auto reloaded = LoadConfigFile(copy, gearSlotCount);
    FUZZ_CHECK(reloaded.has_value(), "a saved record loads");
    if (AllFinite(*loaded))
        CheckSame(*loaded, *reloaded, "a saved record loads back unchanged");
    return 0;
}
