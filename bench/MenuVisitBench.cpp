// The slowest frame a player can feel: a visit to the menu played against the simulated host in one
// process (start-up, the first menu opening, "Load ratios", three letters typed into its search, a
// save for the car's model, "View base configs", closing) with many saved files and a base file of
// as many entries, written in an earlier session. Each of the script's frames is timed in wall time
// from the moment the script runs to its next wait, less the time spent inside the host's functions
// (HostCalls.h): the plug-in's own work, as the NPC line measures it, and less the time the frame
// waited for a processor that other programs of the machine had (which the system tells). Reported:
// the slowest frame after start-up, the step it fell in, its wall time and wait, and start-up itself
// (every frame until the frame loop's first). The plug-in's state is made once per process, so
// each visit is played in a child of the benchmark process.
#include "HostCalls.h"
#include "Scenario.h"
#include "SimHost.h"
#include "script/DllMain.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One key press, then past the menu's repeat delay.
std::string Tap(const std::string& key, int times = 1) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += "key tap " + key + "\nwait 300ms\n";
    return text;
}

struct Step {
    const char* name;
    std::string lines;
};

// The visit, step by step. The player drives a car whose model no record names, so "Load ratios"
// lists every saved record and typing "TUN" (every description holds "tune") keeps them all.
std::vector<Step> Visit() {
    return {
        {"start-up", "vehicle car adder\nenter car\nframes 2\nwait 500ms\n"},
        {"first menu opening", Tap("VK_OEM_4")},
        {"Load ratios", Tap("DOWN", 2) + Tap("RETURN")},
        {"typing three letters", Tap("T") + Tap("U") + Tap("N") + "print view\n"},
        // Off the search row, back to the main menu, "Save ratios", "Save as generic vehicle".
        {"a save for the model",
         Tap("DOWN") + Tap("BACKSPACE") + Tap("DOWN") + Tap("RETURN") + Tap("DOWN") + Tap("RETURN") +
             "keyboard visit\n"},
        {"View base configs", Tap("BACKSPACE") + Tap("DOWN") + Tap("RETURN") + Tap("RETURN") + "print view\n"},
        {"closing", Tap("VK_OEM_4")},
    };
}

std::string RecordXml(int index, const char* indent) {
    // Fifty models among the records, as in a real library where many tunes share a model.
    std::string xml = fmt::format("{0}<Vehicle>\n{0}\t<Description>tune {1}</Description>\n"
                                  "{0}\t<ModelName>model{2}</ModelName>\n{0}\t<ModelHash>{3}</ModelHash>\n"
                                  "{0}\t<PlateText>autoload_model</PlateText>\n{0}\t<TopGear>6</TopGear>\n"
                                  "{0}\t<DriveMaxVel>52.5</DriveMaxVel>\n",
                                  indent, index, index % 50, 1000 + index % 50);
    const float ratios[] = {-3.33f, 3.33f, 2.5f, 1.73f, 1.25f, 0.9f, 0.72f};
    for (int gear = 0; gear <= 6; ++gear)
        xml += fmt::format("{0}\t<Gear{1}>{2}</Gear{1}>\n", indent, gear, ratios[gear]);
    return xml + fmt::format("{}</Vehicle>\n", indent);
}

// A simulated machine with `records` saved files and a base file of as many entries, and the
// player's settings, all written an hour ago.
void PrepareRoot(const fs::path& root, int records) {
    const fs::path data = root / "game" / "Kestrova";
    fs::create_directories(data / "Configs");
    std::ofstream(data / "settings_general.ini") << "[OPTIONS]\nEnableNPC = false\nUnit = 0\nGearboxChart = true\n";
    for (int i = 0; i < records; ++i)
        std::ofstream(data / "Configs" / fmt::format("c{}.xml", i)) << "<?xml version=\"1.0\"?>\n" << RecordXml(i, "");
    {
        std::ofstream base(data / "KestrovaBase.xml");
        base << "<?xml version=\"1.0\"?>\n<KestrovaBase>\n";
        for (int i = 0; i < records; ++i)
            base << RecordXml(records + i, "\t");
        base << "</KestrovaBase>\n";
    }
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file())
            fs::last_write_time(entry.path(), fs::file_time_type::clock::now() - std::chrono::hours(1));
    }
}

// What a visit measured, as the child writes it: "startup MS", "driving MS" and "menu MS" (the
// median frame while driving before the menu opens, and while it is open), "wall MS", "waited MS",
// "frames N", "slowest MS STEP" last; or "error TEXT".
std::string PlayVisitHere(const fs::path& root) {
    sim::Host& host = sim::Host::Get();
    host.Reset();
    sim::Options options;
    options.root = root;
    host.Configure(options);
    bench::ScriptFrameClock& clock = bench::TheScriptFrameClock();
    clock.frames.clear();
    clock.on = true;
    DllMain(host.PluginModule(), kProcessAttach, nullptr);
    std::ostringstream out;
    std::vector<std::pair<std::size_t, const char*>> stepEnds;  // frames so far, after each step
    try {
        for (const Step& step : Visit()) {
            std::istringstream lines(step.lines);
            sim::RunScenario(host, sim::ReadScenario(lines), out);
            stepEnds.emplace_back(clock.frames.size(), step.name);
        }
    } catch (const std::exception& e) {
        return fmt::format("error the visit failed: {}\n", e.what());
    }
    clock.on = false;
    // The visit went where it was meant to: the search typed, the file saved, the base list shown.
    const std::string shown = out.str();
    const auto saved = [&] {
        for (const auto& entry : fs::directory_iterator(root / "game" / "Kestrova" / "Configs")) {
            if (entry.path().filename().string().ends_with("_visit.xml"))
                return true;
        }
        return false;
    };
    if (shown.find("Searching for: TUN") == std::string::npos)
        return "error the search was not typed\n";
    if (!saved())
        return "error no file was saved\n";
    if (shown.find("== Base configurations") == std::string::npos)
        return "error the base list was not shown\n";

    // Start-up: every frame until the frame loop's first wait, that frame included.
    const auto& frames = clock.frames;
    const auto firstLoopFrame =
        std::find_if(frames.begin(), frames.end(), [](const bench::ScriptFrame& frame) { return frame.wait == 0; });
    if (firstLoopFrame == frames.end())
        return "error the script never reached its frame loop\n";
    const auto own = [](const bench::ScriptFrame& frame) { return std::max(0.0, frame.ms - frame.waitedMs); };
    double startup = 0.0;
    for (auto frame = frames.begin(); frame <= firstLoopFrame; ++frame)
        startup += own(*frame);
    const auto slowest = std::max_element(firstLoopFrame + 1, frames.end(),
                                          [&](const auto& a, const auto& b) { return own(a) < own(b); });
    if (slowest == frames.end())
        return "error no frame after start-up\n";
    const auto index = static_cast<std::size_t>(slowest - frames.begin());
    const char* step =
        std::find_if(stepEnds.begin(), stepEnds.end(), [&](const auto& end) { return index < end.first; })->second;
    // The first step after start-up drives with the menu closed; the menu is open from the next
    // step on until the last (closing).
    const auto median = [&](std::size_t from, std::size_t to) {
        std::vector<double> times;
        for (std::size_t i = from; i < to; ++i)
            times.push_back(own(frames[i]));
        if (times.empty())
            return 0.0;
        std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2), times.end());
        return times[times.size() / 2];
    };
    const auto afterStartUp = static_cast<std::size_t>(firstLoopFrame - frames.begin()) + 1;
    const double driving = median(afterStartUp, stepEnds.front().first);
    const double menuOpen = median(stepEnds.front().first, stepEnds[stepEnds.size() - 2].first);
    return fmt::format("startup {}\ndriving {}\nmenu {}\nwall {}\nwaited {}\nframes {}\nslowest {} {}\n", startup,
                       driving, menuOpen, slowest->ms, slowest->waitedMs, frames.size(), own(*slowest), step);
}

// Plays the visit in a child of this process over a fresh root and returns what it wrote.
std::string PlayVisit(const fs::path& root) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return "error no pipe\n";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        std::string report;
        try {
            report = PlayVisitHere(root);
        } catch (const std::exception& e) {
            report = fmt::format("error {}\n", e.what());
        }
        for (std::size_t written = 0; written < report.size();) {
            const ssize_t n = ::write(pipeEnds[1], report.data() + written, report.size() - written);
            if (n <= 0)
                break;
            written += static_cast<std::size_t>(n);
        }
        // At once: nothing of this process (its benchmarks' files, the plug-in's fiber) is torn down.
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeEnds[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "error the child playing the visit did not end well\n" + report;
    return report;
}

void BM_MenuVisit(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    const fs::path root = fs::temp_directory_path() / fmt::format("kestrova-bench-visit-{}", ::getpid());
    fs::remove_all(root);
    PrepareRoot(root, records);
    std::string report;
    for (auto _ : state)
        report = PlayVisit(root);
    fs::remove_all(root);

    std::istringstream lines(report);
    std::string word;
    while (lines >> word) {
        if (word == "error") {
            std::string why;
            std::getline(lines, why);
            state.SkipWithError(("the visit: " + why).c_str());
            return;
        }
        double value = 0.0;
        lines >> value;
        if (word == "startup") {
            state.counters["startup_ms"] = value;
        } else if (word == "driving") {
            state.counters["driving_frame_ms"] = value;
        } else if (word == "menu") {
            state.counters["menu_frame_ms"] = value;
        } else if (word == "wall") {
            state.counters["slowest_frame_wall_ms"] = value;
        } else if (word == "waited") {
            state.counters["slowest_frame_waited_ms"] = value;
        } else if (word == "frames") {
            state.counters["frames"] = value;
        } else if (word == "slowest") {
            state.counters["slowest_frame_ms"] = value;
            std::string step;
            std::getline(lines, step);
            state.SetLabel("slowest in:" + step);
        }
    }
    state.counters["records"] = records;
}
// One visit a run (each a whole child process); scripts/bench repeats it.
BENCHMARK(BM_MenuVisit)->ArgName("records")->Arg(500)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
