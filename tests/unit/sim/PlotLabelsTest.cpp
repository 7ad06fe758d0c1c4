// Gear labels of a plot stack in rows so that none overlaps another, however close the tops of many
// gears lie.
#include "linux/PlotLabels.h"

#include <gtest/gtest.h>

namespace {

using sim::picture::Span;
using sim::picture::StackInRows;

TEST(PlotLabelsTest, OverlappingLabelsGoToTheLowestFreeRow) {
    const struct {
        const char* name;
        std::vector<Span> spans;
        std::vector<std::size_t> rows;
    } cases[] = {
        {"apart: one row", {{0, 100}, {120, 220}, {240, 340}}, {0, 0, 0}},
        {"closer than the gap: the next row", {{0, 100}, {105, 205}}, {0, 1}},
        // Ten labels 40 px apart, 130 px wide: four rows, each reused once its last label has ended.
        {"ten close tops",
         {{0, 130}, {40, 170}, {80, 210}, {120, 250}, {160, 290}, {200, 330}, {240, 370}, {280, 410}, {320, 450},
          {360, 490}},
         {0, 1, 2, 3, 0, 1, 2, 3, 0, 1}},
        // Placed from left to right whatever the order given; rows come back in the order given.
        {"given right to left", {{105, 205}, {0, 100}}, {1, 0}},
        {"none", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rows = StackInRows(c.spans, 10);
        EXPECT_EQ(rows, c.rows);
        // Whatever the input, two labels in one row never come within the gap of each other.
        for (std::size_t a = 0; a < rows.size(); ++a) {
            for (std::size_t b = a + 1; b < rows.size(); ++b) {
                const bool apart = c.spans[a].right + 10 <= c.spans[b].left || c.spans[b].right + 10 <= c.spans[a].left;
                EXPECT_TRUE(rows[a] != rows[b] || apart) << a << " and " << b;
            }
        }
    }
}

}  // namespace
