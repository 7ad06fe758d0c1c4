// The read-only base file: any bytes give a list of read-only records, one per model name.
#include "FuzzSupport.h"

#include "config/ConfigFile.h"
#include "util/AsciiCase.h"
#include "util/GameVersion.h"

#include <set>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A fixed slot count, so every input is loaded under the same gear limit.
    const std::uint8_t gearSlotCount = GearSlotCountFor(46);
    const std::string path = fuzz::WriteScratchFile("KestrovaBase.xml", data, size);
    const auto read = LoadBaseConfigFile(path, gearSlotCount);
    // A file that fails to load counts as no records, so the input passes with nothing checked.
    const std::vector<CGearConfig> records = read ? *read : std::vector<CGearConfig>();
    std::set<std::string> models;
    for (const CGearConfig& record : records) {
        FUZZ_CHECK(record.ReadOnly, "base records are read-only");
        FUZZ_CHECK(record.LoadType == ELoadType::Model, "base records load for the whole model");
        // Ratios are indexed 0 through TopGear: a TopGear of 5 needs 6 of them.
        FUZZ_CHECK(record.Ratios.size() == static_cast<std::size_t>(record.TopGear) + 1, "one ratio per gear");
        // Names compare lower-cased, so "Adder" after "ADDER" fails the insert.
        FUZZ_CHECK(models.insert(ToLowerAscii(record.ModelName)).second, "one record per model name");
    }
    return 0;
}
