// Cost of loading the configuration library from a folder of 2,000 per-vehicle files and a base
// file of 500 entries when every file is new to it (the first load, or files that all changed),
// and of the reload the menu runs at each opening when nothing changed. Each load is paired with a
// read of the same files just before it (outside the timing, on the same processor at the same
// moment): the listing of the folder and every file's bytes, what any loader of every file has to
// pay. Every benchmark reads the one data folder of the process.
#include "config/ConfigLibrary.h"
#include "util/Logger.h"
#include "util/Paths.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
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

// The process's data folder, made at first use and removed at exit; it is also the module data
// folder, so the base file lies there too. The files were written in an earlier session (an hour
// ago), as a player's are.
class DataFolder {
public:
    static const fs::path& Path() {
        static const DataFolder folder;
        return folder.root_;
    }

private:
    DataFolder() : root_(fs::temp_directory_path() / fmt::format("kestrova-bench-{}", ::getpid())) {
        fs::remove_all(root_);
        fs::create_directories(root_ / "Configs");
        for (int i = 0; i < kVehicleFiles; ++i) {
            std::ofstream(root_ / "Configs" / fmt::format("model{}_6_262kph_config.xml", i))
                << "<?xml version=\"1.0\"?>\n" << VehicleElement(i, "", true);
        }
        std::ofstream base(root_ / "KestrovaBase.xml");
        base << "<?xml version=\"1.0\"?>\n<KestrovaBase>\n";
        for (int i = 0; i < kBaseEntries; ++i)
            base << VehicleElement(kVehicleFiles + i, "\t", false);
        base << "</KestrovaBase>\n";
        base.close();
        for (const auto& entry : fs::recursive_directory_iterator(root_)) {
            if (entry.is_regular_file())
                fs::last_write_time(entry.path(), fs::file_time_type::clock::now() - std::chrono::hours(1));
        }
    }
    ~DataFolder() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    fs::path root_;
};

double ThreadCpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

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

// The reference: the folder listed and every file the library reads read whole, into one reused
// buffer (the opens and the copies out of the page cache, without parsing). Returns the files read.
std::size_t ReadEveryFile(const fs::path& root) {
    static std::vector<char> buffer(1 << 20);
    std::size_t files = ReadFileBytes(root / "KestrovaBase.xml", buffer) > 0 ? 1 : 0;
    for (const auto& entry : fs::directory_iterator(root / "Configs"))
        files += ReadFileBytes(entry.path(), buffer) > 0 ? 1 : 0;
    return files;
}

// Runs `load` once an iteration, each paired with the reference read just before it; the paired
// read's mean CPU time per iteration becomes the counter "paired_read_ms".
template <typename Load>
void PairedWithRead(benchmark::State& state, Load load) {
    const fs::path& root = DataFolder::Path();
    double readSeconds = 0.0;
    bool everyFileRead = true;
    for (auto _ : state) {
        state.PauseTiming();
        const double start = ThreadCpuSeconds();
        everyFileRead = everyFileRead && ReadEveryFile(root) == kVehicleFiles + 1;
        readSeconds += ThreadCpuSeconds() - start;
        state.ResumeTiming();
        load();
    }
    state.counters["paired_read_ms"] = readSeconds * 1e3 / static_cast<double>(state.iterations());
    if (!everyFileRead)
        state.SkipWithError("the reference did not read every file");
}

// Every file parsed, by the library the plug-in keeps for its whole run: the game's ratio slots,
// which every record is checked against, alternate between 8 and 11 from one load to the next
// (top gear 6 fits both), so each load reads and parses every file again, as when every file
// changed.
void BM_LoadConfigs(benchmark::State& state) {
    logger.SetFile((DataFolder::Path() / "bench.log").string());
    Paths::SetDataFolder(DataFolder::Path().string());
    CVehicleMemory memory;
    CConfigLibrary library(memory);
    std::uint32_t count = 0;
    bool everyFileParsed = true;
    PairedWithRead(state, [&] {
        memory.gearSlotCount = memory.gearSlotCount == 8 ? 11 : 8;
        count = library.LoadConfigs();
        everyFileParsed = everyFileParsed && library.LastLoadCounts().parsed == kVehicleFiles + 1;
    });
    state.counters["records"] = count;
    if (count != kVehicleFiles + kBaseEntries || !everyFileParsed)
        state.SkipWithError("not every record loaded, or not every file parsed");
    logger.SetFile({});
}
BENCHMARK(BM_LoadConfigs)->Unit(benchmark::kMillisecond);

// The reload of a menu opening with nothing changed since the last: no file is read again, the
// list is made anew from what the last load kept.
void BM_ReloadConfigsUnchanged(benchmark::State& state) {
    logger.SetFile((DataFolder::Path() / "bench.log").string());
    Paths::SetDataFolder(DataFolder::Path().string());
    const CVehicleMemory memory;
    CConfigLibrary library(memory);
    std::uint32_t count = library.LoadConfigs();
    bool nothingRead = true;
    PairedWithRead(state, [&] {
        count = library.LoadConfigs();
        nothingRead = nothingRead && library.LastLoadCounts().read == 0;
    });
    state.counters["records"] = count;
    if (count != kVehicleFiles + kBaseEntries || !nothingRead)
        state.SkipWithError("not every record loaded, or a file read again");
    logger.SetFile({});
}
BENCHMARK(BM_ReloadConfigsUnchanged)->Unit(benchmark::kMillisecond);

}  // namespace
