// Native calls per frame of the plug-in, counted by the simulator (deterministic, so one run of
// each case is enough), and the simulator's peak resident size with the library loaded. Each case
// is a fresh kestrova-sim child over a prepared root: menu closed while driving (with the default
// bindings, with a controller combination, with a cheat text), and the menu open on the load list
// or the base list with few or many records (and with the highlighted record's gear chart switched
// off, to show the chart's share of a list frame), the base list with a search typed (every record
// then filtered by its shown name each frame; the records' models are ones the game does not know),
// and the gearbox status with and without its gear chart, and the gearbox edit menu with ten gears
// over a loaded nine with and without it (the chart's busiest frame: both gearings drawn, one gear
// named); the rectangles and texts of every frame are counted apart (the host draws at most 399
// rectangles a frame). The controller questions and the cheat queries of a frame are counted apart,
// to show where a closed frame's calls go. The child's peak resident size
// (its own VmHWM, printed by the simulator) is shown beside the size of the record files on disk.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The numbers are the first argument of the runs (bench/report.py reads them).
enum class Case {
    Driving = 0,
    LoadList = 1,
    BaseList = 2,
    DrivingCombination = 3,
    DrivingCheat = 4,
    StatusChart = 5,
    StatusNoChart = 6,
    BaseSearch = 7,
    LoadListNoChart = 8,
    BaseListNoChart = 9,
    EditTenOverNine = 10,
    EditTenOverNineNoChart = 11
};

// The cases whose status panel has its gear chart switched off.
bool ChartOff(Case which) {
    return which == Case::StatusNoChart || which == Case::LoadListNoChart || which == Case::BaseListNoChart ||
           which == Case::EditTenOverNineNoChart;
}

bool TenOverNine(Case which) { return which == Case::EditTenOverNine || which == Case::EditTenOverNineNoChart; }

// The player's adder has a saved gearing of nine gears in the ten-over-nine cases.
std::string NineGears() {
    std::string xml = "<?xml version=\"1.0\"?>\n<Vehicle>\n\t<ModelName>adder</ModelName>\n\t<PlateText>autoload_model"
                      "</PlateText>\n\t<Description>nine</Description>\n\t<TopGear>9</TopGear>\n\t<DriveMaxVel>60"
                      "</DriveMaxVel>\n\t<Gear0>-3.3</Gear0>\n";
    for (int gear = 1; gear <= 9; ++gear)
        xml += fmt::format("\t<Gear{0}>{1}</Gear{0}>\n", gear, 3.3 - 0.28 * gear);
    return xml + "</Vehicle>\n";
}

// settings_menu.ini of a case: the closed menu's questions depend on the bindings.
std::string MenuSettings(Case which) {
    switch (which) {
    case Case::DrivingCombination:
        return "[MENU]\nControllerButton1 = 21\nControllerButton2 = 22\n";
    case Case::DrivingCheat:
        return "[MENU]\nCheatString = kvmenu\n";
    default:
        return "";
    }
}

// settings_general.ini of a case: the status panel draws its chart unless it is switched off.
std::string GeneralSettings(Case which) {
    return ChartOff(which) ? "[Options]\nGearboxChart = false\n" : "";
}

// One key press, then past the menu's repeat delay.
std::string Tap(const std::string& key, int times = 1) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += "key tap " + key + "\nwait 300ms\n";
    return text;
}

std::string RecordXml(int index, const char* indent) {
    // Fifty models among the records, as in a real library where many tunes share a model.
    std::string xml = fmt::format("{0}<Vehicle>\n{0}\t<ModelName>model{1}</ModelName>\n{0}\t<PlateText>autoload_model</PlateText>\n"
                                  "{0}\t<Description>tune {2}</Description>\n{0}\t<TopGear>6</TopGear>\n"
                                  "{0}\t<DriveMaxVel>52.5</DriveMaxVel>\n",
                                  indent, index % 50, index);
    const float ratios[] = {-3.33f, 3.33f, 2.5f, 1.73f, 1.25f, 0.9f, 0.72f};
    for (int gear = 0; gear <= 6; ++gear)
        xml += fmt::format("{0}\t<Gear{1}>{2}</Gear{1}>\n", indent, gear, ratios[gear]);
    return xml + fmt::format("{}</Vehicle>\n", indent);
}

// A root with `records` saved files and a base file of as many entries; returns their bytes.
std::uintmax_t PrepareRoot(const fs::path& root, int records, const std::string& menuSettings,
                           const std::string& generalSettings, bool nineGears) {
    const fs::path data = root / "game" / "Kestrova";
    fs::create_directories(data / "Configs");
    fs::create_directories(root / "run");
    if (!menuSettings.empty())
        std::ofstream(data / "settings_menu.ini") << menuSettings;
    if (!generalSettings.empty())
        std::ofstream(data / "settings_general.ini") << generalSettings;
    for (int i = 0; i < records; ++i)
        std::ofstream(data / "Configs" / fmt::format("c{}.xml", i)) << "<?xml version=\"1.0\"?>\n" << RecordXml(i, "");
    if (nineGears)
        std::ofstream(data / "Configs" / "adder.xml") << NineGears();
    {
        std::ofstream base(data / "KestrovaBase.xml");
        base << "<?xml version=\"1.0\"?>\n<KestrovaBase>\n";
        for (int i = 0; i < records; ++i)
            base << RecordXml(records + i, "\t");
        base << "</KestrovaBase>\n";
    }
    std::uintmax_t bytes = fs::file_size(data / "KestrovaBase.xml");
    for (const auto& entry : fs::directory_iterator(data / "Configs"))
        bytes += entry.file_size();
    return bytes;
}

constexpr int kMeasuredFrames = 100;

// Settles, then prints the call counts (by hash, then all together) before and after the measured
// frames, then the menu.
std::string Scenario(Case which) {
    std::string text = std::string("vehicle car adder") + (TenOverNine(which) ? " gears=9" : "") +
                       "\nenter car\nframes 2\nwait 500ms\n";
    switch (which) {
    case Case::Driving:
    case Case::DrivingCombination:
    case Case::DrivingCheat:
        text += "drive car throttle=0.6\nframes 30\n";
        break;
    case Case::LoadList:  // main menu: status, edit, load
    case Case::LoadListNoChart:
        text += Tap("VK_OEM_4") + Tap("DOWN", 2) + Tap("RETURN") + Tap("DOWN", 3);
        break;
    case Case::BaseList:  // main menu: ..., settings; its first row opens the base list
    case Case::BaseListNoChart:
        text += Tap("VK_OEM_4") + Tap("DOWN", 4) + Tap("RETURN") + Tap("RETURN") + Tap("DOWN", 3);
        break;
    case Case::StatusChart:  // the main menu opens on the gearbox status and its panel
    case Case::StatusNoChart:
        text += Tap("VK_OEM_4");
        break;
    case Case::BaseSearch:  // the base list's first row is the search: "M" matches every record
        text += Tap("VK_OEM_4") + Tap("DOWN", 4) + Tap("RETURN") + Tap("RETURN") + Tap("M");
        break;
    case Case::EditTenOverNine:  // main menu: status, edit; its first row is the top gear
    case Case::EditTenOverNineNoChart:
        text += Tap("VK_OEM_4") + Tap("DOWN") + Tap("RETURN") + Tap("RIGHT");
        break;
    }
    return text + fmt::format(
                      "frames 10\nprint natives each\nframes {}\nprint natives each\nprint memory\nprint menu\n",
                      kMeasuredFrames);
}

struct ChildRun {
    int status = -1;
    std::string out;
};

ChildRun RunSim(const fs::path& root, const std::string& scenario) {
    const fs::path work = root / "run";
    std::ofstream(work / "scenario.scn") << scenario;
    std::vector<std::string> words = {KESTROVA_SIM_EXE, "--root", root.string(), (work / "scenario.scn").string()};
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const std::string outFile = (work / "stdout.txt").string();
    const pid_t child = ::fork();
    if (child == 0) {
        const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int null = ::open("/dev/null", O_RDWR);
        if (out < 0 || null < 0 || ::chdir(work.c_str()) != 0)
            ::_exit(126);
        ::dup2(null, 0);
        ::dup2(out, 1);
        ::dup2(null, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ChildRun run;
    if (child < 0)
        return run;
    int wstatus = 0;
    ::waitpid(child, &wstatus, 0);
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    std::ifstream in(outFile);
    std::ostringstream text;
    text << in.rdbuf();
    run.out = text.str();
    return run;
}

// The counts of the first two "natives N" lines.
bool TwoCounts(const std::string& out, long& first, long& second) {
    const auto a = out.find("natives ");
    const auto b = a == std::string::npos ? a : out.find("natives ", a + 8);
    if (b == std::string::npos)
        return false;
    first = std::stol(out.substr(a + 8));
    second = std::stol(out.substr(b + 8));
    return true;
}

// Calls of `hash` between the first two `print natives each` listings ("native 0x... N" lines, each
// listing ended by its "natives N" total line).
long CallsBetween(const std::string& output, const char* hash) {
    const std::string out = "\n" + output;  // every line starts after a line break
    const auto firstEnd = out.find("\nnatives ");
    const auto secondEnd = firstEnd == std::string::npos ? firstEnd : out.find("\nnatives ", firstEnd + 1);
    if (secondEnd == std::string::npos)
        return 0;
    const std::string line = fmt::format("\nnative {} ", hash);
    const auto countIn = [&](std::size_t from, std::size_t to) -> long {
        const auto at = out.find(line, from);
        return at == std::string::npos || at >= to ? 0 : std::stol(out.substr(at + line.size()));
    };
    return countIn(firstEnd + 1, secondEnd) - countIn(0, firstEnd);
}

// The host's controller questions (held, just pressed, just released) and the cheat-text query.
constexpr const char* kControlQuestions[] = {"0xe2587f8cbbd87b1d", "0x91aef906bca88877", "0x305c8dcd79da8b0f"};
constexpr const char* kCheatQuery = "0x557e43c447e700a8";
// The host's rectangle, and the end of a text's display (one a text drawn).
constexpr const char* kDrawRect = "0x3a618a217e5154f0";
constexpr const char* kEndTextDisplay = "0xcd015e5bb0d96a57";

void BM_NativeCallsPerFrame(benchmark::State& state) {
    const auto which = static_cast<Case>(state.range(0));
    const int records = static_cast<int>(state.range(1));
    const fs::path root = fs::temp_directory_path() / fmt::format("kestrova-bench-menu-{}", ::getpid());
    fs::remove_all(root);
    const std::uintmax_t diskBytes =
        PrepareRoot(root, records, MenuSettings(which), GeneralSettings(which), TenOverNine(which));
    ChildRun run;
    for (auto _ : state)
        run = RunSim(root, Scenario(which));
    fs::remove_all(root);

    long first = 0;
    long second = 0;
    if (run.status != 0 || !TwoCounts(run.out, first, second)) {
        state.SkipWithError("the simulator run failed");
        return;
    }
    // The menu must be open on its list (titles are wrapped after the first word), or draw nothing
    // while driving, for the count to mean anything.
    const std::string menu = run.out.substr(run.out.rfind("natives "));
    const bool placed = which == Case::LoadList || which == Case::LoadListNoChart
                            ? menu.find("\"Load \nconfigurations") != std::string::npos
                        : which == Case::BaseList || which == Case::BaseListNoChart || which == Case::BaseSearch
                            ? menu.find("\"Base \nconfigurations") != std::string::npos &&
                                  (which != Case::BaseSearch || menu.find("Searching for: M") != std::string::npos)
                        : which == Case::StatusChart || which == Case::StatusNoChart
                            ? menu.find("\"Current gear: ") != std::string::npos
                        : TenOverNine(which) ? menu.find("\"Top gear: 10 (Was 9)") != std::string::npos
                                             : menu.find("\" x=") == std::string::npos;  // closed
    if (!placed) {
        state.SkipWithError("the menu is not where the scenario puts it");
        return;
    }
    state.counters["natives_per_frame"] = static_cast<double>(second - first) / kMeasuredFrames;
    long questions = 0;
    for (const char* hash : kControlQuestions)
        questions += CallsBetween(run.out, hash);
    state.counters["control_questions_per_frame"] = static_cast<double>(questions) / kMeasuredFrames;
    state.counters["cheat_calls_per_frame"] =
        static_cast<double>(CallsBetween(run.out, kCheatQuery)) / kMeasuredFrames;
    state.counters["rects_per_frame"] = static_cast<double>(CallsBetween(run.out, kDrawRect)) / kMeasuredFrames;
    state.counters["texts_per_frame"] = static_cast<double>(CallsBetween(run.out, kEndTextDisplay)) / kMeasuredFrames;
    state.counters["records"] = records;
    state.counters["disk_bytes"] = static_cast<double>(diskBytes);
    // Read in the child itself: the forked copy of this process (with its scan image) would count
    // in the child's rusage.
    const auto peak = run.out.find("peak resident ");
    if (peak != std::string::npos && std::isdigit(static_cast<unsigned char>(run.out[peak + 14])))
        state.counters["peak_rss_bytes"] = std::stod(run.out.substr(peak + 14)) * 1024.0;
}
// Arguments: the case, then the number of saved records (and of base entries). One run each: the
// counts are deterministic and every run is a whole simulator process.
BENCHMARK(BM_NativeCallsPerFrame)
    ->ArgNames({"case", "records"})
    ->Args({static_cast<int>(Case::Driving), 0})
    ->Args({static_cast<int>(Case::DrivingCombination), 0})
    ->Args({static_cast<int>(Case::DrivingCheat), 0})
    ->Args({static_cast<int>(Case::LoadList), 20})
    ->Args({static_cast<int>(Case::LoadList), 2000})
    ->Args({static_cast<int>(Case::BaseList), 20})
    ->Args({static_cast<int>(Case::BaseList), 2000})
    ->Args({static_cast<int>(Case::LoadListNoChart), 20})
    ->Args({static_cast<int>(Case::LoadListNoChart), 2000})
    ->Args({static_cast<int>(Case::BaseListNoChart), 20})
    ->Args({static_cast<int>(Case::BaseListNoChart), 2000})
    ->Args({static_cast<int>(Case::StatusChart), 0})
    ->Args({static_cast<int>(Case::StatusNoChart), 0})
    ->Args({static_cast<int>(Case::EditTenOverNine), 0})
    ->Args({static_cast<int>(Case::EditTenOverNineNoChart), 0})
    ->Args({static_cast<int>(Case::BaseSearch), 20})
    ->Args({static_cast<int>(Case::BaseSearch), 2000})
    ->Iterations(1)
    ->Repetitions(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
