// docs/simulator.md shows real runs: its interactive session and its run of examples/demo.scn are
// run again, and every line the page shows must be what the simulator prints today ("…" alone on a
// line stands for lines left out; times, build, version and the root's path aside). Every command
// the simulator lists in `help` is described in the page's scenario language.
#include "support/SimRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string_view>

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
    static const std::regex build(R"(\([0-9a-f]{7,}(-dirty)? @ [^)]*\))");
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

// Whether gtest's filter `pattern` ('*' any text, '?' one character) takes the full test name.
bool FilterTakes(std::string_view pattern, std::string_view name) {
    if (pattern.empty())
        return name.empty();
    if (pattern[0] == '*')
        return FilterTakes(pattern.substr(1), name) || (!name.empty() && FilterTakes(pattern, name.substr(1)));
    return !name.empty() && (pattern[0] == '?' || pattern[0] == name[0]) &&
           FilterTakes(pattern.substr(1), name.substr(1));
}

TEST(DocsTest, EveryTestTheDocsCiteExists) {
    // A test is cited in backquotes by its gtest name ("SuiteTest.Case", "Sim/SuiteTest.Case/Param",
    // wildcards allowed), so a reader can pass it to --gtest_filter.
    static const std::regex cited(R"(`((?:[A-Za-z]+/)?[A-Z][A-Za-z0-9]*Test\.[A-Za-z0-9_*?/]+)`)");
    std::vector<std::string> names;
    const testing::UnitTest& tests = *testing::UnitTest::GetInstance();
    for (int s = 0; s < tests.total_test_suite_count(); ++s) {
        const testing::TestSuite& suite = *tests.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t)
            names.push_back(std::string(suite.name()) + "." + suite.GetTestInfo(t)->name());
    }
    std::size_t checked = 0;
    for (const auto& page : fs::directory_iterator(kSource / "docs")) {
        if (page.path().extension() != ".md")
            continue;
        const std::string text = ReadFile(page.path());
        for (std::sregex_iterator at(text.begin(), text.end(), cited), end; at != end; ++at) {
            const std::string pattern = (*at)[1];
            if (pattern.ends_with(".cpp") || pattern.ends_with(".h"))
                continue;  // a test file, not a test
            ++checked;
            EXPECT_TRUE(std::any_of(names.begin(), names.end(),
                                    [&](const std::string& name) { return FilterTakes(pattern, name); }))
                << page.path().filename().string() << " cites " << pattern << ", which runs no test";
        }
    }
    EXPECT_GT(checked, 0u);
}

TEST(DocsTest, TestFilesHoldTheSuiteTheyAreNamedAfter) {
    // As docs/working-on-the-code.md says: a file XTest.cpp holds the suite XTest, and any other
    // suite of a file is named <Subject>Test too.
    std::map<std::string, std::set<std::string>> suitesOfFile;
    const testing::UnitTest& tests = *testing::UnitTest::GetInstance();
    for (int s = 0; s < tests.total_test_suite_count(); ++s) {
        const testing::TestSuite& suite = *tests.GetTestSuite(s);
        if (suite.total_test_count() == 0)
            continue;
        std::string name = suite.name();
        name = name.substr(name.find('/') + 1);  // a parameterized suite's instance prefix
        suitesOfFile[suite.GetTestInfo(0)->file()].insert(name);
    }
    for (const auto& [file, suites] : suitesOfFile) {
        const std::string stem = fs::path(file).stem().string();
        EXPECT_TRUE(suites.contains(stem)) << file << " holds no suite " << stem;
        for (const auto& suite : suites)
            EXPECT_TRUE(suite.ends_with("Test")) << file << ": suite " << suite;
    }
}

// The command names `help` lists: the words of each usage before its first argument ("print log",
// "key" of "key down|up|tap NAME", "back" of "back [COUNT]").
std::vector<std::string> ListedCommands() {
    TempRoot root;
    const auto result = RunInRoot(root, "help\n");
    EXPECT_EQ(result.status, 0) << result.err;
    static const std::regex word("[a-z][a-z-]*");
    std::vector<std::string> names;
    for (const std::string& line : Lines(result.out)) {
        if (!line.starts_with("  ") || line.find(" — ") == std::string::npos)
            continue;
        std::istringstream usage(line.substr(0, line.find(" — ")));
        std::string name;
        for (std::string w; usage >> w && std::regex_match(w, word);)
            name += (name.empty() ? "" : " ") + w;
        names.push_back(name);
    }
    return names;
}

TEST(DocsTest, EveryCommandIsDescribedInTheSimulatorPage) {
    const std::vector<std::string> names = ListedCommands();
    ASSERT_TRUE(std::find(names.begin(), names.end(), "print log") != names.end() &&
                std::find(names.begin(), names.end(), "key") != names.end())
        << "help's lines are not read as they are written";
    // Each name read is a command: `help NAME` answers for every one.
    std::string asks;
    for (const auto& name : names)
        asks += "help " + name + "\n";
    TempRoot root;
    const auto asked = RunInRoot(root, asks);
    ASSERT_EQ(asked.status, 0) << asked.err;

    // A command is described where its usage starts a span in backquotes: `print gear ID`, `leave`.
    const std::string page = ReadFile(kSource / "docs" / "simulator.md");
    const auto start = page.find("\n## Scenario language\n");
    ASSERT_NE(start, std::string::npos);
    const std::string section = page.substr(start, page.find("\n## ", start + 1) - start);
    for (const auto& name : names) {
        EXPECT_TRUE(section.find("`" + name + "`") != std::string::npos ||
                    section.find("`" + name + " ") != std::string::npos)
            << "docs/simulator.md describes no command " << name << " under \"Scenario language\"";
    }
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
    options.cwd = root.Path() / "run";  // the session's screenshot lands there, not in the caller's folder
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
