// Start-up, restart and detach as the log shows them, in the log's line format.
#include "support/SimRun.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>

namespace simtest {
namespace {

// Splits log lines into label and message, failing on any line out of the format.
std::vector<std::pair<std::string, std::string>> Parse(const std::vector<std::string>& lines) {
    static const std::regex format(R"(^\[\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z\] \[(.{7})\] (.*)$)");
    std::vector<std::pair<std::string, std::string>> parsed;
    for (const auto& line : lines) {
        std::smatch match;
        EXPECT_TRUE(std::regex_match(line, match, format)) << "line out of format: " << line;
        if (!match.empty())
            parsed.emplace_back(match[1], match[2]);
    }
    return parsed;
}

TEST(StartupTest, LogShowsAttachStartRestartAndDetachInOrder) {
    TempRoot root;
    // With a Configs folder the configuration loader has nothing to report.
    root.Write("game/Kestrova/Configs/readme.txt", "");
    const auto result = RunInRoot(root, "print log\nframes 3\nrestart\nframes 2\n", {"--dump", "state.json"});
    ASSERT_EQ(result.status, 0) << result.err;

    // The lifecycle lines, among those of the other start-up steps (version, settings, offsets).
    std::vector<std::pair<std::string, std::string>> log;
    for (const auto& line : Parse(Lines(ReadFile(root.ModuleDataFolder() / "Kestrova.log")))) {
        if (line.second.starts_with("[Script]") || line.second.starts_with("Kestrova v"))
            log.push_back(line);
    }
    ASSERT_EQ(log.size(), 6u);
    for (const auto& [label, message] : log)
        EXPECT_EQ(label, " INFO  ") << message;
    EXPECT_TRUE(std::regex_match(log[0].second,
                                 std::regex(R"(Kestrova v\d+\.\d+\.\d+ \([0-9a-f]{7}(-dirty)? @ \d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ\))")))
        << log[0].second;
    EXPECT_EQ(log[1].second, "[Script] Data path: " + root.ModuleDataFolder().string());
    const std::vector<std::string> rest{"[Script] Registered", "[Script] Started", "[Script] Restarted",
                                        "[Script] Unregistered"};
    for (std::size_t i = 0; i < rest.size(); ++i)
        EXPECT_EQ(log[2 + i].second, rest[i]);

    // Before the first frame the script is registered but has not started.
    const auto printed = Parse(Lines(result.out));
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed.back().second, "[Script] Registered");

    // The script waits once a frame: the host ran exactly the frames asked for.
    EXPECT_EQ(ReadJson(root.Path() / "run" / "state.json").value("frame", -1), 5);
}

TEST(StartupTest, SecondRestartAlsoResumesWithoutStartingAgain) {
    TempRoot root;
    const auto result = RunInRoot(root, "frames 1\nrestart\nframes 1\nrestart\nframes 1\n");
    ASSERT_EQ(result.status, 0) << result.err;
    const auto text = ReadFile(root.ModuleDataFolder() / "Kestrova.log");
    std::vector<std::string> script;
    for (const auto& [label, message] : Parse(Lines(text))) {
        if (message == "[Script] Started" || message == "[Script] Restarted")
            script.push_back(message);
    }
    EXPECT_EQ(script, (std::vector<std::string>{"[Script] Started", "[Script] Restarted", "[Script] Restarted"}));
}

// The host's selector script listed 12 s after the first frame: start-up waits for it (the game runs
// on meanwhile), gives up after 10 s and the menu finds it when it opens later. A host restart at
// frame 60, inside that wait, resumes with the state start-up built: nothing is made twice.
TEST(StartupTest, SelectorListedLateIsFoundAtAMenuOpeningAndARestartInTheWaitBuildsNothingTwice) {
    for (const bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "restarted at frame 60" : "no restart");
        TempRoot root;
        const std::string scenario = std::string("selector listed=720\nframes 60\n") + (restart ? "restart\n" : "") +
                                     "wait 13s\nprint frame\nprint threads\nkey tap VK_OEM_4\nwait 300ms\n"
                                     "dump open.json\n"
                                     "key tap VK_OEM_4\nwait 300ms\n";
        const auto result = RunInRoot(root, scenario, {"--dump", "closed.json"});
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.out.find("frame 840,"), std::string::npos) << "every frame ran: " << result.out;
        EXPECT_NE(result.out.find("threads started by the script 0\n"), std::string::npos) << result.out;

        std::map<std::string, int> seen;
        for (const auto& [label, message] : Parse(Lines(ReadFile(root.ModuleDataFolder() / "Kestrova.log"))))
            ++seen[message.substr(0, message.find(':'))];
        for (const char* once : {"[Script] Started", "[Settings] Loaded", "[Menu] Wrote the default menu settings",
                                 "[Menu] Selector global found late, when the menu opened"})
            EXPECT_EQ(seen[once], 1) << once;
        EXPECT_EQ(seen["[Script] Restarted"], restart ? 1 : 0);
        // A restart abandons the start-up wait where it is, before it could give up.
        EXPECT_EQ(seen["[Menu] Selector global not found at start-up"], restart ? 0 : 1);

        EXPECT_EQ(ReadJson(root.Path() / "run" / "open.json")["globals"]["selector"], 1) << "held while open";
        EXPECT_EQ(ReadJson(root.Path() / "run" / "closed.json")["globals"]["selector"], 0);
    }
}

}  // namespace
}  // namespace simtest
