// The simulator's command table: a scenario line must reach the command its author meant, so a
// table where one name hides another is refused when the simulator starts.
#include "Registry.h"

#include <gtest/gtest.h>

namespace {

sim::Command Named(const std::string& name, const std::string& usage) { return {name, usage + " — help", nullptr}; }

TEST(RegistryTest, ATableWhereOneNameHidesAnotherIsRefused) {
    const struct {
        const char* what;
        std::vector<sim::Command> commands;
        std::size_t problems;
    } cases[] = {
        {"distinct names", {Named("frames", "frames N"), Named("print log", "print log")}, 0},
        {"a second word under a command without arguments", {Named("leave", "leave"), Named("leave now", "leave now")}, 0},
        {"the same name twice", {Named("frames", "frames N"), Named("frames", "frames COUNT")}, 1},
        {"a second word under a command taking arguments",
         {Named("vehicle", "vehicle ID MODEL [plate=TEXT]"), Named("vehicle honk", "vehicle honk ID")},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sim::CommandTableProblems(c.commands).size(), c.problems);
    }
}

TEST(RegistryTest, TheSimulatorsOwnTableHasNoProblem) {
    EXPECT_EQ(sim::CommandTableProblems(sim::Commands()), std::vector<std::string>{});
}

}  // namespace
