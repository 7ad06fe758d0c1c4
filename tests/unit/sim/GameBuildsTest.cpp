// The simulated game executable carries the file version of the build its game version names, so a
// machine set up with only --game-version logs one consistent build. The plug-in's name tables and
// the simulator's build table are written apart; here they must agree for every number they hold,
// and a number past them runs the executable of the newest build of its line.
#include "SimHost.h"
#include "support/LogCapture.h"
#include "util/GameVersion.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

struct Logged {
    std::string build;        // "1.0.3889.0" of "[Game] Version: Legacy - v1.0.3889.0 (102)", or empty
    std::string fileVersion;  // of "[Game] File version: 1.0.3889.0"
};

Logged Start(int gameVersion) {
    auto& host = sim::Host::Get();
    sim::Options options = host.Config();
    options.gameVersion = gameVersion;
    options.exeVersion = sim::BuildOfGameVersion{};
    host.Configure(options);
    test::LogCapture log;
    LogGameVersion();
    static const std::regex build(R"(\[Game\] Version: \w+ - v(\d+\.\d+\.\d+\.\d+)[ .])");
    static const std::regex fileVersion(R"(\[Game\] File version: (.*)$)");
    Logged logged;
    std::smatch match;
    for (const std::string& line : log.Lines()) {
        if (std::regex_search(line, match, build))
            logged.build = match[1];
        else if (std::regex_search(line, match, fileVersion))
            logged.fileVersion = match[1];
    }
    return logged;
}

TEST(GameBuildsTest, ExecutableIsTheBuildTheVersionNames) {
    const auto check = [](int version) {
        SCOPED_TRACE(version);
        const Logged logged = Start(version);
        ASSERT_FALSE(logged.build.empty());
        EXPECT_EQ(logged.fileVersion, logged.build);
    };
    for (int version = 0; version <= 102; ++version)
        check(version);
    for (int version = 1001; version <= 1012; ++version)
        check(version);
}

TEST(GameBuildsTest, UnknownVersionRunsTheNewestBuildOfItsLine) {
    const struct {
        int version;
        int newest;
    } cases[] = {{103, 102}, {1000, 102}, {-1, 102}, {1013, 1012}, {99999, 1012}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        const Logged unknown = Start(c.version);
        EXPECT_TRUE(unknown.build.empty()) << "named " << unknown.build;
        EXPECT_EQ(unknown.fileVersion, Start(c.newest).build);
    }
}

}  // namespace
