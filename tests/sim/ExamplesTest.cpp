// Every bundled example scenario runs to its end on a fresh root.
#include "support/SimRun.h"

#include <gtest/gtest.h>

namespace simtest {
namespace {

TEST(Examples, EveryScenarioRunsToItsEnd) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(KESTROVA_SOURCE_DIR) / "examples")) {
        if (entry.path().extension() != ".scn")
            continue;
        ++count;
        TempRoot root;
        const auto result = RunInRoot(root, ReadFile(entry.path()));
        EXPECT_EQ(result.status, 0) << entry.path() << "\n" << result.err;
        EXPECT_EQ(result.err, "") << entry.path();
    }
    EXPECT_GT(count, 0);
}

TEST(Examples, DemoShowsStartRestartAndFrames) {
    TempRoot root;
    const auto result = RunInRoot(root, ReadFile(fs::path(KESTROVA_SOURCE_DIR) / "examples" / "demo.scn"));
    ASSERT_EQ(result.status, 0) << result.err;
    for (const char* shown : {"[Script] Registered", "[Script] Started", "[Script] Restarted", "frame 136, 2516.7 ms"})
        EXPECT_NE(result.out.find(shown), std::string::npos) << shown << "\n" << result.out;
}

}  // namespace
}  // namespace simtest
