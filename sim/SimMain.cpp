// kestrova-sim's command line and run: options, the scenario, process attach and detach around
// it, the final dump. Portable C++ only: the same file is built into the stand-in game executable.
#include "SimMain.h"

#include "Interactive.h"
#include "Scenario.h"
#include "State.h"
#include "Utf8Path.h"
#include "model/Checks.h"
#include "model/Drawing.h"
#include "model/Input.h"
#include "model/NativeTrace.h"
#include "model/PluginFiles.h"

#include <array>
#include <charconv>
#include <optional>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace sim {

namespace {

namespace fs = std::filesystem;

// Printed after a usage error and at the head of --help.
constexpr const char* kUsage =
    "usage: kestrova-sim [--root DIR] [--keep-root] [--game-version N] [--exe-version A.B.C.D|none]\n"
    "                    [--module NAME] [--localappdata none] [--language N] [--dump FILE] [--interactive]\n"
    "                    [--screen W H] [--safezone Z] [--unit kph|mph] [--input pad|keyboard] [--check]\n"
    "                    [--trace-natives FILE] [SCENARIO|-]\n";

// --help: the usage and every option with its default.
constexpr const char* kOptionHelp =
    "Runs the plug-in against the simulated host: the scenario's commands, one a line (help lists them).\n"
    "\n"
    "  SCENARIO              a scenario file; - or none reads standard input\n"
    "  --root DIR            the simulated machine: DIR/game/ holds the module and its data folder\n"
    "                        Kestrova/, DIR/localappdata/ is the Local AppData folder (default: a new\n"
    "                        temporary folder, printed first and removed at the end)\n"
    "  --keep-root           keep the temporary root after the run, to read its log and files\n"
    "  --game-version N      the game build number the host reports (default 102)\n"
    "  --exe-version A.B.C.D the game executable's file version, or none for no version information\n"
    "                        (default: the build --game-version names, 1.0.3889.0 for 102)\n"
    "  --module NAME         the plug-in module's file name, without folders (default Kestrova.asi)\n"
    "  --localappdata none   the Local AppData query yields no path\n"
    "  --language N          the game's interface language, 0 (English, the default) to 12\n"
    "  --dump FILE           after the run, write the JSON state to FILE\n"
    "  --interactive         after SCENARIO (if any), read commands from the terminal, printing the\n"
    "                        menu after each command that ran frames; quit ends\n"
    "  --screen W H          the player's screen resolution; the aspect ratio follows (default 1920 1080)\n"
    "  --safezone Z          the game's safe-zone size, 0.5 to 1 (the display setting allows 0.9 to 1;\n"
    "                        default 1)\n"
    "  --unit kph|mph        the player's speed unit, written into the plug-in's settings_general.ini\n"
    "                        before the first frame (default: the file as it is)\n"
    "  --input pad|keyboard  the player's device: menu-key commands tap its controls, drive moves them\n"
    "                        (default keyboard)\n"
    "  --check               check in every frame what every player relies on; each fault is a line\n"
    "                        \"check: frame N: ...\" on standard error and the exit status is 1\n"
    "  --trace-natives FILE  write every native call of the plug-in to FILE as it is made: its frame,\n"
    "                        hash and arguments as the game reads them (texts quoted), one a line\n"
    "  --help, -h            this text\n"
    "\n"
    "Exit status: 0 when the scenario ran to its end, 2 when a scenario line is wrong, 1 otherwise.\n"
    "The scenario language: docs/simulator.md.\n";

// A command line that cannot be used (exit status 1).
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Optional members stay empty unless their option was given, so ApplySetup changes only what the
// command line names; a scenario of "-" means standard input.
struct CommandLine {
    Options options;
    bool rootGiven = false;
    bool keepRoot = false;  // keep the temporary root made when no --root was given
    std::string scenario = "-";
    std::string dump;
    bool interactive = false;  // after the scenario (if any), commands from the terminal
    bool help = false;
    // The player's setup.
    std::optional<std::array<int, 2>> screen;
    std::optional<float> safeZone;
    std::optional<bool> mph;
    std::optional<InputDevice> input;
    bool check = false;
    std::string traceNatives;  // the file every native call is written to, or none
};

// Applies the player's setup of the command line; the unit once the plug-in has its data folder.
void ApplySetup(Host& host, const CommandLine& line) {
    if (line.screen) {
        Screen& screen = ScreenSettings();
        screen.width = (*line.screen)[0];
        screen.height = (*line.screen)[1];
        // Both aspects follow the resolution: 1920 by 1080 gives about 1.778.
        screen.aspect = screen.physicalAspect =
            static_cast<float>(screen.width) / static_cast<float>(screen.height);
    }
    if (line.safeZone)
        ScreenSettings().safeZone = *line.safeZone;
    if (line.input)
        PlayerInputDevice() = *line.input;
    if (line.mph)
        SetSpeedUnit(host, *line.mph);
    // Called on every run, so a run without --check sets the checks off explicitly.
    EnableChecks(line.check);
}

int ToInt(const std::string& text, const std::string& option) {
    int value = 0;
    // The whole text must be consumed and fit an int: "12" parses, while "12a", "" and
    // "99999999999" throw.
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size())
        throw UsageError(option + ": not a whole number: '" + text + "'");
    return value;
}

// The first three parts end at a dot and the fourth takes the rest: "1.0.3889.0" gives {1, 0,
// 3889, 0}; "1.2.3" fails on a missing dot, "1.2.3.4.5" because "4.5" is not a number, and
// "1..3.4" on its empty part.
ExeVersion ToExeVersion(const std::string& text) {
    if (text == "none")
        return NoVersionInformation{};
    FileVersion parts{};
    std::size_t start = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::size_t end = i + 1 < parts.size() ? text.find('.', start) : text.size();
        if (end == std::string::npos)
            throw UsageError("--exe-version: expected A.B.C.D or none: '" + text + "'");
        const std::string part = text.substr(start, end - start);
        unsigned value = 0;
        const auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (part.empty() || ec != std::errc() || ptr != part.data() + part.size() || value > 0xFFFF)
            throw UsageError("--exe-version: expected A.B.C.D (0 to 65535 each) or none: '" + text + "'");
        parts[i] = static_cast<std::uint16_t>(value);
        start = end + 1;
    }
    return parts;
}

// Arguments are read left to right, so a repeated option keeps its last value.
CommandLine ParseCommandLine(int argc, char** argv) {
    CommandLine line;
    bool scenarioGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // value() consumes the next argument by advancing i, so the loop skips it; --screen calls
        // it twice for its two numbers.
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                throw UsageError(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            line.help = true;
        } else if (arg == "--root") {
            line.options.root = PathFromUtf8(value());
            line.rootGiven = true;
        } else if (arg == "--keep-root") {
            line.keepRoot = true;
        } else if (arg == "--game-version") {
            line.options.gameVersion = ToInt(value(), arg);
        } else if (arg == "--language") {
            line.options.language = ToInt(value(), arg);
            if (line.options.language < 0 || line.options.language > 12)
                throw UsageError("--language: 0 (English) to 12");
        } else if (arg == "--exe-version") {
            line.options.exeVersion = ToExeVersion(value());
        } else if (arg == "--module") {
            line.options.moduleName = value();
            if (line.options.moduleName.empty() || line.options.moduleName.find_first_of("/\\") != std::string::npos)
                throw UsageError("--module: a file name without folders: '" + line.options.moduleName + "'");
        } else if (arg == "--localappdata") {
            if (value() != "none")
                throw UsageError("--localappdata: only 'none' is known");
            line.options.localAppData = false;
        } else if (arg == "--dump") {
            line.dump = value();
        } else if (arg == "--interactive") {
            line.interactive = true;
        } else if (arg == "--screen") {
            const int width = ToInt(value(), arg);
            const int height = ToInt(value(), arg);
            if (width <= 0 || height <= 0)
                throw UsageError("--screen: a width and a height above 0");
            line.screen = std::array<int, 2>{width, height};
        } else if (arg == "--safezone") {
            const std::string text = value();
            float zone = 0.0f;
            const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), zone);
            if (ec != std::errc() || ptr != text.data() + text.size() || !(zone >= 0.5f && zone <= 1.0f))
                throw UsageError("--safezone: a size from 0.5 to 1: '" + text + "'");
            line.safeZone = zone;
        } else if (arg == "--unit") {
            const std::string unit = value();
            if (unit != "kph" && unit != "mph")
                throw UsageError("--unit: kph or mph");
            line.mph = unit == "mph";
        } else if (arg == "--input") {
            const std::string device = value();
            if (device != "pad" && device != "keyboard")
                throw UsageError("--input: pad or keyboard");
            line.input = device == "pad" ? InputDevice::Pad : InputDevice::Keyboard;
        } else if (arg == "--check") {
            line.check = true;
        } else if (arg == "--trace-natives") {
            line.traceNatives = value();
        } else if (arg.size() > 1 && arg[0] == '-') {
            throw UsageError("unknown option '" + arg + "'");
        } else if (scenarioGiven) {
            throw UsageError("more than one scenario: '" + arg + "'");
        } else {
            line.scenario = arg;
            scenarioGiven = true;
        }
    }
    // Only an explicit "-" conflicts; with no scenario given, the default "-" is simply not read
    // in interactive mode.
    if (line.interactive && line.scenario == "-" && scenarioGiven)
        throw UsageError("--interactive reads the terminal: the scenario cannot be standard input");
    return line;
}

// A new folder under the system's temporary folder, with the game folder the module lies in.
fs::path MakeTemporaryRoot() {
    std::random_device seed;
    std::mt19937_64 random(seed());
    const fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::ostringstream name;
        // A 40-bit random value in hex names the folder; create_directory returns false for a name
        // already taken, which is retried up to 100 times.
        name << "kestrova-sim-" << std::hex << (random() & 0xFFFFFFFFFFull);
        const fs::path root = base / name.str();
        if (fs::create_directory(root)) {
            // The module and the executable paths both lie under root/game.
            fs::create_directory(root / "game");
            return root;
        }
    }
    throw std::runtime_error("cannot make a temporary root under " + base.string());
}

// The temporary root of a run without --root, removed when the run ends however it ends, so runs
// leave nothing behind; an empty path (--keep-root, or a root of the caller's) is left alone.
struct TemporaryRootRemoval {
    fs::path root;
    TemporaryRootRemoval() = default;
    TemporaryRootRemoval(const TemporaryRootRemoval&) = delete;
    TemporaryRootRemoval& operator=(const TemporaryRootRemoval&) = delete;
    ~TemporaryRootRemoval() {
        // Errors go into the error_code, so the destructor never throws.
        std::error_code ignored;
        if (!root.empty())
            fs::remove_all(root, ignored);
    }
};

std::vector<ScenarioLine> LoadScenario(const std::string& source) {
    if (source == "-")
        return ReadScenario(std::cin);
    std::ifstream in(PathFromUtf8(source), std::ios::binary);
    if (!in)
        throw LineError(0, 2, "cannot open the scenario");
    return ReadScenario(in);
}

std::string Where(const std::string& source, int line) {
    const std::string name = source == "-" ? "<stdin>" : source;
    // E.g. ("run.txt", 7) gives "run.txt:7", and ("-", 0) gives "<stdin>".
    return line > 0 ? name + ":" + std::to_string(line) : name;
}

}  // namespace

int SimMain(int argc, char** argv, const PluginBinding& plugin) {
    // The command table is checked before the command line, so a broken registry fails every run
    // with status 1.
    if (const auto problems = CommandTableProblems(Commands()); !problems.empty()) {
        for (const auto& problem : problems)
            std::cerr << "kestrova-sim: " << problem << "\n";
        return 1;
    }
    CommandLine line;
    try {
        line = ParseCommandLine(argc, argv);
    } catch (const UsageError& e) {
        std::cerr << "kestrova-sim: " << e.what() << "\n" << kUsage;
        return 1;
    }
    // Only after the whole line has parsed, so a bad option beside --help still reports a usage
    // error.
    if (line.help) {
        std::cout << kUsage << "\n" << kOptionHelp;
        return 0;
    }

    // The whole scenario is read before any root is made or the plug-in attached, so an unreadable
    // one runs nothing and leaves nothing behind.
    std::vector<ScenarioLine> scenario;
    try {
        if (!line.interactive || line.scenario != "-")
            scenario = LoadScenario(line.scenario);
    } catch (const LineError& e) {
        std::cerr << "kestrova-sim: " << Where(line.scenario, e.line) << ": " << e.what() << "\n";
        return e.status;
    }

    int status = 0;
    // Declared outside the try, so its destructor removes the root on every exit, including the
    // early return after a failed attach and the catch below.
    TemporaryRootRemoval removal;
    try {
        if (!line.rootGiven) {
            line.options.root = MakeTemporaryRoot();
            if (!line.keepRoot)
                removal.root = line.options.root;
            // Flushed by endl, so the root's path appears before any scenario output.
            std::cout << Utf8FromPath(line.options.root) << std::endl;
        }
        Host& host = Host::Get();
        host.Configure(line.options);
        std::shared_ptr<std::ostream> trace;
        // Tracing is set up before the plug-in is attached, so it is in place before the plug-in
        // runs any code.
        if (!line.traceNatives.empty())
            trace = TraceNatives(host, PathFromUtf8(line.traceNatives));
        // A missing attach function counts as a plug-in that could not be loaded.
        if (!plugin.attach || !plugin.attach(host)) {
            std::cerr << "kestrova-sim: the plug-in could not be loaded\n";
            return 1;
        }
        // A failing line ends only the scenario: detach, the dump and the trace flush below still
        // run.
        try {
            ApplySetup(host, line);
            RunScenario(host, scenario, std::cout);
            if (line.interactive)
                RunInteractive(host, std::cin, std::cout);
        } catch (const LineError& e) {
            // Standard output is flushed first, so output already printed comes before the error
            // on a shared terminal.
            std::cout.flush();
            std::cerr << "kestrova-sim: " << Where(line.scenario, e.line) << ": " << e.what() << "\n";
            status = e.status;
        }
        if (plugin.detach)
            plugin.detach(host);
        if (!line.dump.empty())
            WriteState(host, PathFromUtf8(line.dump));
        if (trace)
            trace->flush();
        // Check faults turn status 0 into 1 but keep a status of 2 from a bad line.
        if (CheckFaultCount() > 0) {
            std::cout.flush();
            std::cerr << "kestrova-sim: the checks found " << CheckFaultCount() << " faults in "
                      << CheckFaultFrames() << " frames\n";
            if (status == 0)
                status = 1;
        }
    } catch (const std::exception& e) {
        // Any other failure, such as making the root, attaching or writing the dump, ends with
        // status 1, and detach is skipped if the failure came before it.
        std::cerr << "kestrova-sim: " << e.what() << "\n";
        return 1;
    }
    std::cout.flush();
    return status;
}

}  // namespace sim
