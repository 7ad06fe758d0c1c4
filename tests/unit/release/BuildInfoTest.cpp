// The banner's build constants as cmake/WriteBuildInfo.cmake writes them at every build, here over a
// small git repository of its own: a clean tree gives its commit id and the commit's time; any
// change (an edited, an untracked or a deleted file) marks the id "-dirty" and gives the time of the
// newest change; building an unchanged tree again leaves the header untouched, so nothing is rebuilt;
// a commit makes the tree clean again under its new id.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class BuildInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(repo_);
        ASSERT_EQ(Shell("git init -q . && git config user.name t && git config user.email t@example.invalid"), 0);
    }
    void TearDown() override { fs::remove_all(folder_); }

    int Shell(const std::string& command) const {
        return std::system(("cd '" + repo_.string() + "' && (" + command + ") >/dev/null 2>&1").c_str());
    }
    void Write(const std::string& name, const std::string& text, const std::string& modified) const {
        std::ofstream(repo_ / name) << text;
        ASSERT_EQ(Shell("touch -d '" + modified + "' '" + name + "'"), 0);
    }
    // Commits everything at `when`; returns the short commit id.
    std::string Commit(const std::string& when) const {
        EXPECT_EQ(Shell("git add -A && GIT_COMMITTER_DATE='" + when + "' git commit -q -m change"), 0);
        const std::string file = (folder_ / "head").string();
        EXPECT_EQ(Shell("git rev-parse --short=7 HEAD > '" + file + "'"), 0);
        std::ifstream in(file);
        std::string id;
        in >> id;
        return id;
    }
    // Runs the script; returns the commit id and the build time it wrote.
    std::pair<std::string, std::string> Build() const {
        const std::string command = std::string("'") + KESTROVA_CMAKE + "' -DSOURCE_DIR='" + repo_.string() +
                                    "' -DOUTPUT='" + header_.string() + "' -DTEMPLATE='" + KESTROVA_SOURCE_DIR +
                                    "/cmake/BuildInfo.h.in' -DVERSION=v9.8.7 -DGIT=git -P '" + KESTROVA_SOURCE_DIR +
                                    "/cmake/WriteBuildInfo.cmake'";
        EXPECT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
        std::ifstream in(header_);
        std::stringstream text;
        text << in.rdbuf();
        std::smatch match;
        const std::string header = text.str();
        static const std::regex values(R"re(KESTROVA_COMMIT_ID "([^"]*)"\s+#define KESTROVA_BUILD_TIME "([^"]*)")re");
        EXPECT_TRUE(std::regex_search(header, match, values)) << header;
        return {match[1], match[2]};
    }

    const fs::path folder_ = fs::temp_directory_path() / ("kestrova_buildinfo_" + std::to_string(::getpid()));
    const fs::path repo_ = folder_ / "repo";
    const fs::path header_ = folder_ / "BuildInfo.h";
};

TEST_F(BuildInfoTest, MarksAChangedTreeAndDatesItsNewestChange) {
    Write("a.txt", "one", "2026-01-01T00:00:00Z");
    Write("b.txt", "two", "2026-01-01T00:00:00Z");
    const std::string first = Commit("2026-01-02T03:04:05Z");
    EXPECT_EQ(Build(), std::make_pair(first, std::string("2026-01-02T03:04:05Z")));

    // Built again unchanged: the header is not written, so what includes it is not rebuilt.
    const auto before = fs::last_write_time(header_);
    fs::last_write_time(header_, before - std::chrono::hours(1));
    const auto aged = fs::last_write_time(header_);
    EXPECT_EQ(Build().first, first);
    EXPECT_EQ(fs::last_write_time(header_), aged);

    const struct {
        const char* change;
        const char* time;
    } changes[] = {
        {"an edited file", "2026-02-03T04:05:06Z"},
        {"an untracked file", "2026-03-04T05:06:07Z"},
        {"a deleted file", "2026-04-05T06:07:08Z"},
    };
    Write("a.txt", "one, edited", changes[0].time);
    EXPECT_EQ(Build(), std::make_pair(first + "-dirty", std::string(changes[0].time))) << changes[0].change;
    Write("new.txt", "three", changes[1].time);
    EXPECT_EQ(Build(), std::make_pair(first + "-dirty", std::string(changes[1].time))) << changes[1].change;
    ASSERT_EQ(Shell("git checkout -q a.txt && rm new.txt b.txt && touch -d '" + std::string(changes[2].time) + "' ."), 0);
    EXPECT_EQ(Build(), std::make_pair(first + "-dirty", std::string(changes[2].time))) << changes[2].change;

    const std::string second = Commit("2026-05-06T07:08:09Z");
    EXPECT_NE(second, first);
    EXPECT_EQ(Build(), std::make_pair(second, std::string("2026-05-06T07:08:09Z")));
}

}  // namespace
