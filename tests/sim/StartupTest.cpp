// Start-up, restart and detach as the log shows them, in the log's line format.
#include "support/SimRun.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace simtest
