// kestrova-sim's command line, scenario errors and the JSON state.
#include "support/SimRun.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace simtest {
namespace {

struct ErrorCase {
    const char* name;
    std::vector<std::string> args;
    std::string scenario;
    int status;
    std::string message;  // expected in standard error
    bool attached;        // the plug-in was attached (and detached) before the failure
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class CommandLineErrorsTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(CommandLineErrorsTest, ReportTheirLineAndStatus) {
    const auto& c = GetParam();
    TempRoot root;
    const auto result = RunInRoot(root, c.scenario, c.args);
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    const auto log = root.ModuleDataFolder() / "Kestrova.log";
    ASSERT_EQ(fs::exists(log), c.attached);
    if (c.attached) {
        const auto lines = Lines(ReadFile(log));
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(lines.back().ends_with("[Script] Unregistered")) << lines.back();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sim, CommandLineErrorsTest,
    testing::Values(
        ErrorCase{"UnknownCommand", {}, "# set-up\n\nframes 1\nbogus 2\n", 2, "scenario.scn:4: unknown command 'bogus'", false},
        ErrorCase{"UnknownPrintForm", {}, "frames 1\nprint nothing\n", 2, "scenario.scn:2: unknown command 'print nothing'", false},
        ErrorCase{"UnterminatedQuote", {}, "frames 1\ndump \"x.json\n", 2, "scenario.scn:2: missing closing quote", false},
        ErrorCase{"BadNumber", {}, "frames 1\nframes many\nframes 1\n", 2, "scenario.scn:2: not a whole number", true},
        ErrorCase{"DurationWithoutUnit", {}, "wait 5\n", 2, "scenario.scn:1: not a duration", true},
        ErrorCase{"PrintAlone", {}, "frames 1\nprint\n", 2, "scenario.scn:2: print needs a second word: print frame, ", false},
        // Counts and durations beyond their limits are refused before anything runs for hours.
        ErrorCase{"FramesBeyondTheLimit", {}, "frames 99999999999\n", 2,
                  "scenario.scn:1: frames: N must be from 0 to 1000000: '99999999999'", true},
        ErrorCase{"FramesNegative", {}, "frames -1\n", 2, "scenario.scn:1: frames: N must be from 0 to 1000000", true},
        ErrorCase{"WaitBeyondTheLimit", {}, "wait 1e12s\n", 2,
                  "scenario.scn:1: wait: at most 1000000 frames, 16666s at 60 fps: '1e12s'", true},
        ErrorCase{"WaitBeyondTheLimitAtTheFrameRate", {}, "fps 100000\nwait 11s\n", 2,
                  "scenario.scn:2: wait: at most 1000000 frames, 10s at 100000 fps", true},
        ErrorCase{"PauseBeyondTheLimit", {}, "pause 61s\n", 2, "scenario.scn:1: pause: the duration must be from 0 to 60s",
                  true},
        ErrorCase{"WholeNumberOutOfRange", {}, "control tap 99999999999\n", 2,
                  "scenario.scn:1: a whole number out of range: '99999999999'", true},
        ErrorCase{"ExtraArgument", {}, "restart now\n", 2, "scenario.scn:1: usage: restart", true},
        ErrorCase{"FileOutsideTheRoot", {}, "file remove game/../../x\n", 2, "scenario.scn:1: expected a path inside the root", true},
        ErrorCase{"DumpCannotBeWritten", {}, "dump no/such/folder/x.json\n", 1, "scenario.scn:1: cannot write", true},
        ErrorCase{"UnknownOption", {"--bogus"}, "", 1, "unknown option '--bogus'", false},
        ErrorCase{"ExeVersionWithThreeParts", {"--exe-version", "1.0.3586"}, "", 1, "--exe-version", false},
        ErrorCase{"GameVersionNotANumber", {"--game-version", "new"}, "", 1, "--game-version", false}),
    [](const auto& info) { return info.param.name; });

TEST(CommandLineTest, MissingScenarioFileCannotBeRead) {
    TempRoot root;
    RunOptions options{{"--root", root.Path().string(), (root.Path() / "missing.scn").string()}, "", true, {}, {}};
    const auto result = RunSim(root.Path() / "run", options);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("missing.scn: cannot open the scenario"), std::string::npos) << result.err;
}

// A run without --root makes a temporary root, prints it first and removes it at the end, also
// when a line fails; --keep-root keeps it with the plug-in's files.
TEST(CommandLineTest, WithoutRootMakesOneAndPrintsItFirst) {
    const struct {
        std::vector<std::string> args;
        const char* scenario;
        int status;
        bool kept;
    } cases[] = {
        {{"-"}, "frames 1\nprint log\n", 0, false},
        {{"-"}, "frames 1\nprint log\nfps 0\n", 2, false},
        {{"--keep-root", "-"}, "frames 1\nprint log\n", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        TempRoot work;
        RunOptions options{c.args, c.scenario, true, work.Path(), {}};
        const auto result = RunSim(work.Path() / "run", options);
        ASSERT_EQ(result.status, c.status) << result.err;
        const auto lines = Lines(result.out);
        ASSERT_GE(lines.size(), 2u);
        const fs::path made = lines[0];
        ASSERT_TRUE(made.is_absolute()) << lines[0];
        EXPECT_NE(lines[1].find("] Kestrova v"), std::string::npos) << lines[1];
        EXPECT_EQ(fs::exists(made / "game" / "Kestrova" / "Kestrova.log"), c.kept);
        EXPECT_FALSE(fs::exists(made / "localappdata"));
        EXPECT_EQ(fs::exists(made), c.kept);
        fs::remove_all(made);
    }
}

// The game executable is the build --game-version names unless --exe-version says otherwise, in
// either order on the command line.
TEST(CommandLineTest, ExecutableVersionFollowsTheGameVersionUnlessGiven) {
    const struct {
        std::vector<std::string> args;
        const char* logged;
    } cases[] = {
        {{"--game-version", "1012"}, "[Game] File version: 1.0.1158.13"},
        {{"--game-version", "47"}, "[Game] File version: 1.0.1604.0"},
        {{"--exe-version", "1.0.3586.0", "--game-version", "1012"}, "[Game] File version: 1.0.3586.0"},
        {{"--game-version", "1012", "--exe-version", "none"}, "File version detection failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged);
        TempRoot root;
        const auto result = RunInRoot(root, "frames 1\n", c.args);
        ASSERT_EQ(result.status, 0) << result.err;
        const std::string log = ReadFile(root.ModuleDataFolder() / "Kestrova.log");
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    }
}

// --trace-natives writes every call as the game reads it: texts as texts, so two runs of one
// scenario give the same file byte for byte, whatever addresses their texts had.
TEST(CommandLineTest, TraceOfTheNativesIsTheSameForTwoRunsOfAScenario) {
    const std::string scenario =
        "vehicle car adder plate=\"ABC 123\"\nenter car\nframes 2\nwait 500ms\nmenu\nframes 2\n";
    std::string traces[2];
    for (std::string& trace : traces) {
        TempRoot root;
        const fs::path file = root.Path() / "natives.txt";
        const auto result = RunInRoot(root, scenario, {"--trace-natives", file.string()});
        ASSERT_EQ(result.status, 0) << result.err;
        trace = ReadFile(file);
    }
    EXPECT_EQ(traces[0], traces[1]);
    // The plate asked of the car, a text drawn, a rectangle's floats and colour, in calls of their frames.
    for (const char* call : {" 0x7ce1ccb9b293020e(", " 0x25fbb336df1804cb(\"STRING\")", " 0x3a618a217e5154f0(0."})
        EXPECT_NE(traces[0].find(call), std::string::npos) << call;
    for (const std::string& line : Lines(traces[0]))
        ASSERT_TRUE(line.starts_with("frame ") && line.ends_with(")")) << line;
}

// --help describes every option its usage line names, each on a line of its own.
TEST(CommandLineTest, HelpDescribesEveryOptionOfTheUsage) {
    TempRoot work;
    const auto result = RunSim(work.Path() / "run", RunOptions{{"--help"}, "", true, work.Path(), {}});
    ASSERT_EQ(result.status, 0) << result.err;
    const auto lines = Lines(result.out);
    ASSERT_FALSE(lines.empty());
    std::string usage;
    for (const auto& line : lines) {
        if (line.empty())
            break;
        usage += line + " ";
    }
    std::vector<std::string> options;
    for (auto at = usage.find("[--"); at != std::string::npos; at = usage.find("[--", at + 1))
        options.push_back(usage.substr(at + 1, usage.find_first_of(" ]", at + 1) - at - 1));
    ASSERT_FALSE(options.empty()) << usage;
    for (const auto& option : options) {
        const bool described = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.starts_with("  " + option + " ") || line.starts_with("  " + option + ",");
        });
        EXPECT_TRUE(described) << option << "\n" << result.out;
    }
}

TEST(StateDumpTest, HoldsTheHostFieldsAfterTheScenario) {
    TempRoot root;
    // Quoted words with spaces and escapes, and comments, reach the command as one word each.
    const auto result = RunInRoot(root,
                                  "frames 3   # at 60 fps\n"
                                  "fps 30\n"
                                  "wait 100ms\n"
                                  "dump \"mid state.json\" # a comment\n"
                                  "dump \"q\\\"b\\\\s.json\"\n"
                                  "wait 1s\n",
                                  {"--game-version", "2802", "--exe-version", "none", "--dump", "state.json"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");

    const auto mid = ReadJson(root.Path() / "run" / "mid state.json");
    EXPECT_EQ(mid.value("frame", -1), 6);
    EXPECT_NEAR(mid.value("timeMs", -1.0), 150.0, 1e-6);
    EXPECT_TRUE(fs::exists(root.Path() / "run" / "q\"b\\s.json"));

    const auto state = ReadJson(root.Path() / "run" / "state.json");
    ASSERT_TRUE(state.is_object()) << ReadFile(root.Path() / "run" / "state.json");
    EXPECT_EQ(state["frame"], 36);
    EXPECT_NEAR(state["timeMs"].get<double>(), 1150.0, 1e-6);
    EXPECT_EQ(state["gameVersion"], 2802);
    EXPECT_EQ(state["vehicles"], nlohmann::json::object());
    EXPECT_EQ(state["player"], nlohmann::json::parse(R"({"vehicle": null, "seat": null})"));
    EXPECT_EQ(state["notifications"], nlohmann::json::array());
    EXPECT_EQ(state["lastFrame"], nlohmann::json::parse(R"({"texts": [], "rects": [], "sprites": []})"));
    EXPECT_EQ(state["globals"], nlohmann::json::parse(R"({"selector": null})"));
    EXPECT_EQ(state["unknownNatives"], nlohmann::json::array());
}

// Texts are bytes as the game received them, not always UTF-8 (a vehicle's plate, a text cut inside
// a character): each byte that is not part of a UTF-8 character is written as \xNN, the rest as it is.
TEST(StateDumpTest, EscapesBytesThatAreNotUtf8) {
    TempRoot root;
    // "car" + 0xFF as the vehicle's name; a plate with a lead byte cut off (C3), a Latin-1 byte (E9)
    // and a whole two-byte character (C3 A9).
    const auto result = RunInRoot(root, "vehicle \"car\xff\" adder plate=\"AB\xc3 \xe9Z \xc3\xa9\"\nframes 1\nprint state\n",
                                  {"--dump", "state.json"});
    ASSERT_EQ(result.status, 0) << result.err;
    const auto printed = nlohmann::json::parse(result.out, nullptr, false);
    ASSERT_FALSE(printed.is_discarded()) << result.out;
    const auto dumped = ReadJson(root.Path() / "run" / "state.json");
    for (const auto* state : {&printed, &dumped}) {
        ASSERT_TRUE(state->contains("vehicles")) << *state;
        const auto& vehicles = (*state)["vehicles"];
        ASSERT_TRUE(vehicles.contains("car\\xFF")) << vehicles;
        EXPECT_EQ(vehicles["car\\xFF"]["plate"], "AB\\xC3 \\xE9Z \xc3\xa9");
    }
}

}  // namespace
}  // namespace simtest
