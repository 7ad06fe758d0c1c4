// Cost of reloading the configuration library from a folder of 2,000 per-vehicle files and a base
// file of 500 entries, as the menu does each time it opens, beside the cost of only listing the
// folder and reading the same files' bytes (the reference: what any loader has to pay).
#include "config/ConfigLibrary.h"
#include "util/Logger.h"
#include "util/Paths.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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
    const CVehicleMemory memory;  // the slot count before start-up: the records' top gears are below it
    CConfigLibrary library(memory);
    for (auto _ : state) {
        count = library.LoadConfigs();
        benchmark::DoNotOptimize(count);
    }
    state.counters["records"] = count;
    if (count != kVehicleFiles + kBaseEntries)
        state.SkipWithError("not every record loaded");
    logger.SetFile({});
    fs::remove_all(root);
}
BENCHMARK(BM_LoadConfigs)->Unit(benchmark::kMillisecond);

// Reads every file LoadConfigs reads, whole, into one reused buffer: the folder listing, the opens
// and the copies out of the page cache, without parsing.
std::size_t ReadFileBytes(const fs::path& file, std::vector<char>& buffer) {
    const int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0)
        return 0;
    std::size_t total = 0;
    for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;)
        total += static_cast<std::size_t>(n);
    ::close(fd);
    return total;
}

void BM_ReadConfigBytes(benchmark::State& state) {
    const fs::path root = MakeDataFolder();
    std::vector<char> buffer(1 << 20);
    std::size_t bytes = 0;
    std::size_t files = 0;
    for (auto _ : state) {
        bytes = ReadFileBytes(root / "KestrovaBase.xml", buffer);
        files = 1;
        for (const auto& entry : fs::directory_iterator(root / "Configs")) {
            bytes += ReadFileBytes(entry.path(), buffer);
            ++files;
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
    state.counters["files"] = static_cast<double>(files);
    if (files != kVehicleFiles + 1 || bytes == 0)
        state.SkipWithError("not every file read");
    fs::remove_all(root);
}
BENCHMARK(BM_ReadConfigBytes)->Unit(benchmark::kMillisecond);

}  // namespace
