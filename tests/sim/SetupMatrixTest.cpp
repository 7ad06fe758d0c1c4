// The bundled walkthrough, the story and the ten-gear example as players with other setups run them,
// with every check of the simulator on (docs/simulator.md, Checks). The full product of screens,
// safe zones, units and devices is scripts/check-setups; here a covering set: every pair of values
// of any two of the five dimensions appears in at least one run.
#include "support/SimRun.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <set>
#include <string>
#include <tuple>

namespace simtest {
namespace {

struct PlayerSetup {
    const char* scenario;
    int width, height;
    const char* safeZone;
    const char* unit;
    const char* input;
};

// How a run's setup reads in the test's name and its messages.
void PrintTo(const PlayerSetup& s, std::ostream* out) {
    *out << s.scenario << " " << s.width << "x" << s.height << " safe zone " << s.safeZone << " " << s.unit << " "
         << s.input;
}

constexpr std::array<const char*, 3> kScenarios = {"menu-walkthrough", "story", "ten-gears-and-cvt"};
constexpr std::array<std::array<int, 2>, 5> kScreens = {{{1920, 1080}, {1680, 1050}, {2560, 1080}, {1024, 768},
                                                         {5120, 1440}}};
constexpr std::array<const char*, 3> kSafeZones = {"1.0", "0.9", "0.85"};
constexpr std::array<const char*, 2> kUnits = {"kph", "mph"};
constexpr std::array<const char*, 2> kInputs = {"keyboard", "pad"};

const PlayerSetup kCoveringSet[] = {
    {"menu-walkthrough", 1920, 1080, "1.0", "kph", "keyboard"},
    {"menu-walkthrough", 1680, 1050, "0.9", "mph", "pad"},
    {"story", 2560, 1080, "0.85", "kph", "pad"},
    {"ten-gears-and-cvt", 1024, 768, "0.85", "mph", "keyboard"},
    {"story", 5120, 1440, "1.0", "mph", "keyboard"},
    {"ten-gears-and-cvt", 5120, 1440, "0.9", "kph", "pad"},
    {"story", 1920, 1080, "0.9", "mph", "keyboard"},
    {"ten-gears-and-cvt", 1680, 1050, "1.0", "kph", "keyboard"},
    {"menu-walkthrough", 1024, 768, "1.0", "kph", "pad"},
    {"menu-walkthrough", 2560, 1080, "1.0", "mph", "keyboard"},
    {"menu-walkthrough", 1920, 1080, "0.85", "kph", "pad"},
    {"story", 1680, 1050, "0.85", "kph", "keyboard"},
    {"story", 1024, 768, "0.9", "kph", "keyboard"},
    {"ten-gears-and-cvt", 2560, 1080, "0.9", "kph", "keyboard"},
    {"menu-walkthrough", 5120, 1440, "0.85", "kph", "keyboard"},
    {"ten-gears-and-cvt", 1920, 1080, "1.0", "kph", "keyboard"},
};

// A setup's value in each of the five dimensions, as text.
std::array<std::string, 5> Values(const PlayerSetup& s) {
    return {s.scenario, std::to_string(s.width) + "x" + std::to_string(s.height), s.safeZone, s.unit, s.input};
}

// Every pair of values of two dimensions is run somewhere: an edited table that drops a pair is
// caught here, not by a player.
TEST(SetupMatrixTest, CoveringSetTakesEveryPairOfValues) {
    std::array<std::vector<std::string>, 5> dimensions;
    for (const char* scenario : kScenarios)
        dimensions[0].emplace_back(scenario);
    for (const auto& screen : kScreens)
        dimensions[1].push_back(std::to_string(screen[0]) + "x" + std::to_string(screen[1]));
    for (const char* zone : kSafeZones)
        dimensions[2].emplace_back(zone);
    for (const char* unit : kUnits)
        dimensions[3].emplace_back(unit);
    for (const char* input : kInputs)
        dimensions[4].emplace_back(input);
    std::set<std::tuple<std::size_t, std::string, std::size_t, std::string>> covered;
    for (const PlayerSetup& setup : kCoveringSet) {
        const auto values = Values(setup);
        for (std::size_t i = 0; i < values.size(); ++i) {
            for (std::size_t j = i + 1; j < values.size(); ++j)
                covered.emplace(i, values[i], j, values[j]);
        }
    }
    for (std::size_t i = 0; i < dimensions.size(); ++i) {
        for (std::size_t j = i + 1; j < dimensions.size(); ++j) {
            for (const auto& a : dimensions[i]) {
                for (const auto& b : dimensions[j])
                    EXPECT_TRUE(covered.contains({i, a, j, b})) << "no run has " << a << " with " << b;
            }
        }
    }
}

class SetupMatrixRunTest : public testing::TestWithParam<PlayerSetup> {};

TEST_P(SetupMatrixRunTest, EveryCheckHoldsInEveryFrame) {
    const PlayerSetup& s = GetParam();
    TempRoot root;
    const auto result =
        RunInRoot(root, ReadFile(fs::path(KESTROVA_SOURCE_DIR) / "examples" / (std::string(s.scenario) + ".scn")),
                  {"--check", "--screen", std::to_string(s.width), std::to_string(s.height), "--safezone", s.safeZone,
                   "--unit", s.unit, "--input", s.input});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err.find("check:"), std::string::npos) << result.err;
}

std::string SetupName(const testing::TestParamInfo<PlayerSetup>& info) {
    const PlayerSetup& s = info.param;
    std::string zone = s.safeZone;
    zone.erase(zone.find('.'), 1);
    std::string name = std::string(s.scenario) + "_" + std::to_string(s.width) + "x" + std::to_string(s.height) +
                       "_z" + zone + "_" + s.unit + "_" + s.input;
    for (char& c : name) {
        if (c == '-')
            c = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Covering, SetupMatrixRunTest, testing::ValuesIn(kCoveringSet), SetupName);

}  // namespace
}  // namespace simtest
