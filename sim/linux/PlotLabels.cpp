/*
 * Gives each span a row by taking spans in order of their left edge, with ties kept in input
 * order, and putting each into the first row whose last span ends at least `gap` before it.
 */
#include "PlotLabels.h"

#include <algorithm>
#include <numeric>

namespace sim::picture {

std::vector<std::size_t> StackInRows(const std::vector<Span>& spans, double gap) {
    std::vector<std::size_t> order(spans.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return spans[a].left < spans[b].left; });
    std::vector<std::size_t> rows(spans.size(), 0);
    std::vector<double> rowEnds;  // right end of the last span in each row
    for (const std::size_t i : order) {
        std::size_t row = 0;
        // With gap 2, the spans [0,10], [5,8] and [12,20] get rows 0, 1 and 0: 10+2 > 5 pushes the
        // second span up, but 10+2 is not past 12.
        while (row < rowEnds.size() && rowEnds[row] + gap > spans[i].left)
            ++row;
        if (row == rowEnds.size())
            rowEnds.push_back(spans[i].right);
        rowEnds[row] = spans[i].right;
        rows[i] = row;
    }
    return rows;
}

}  // namespace sim::picture
