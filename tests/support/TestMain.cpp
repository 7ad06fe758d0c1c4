// The unit tests' main. Every in-process test starts from a simulated host as it is made (Reset:
// no vehicle, key, drawing, movie, texture, notification, name or script of an earlier test, the
// host's own natives, its starting options and frame rate); a test that calls a native the host
// does not know, or one with another number of arguments than the game reads, fails, so a test
// cannot leave its world, its stand-ins or its unknown calls behind for the next one, in any order.
#include "SimHost.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

namespace {

class HostNativesListener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { sim::Host::Get().Reset(); }

    void OnTestEnd(const testing::TestInfo&) override {
        // Runs before the result is printed, while the test is still the current one: a failure
        // added here is the test's own.
        const auto& unknown = sim::Host::Get().UnknownNatives();
        if (!unknown.empty()) {
            std::string hashes;
            for (const auto hash : unknown)
                hashes += fmt::format(" 0x{:016x}", hash);
            ADD_FAILURE() << "natives the simulated host does not know were called:" << hashes;
        }
        const auto& wrongCounts = sim::Host::Get().WrongArgumentCounts();
        if (!wrongCounts.empty()) {
            std::string calls;
            for (const auto& wrong : wrongCounts)
                calls += fmt::format(" 0x{:016x} with {} arguments", wrong.hash, wrong.count);
            ADD_FAILURE() << "natives were called with another number of arguments than the game reads:" << calls;
        }
        sim::Host::Get().Reset();
    }
};

// The tests written in tests/unit/, which run in this process (the others run the simulator as a
// child process), as a filter of whole suites.
std::string InProcessFilter() {
    std::string filter;
    const testing::UnitTest& tests = *testing::UnitTest::GetInstance();
    for (int i = 0; i < tests.total_test_suite_count(); ++i) {
        const testing::TestSuite& suite = *tests.GetTestSuite(i);
        if (suite.total_test_count() == 0)
            continue;
        const std::string file = suite.GetTestInfo(0)->file();
        if (file.find("/tests/unit/") != std::string::npos)
            filter += (filter.empty() ? "" : ":") + std::string(suite.name()) + ".*";
    }
    return filter;
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // --in-process: only the in-process tests (scripts/test runs them shuffled in one process).
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--in-process")
            GTEST_FLAG_SET(filter, InProcessFilter());
    }
    testing::UnitTest::GetInstance()->listeners().Append(new HostNativesListener);
    return RUN_ALL_TESTS();
}
