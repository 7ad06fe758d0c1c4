// The folders of src/ form one stack: a file includes only files of its own folder or of a folder
// below it, so no lower room reaches up into a higher one (docs/working-on-the-code.md).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// From the bottom up; folders on one level do not include each other.
const std::map<std::string, int> kLevel = {
    {"host", 0},   {"platform", 1}, {"util", 2},    {"memory", 3}, {"ui", 3},     {"settings", 3},
    {"menu", 4},   {"gearbox", 4},  {"config", 5},  {"gearmenu", 6}, {"script", 7},
};

TEST(SourceLayersTest, EveryIncludeStaysInItsFolderOrGoesDown) {
    const fs::path src = fs::path(KESTROVA_SOURCE_DIR) / "src";
    const std::regex include(R"(^\s*#\s*include\s*"([a-z]+)/)");
    std::vector<std::string> upward;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
            continue;
        const std::string from = fs::relative(entry.path(), src).begin()->string();
        const auto fromLevel = kLevel.find(from);
        ASSERT_NE(fromLevel, kLevel.end()) << "a folder of src/ without a level: " << from;
        ++files;
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch match;
            if (!std::regex_search(line, match, include) || match[1] == from)
                continue;
            const auto to = kLevel.find(match[1]);
            if (to == kLevel.end() || to->second >= fromLevel->second)
                upward.push_back(fs::relative(entry.path(), src).string() + ":" + std::to_string(number) + ": " + line);
        }
    }
    EXPECT_GT(files, 50) << "the source tree was not found at " << src;
    EXPECT_EQ(upward, std::vector<std::string>{});
}

}  // namespace
