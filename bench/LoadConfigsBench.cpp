// Cost of reloading the configuration library from a folder of 2,000 per-vehicle files and a base
// file of 500 entries, as the menu does each time it opens.
#include "config/ConfigLibrary.h"
#include "util/Logger.h"
#include "util/Paths.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kVehicleFiles = 2000;
constexpr int kBaseEntries = 500;

std::string VehicleElement(int index, const char* indent, bool withPlate) {
    std::string text = fmt::format("{0}<Vehicle>\n{0}\t<Description>Tune {1}</Description>\n"
                                   "{0}\t<ModelName>model{1}</ModelName>\n",
                                   indent, index);
    if (withPlate)
        text += fmt::format("{0}\t<ModelHash>{1}</ModelHash>\n{0}\t<PlateText>PLATE {1}</PlateText>\n", indent,
                            1000000 + index);
    text += fmt::format("{0}\t<TopGear>6</TopGear>\n{0}\t<DriveMaxVel>52.5</DriveMaxVel>\n", indent);
    const float ratios[] = {-3.33f, 3.33f, 2.5f, 1.73f, 1.25f, 0.9f, 0.72f};
    for (int gear = 0; gear <= 6; ++gear)
        text += fmt::format("{0}\t<Gear{1}>{2}</Gear{1}>\n", indent, gear, ratios[gear]);
    text += fmt::format("{0}\t<CVT.Enable>false</CVT.Enable>\n{0}\t<CVT.LowRatio>3.29999995</CVT.LowRatio>\n"
                        "{0}</Vehicle>\n",
                        indent);
    return text;
}

// A fresh data folder with the files; it is also the module data folder, so the base file lies
// there too.
fs::path MakeDataFolder() {
    const fs::path root = fs::temp_directory_path() / fmt::format("kestrova-bench-{}", ::getpid());
    fs::remove_all(root);
    fs::create_directories(root / "Configs");
    for (int i = 0; i < kVehicleFiles; ++i) {
        std::ofstream(root / "Configs" / fmt::format("model{}_6_262kph_config.xml", i))
            << "<?xml version=\"1.0\"?>\n" << VehicleElement(i, "", true);
    }
    std::ofstream base(root / "KestrovaBase.xml");
    base << "<?xml version=\"1.0\"?>\n<KestrovaBase>\n";
    for (int i = 0; i < kBaseEntries; ++i)
        base << VehicleElement(kVehicleFiles + i, "\t", false);
    base << "</KestrovaBase>\n";
    return root;
}

void BM_LoadConfigs(benchmark::State& state) {
    const fs::path root = MakeDataFolder();
    logger.SetFile((root / "bench.log").string());
    Paths::SetDataFolder(root.string());
    std::uint32_t count = 0;
    for (auto _ : state) {
        count = LoadConfigs();
        benchmark::DoNotOptimize(count);
    }
    state.counters["records"] = count;
    if (count != kVehicleFiles + kBaseEntries)
        state.SkipWithError("not every record loaded");
    configs.clear();
    logger.SetFile({});
    fs::remove_all(root);
}
BENCHMARK(BM_LoadConfigs)->Unit(benchmark::kMillisecond);

}  // namespace
