// docs/simulator.md shows real runs: its interactive session and its run of examples/demo.scn are
// run again, and every line the page shows must be what the simulator prints today ("…" alone on a
// line stands for lines left out; times, build, version and the root's path aside).
#include "support/SimRun.h"

#include <gtest/gtest.h>

#include <regex>

namespace simtest {
namespace {

const fs::path kSource = KESTROVA_SOURCE_DIR;

// The lines of the first code block after `heading` whose first line starts with `command`.
std::vector<std::string> DocBlock(const std::string& heading, const std::string& command) {
    const auto lines = Lines(ReadFile(kSource / "docs" / "simulator.md"));
    auto at = std::find(lines.begin(), lines.end(), heading);
    for (; at != lines.end(); ++at) {
        if (*at == "```" && at + 1 != lines.end() && (at + 1)->starts_with(command))
            break;
    }
    std::vector<std::string> block;
    if (at == lines.end())
        return block;
    for (++at; at != lines.end() && *at != "```"; ++at)
        block.push_back(*at);
    return block;
}

// What differs from run to run: log times, the build and version, the root folder.
std::string Normalized(std::string line, const std::string& root) {
    static const std::regex time(R"(\[\d{4}-\d\d-\d\dT[0-9:.]+Z\])");
    static const std::regex build(R"(\([0-9a-f]{7,} @ [^)]*\))");
    static const std::regex version(R"(\bv\d+\.\d+\.\d+\b)");
    static const std::regex docRoot(R"(/tmp/kestrova-sim-[0-9a-f]+)");
    if (!root.empty()) {
        for (auto at = line.find(root); at != std::string::npos; at = line.find(root))
            line.replace(at, root.size(), "ROOT");
    }
    line = std::regex_replace(line, time, "[TIME]");
    line = std::regex_replace(line, build, "(BUILD)");
    line = std::regex_replace(line, version, "vX");
    return std::regex_replace(line, docRoot, "ROOT");
}

bool IsGap(const std::string& line) {
    const auto text = line.find_first_not_of(' ');
    return text != std::string::npos && line.substr(text) == "…";
}

// Whether `actual` is `shown` with "…" lines (indented or not) standing for any number of lines.
bool Matches(const std::vector<std::string>& shown, std::size_t s, const std::vector<std::string>& actual,
             std::size_t a) {
    if (s == shown.size())
        return a == actual.size();
    if (IsGap(shown[s])) {
        for (std::size_t skip = a; skip <= actual.size(); ++skip) {
            if (Matches(shown, s + 1, actual, skip))
                return true;
        }
        return false;
    }
    return a < actual.size() && shown[s] == actual[a] && Matches(shown, s + 1, actual, a + 1);
}

std::vector<std::string> WithoutTrailingBlanks(std::vector<std::string> lines) {
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

TEST(DocsTest, InteractiveSessionIsWhatTheSimulatorPrints) {
    const auto block = DocBlock("## Interactive mode", "$ scripts/sim --interactive");
    ASSERT_GT(block.size(), 10u);
    // The page's session in pieces: what came before the first prompt, then each command with the
    // lines it printed.
    const std::string prompt = "kestrova> ";
    std::vector<std::string> commands;
    std::vector<std::vector<std::string>> shown(1);
    for (std::size_t i = 1; i < block.size(); ++i) {
        if (block[i].starts_with(prompt)) {
            commands.push_back(block[i].substr(prompt.size()));
            shown.emplace_back();
        } else {
            shown.back().push_back(block[i]);
        }
    }
    std::string typed;
    for (const auto& command : commands)
        typed += command + "\n";

    TempRoot root;
    RunOptions options;
    options.args = {"--root", root.Path().string(), "--interactive"};
    options.viaStdin = true;
    options.scenario = typed;
    const auto result = RunSim(root.Path() / "run", options);
    ASSERT_EQ(result.status, 0) << result.err;

    std::vector<std::vector<std::string>> printed;
    for (std::size_t at = 0;;) {
        const auto next = result.out.find(prompt, at);
        printed.push_back(WithoutTrailingBlanks(Lines(result.out.substr(at, next - at))));
        if (next == std::string::npos)
            break;
        at = next + prompt.size();
    }
    ASSERT_EQ(printed.size(), shown.size()) << result.out;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i == 0 ? std::string("before the first prompt") : "kestrova> " + commands[i - 1]);
        EXPECT_TRUE(Matches(shown[i], 0, printed[i], 0))
            << "shown:\n" << testing::PrintToString(shown[i]) << "\nprinted:\n" << testing::PrintToString(printed[i]);
    }
}

TEST(DocsTest, DemoScenarioRunIsWhatTheSimulatorPrints) {
    const auto block = DocBlock("## Examples", "$ build/linux/bin/kestrova-sim examples/demo.scn");
    ASSERT_GT(block.size(), 2u);
    // Without --root the simulator prints the folder it made first; the test gives its own.
    std::vector<std::string> shown;
    for (std::size_t i = 2; i < block.size(); ++i)
        shown.push_back(Normalized(block[i], ""));

    TempRoot root;
    const auto result = RunInRoot(root, ReadFile(kSource / "examples" / "demo.scn"));
    ASSERT_EQ(result.status, 0) << result.err;
    std::vector<std::string> printed;
    for (const auto& line : WithoutTrailingBlanks(Lines(result.out)))
        printed.push_back(Normalized(line, root.Path().string()));
    EXPECT_TRUE(Matches(shown, 0, printed, 0))
        << "shown:\n" << testing::PrintToString(shown) << "\nprinted:\n" << testing::PrintToString(printed);
}

}  // namespace
}  // namespace simtest
