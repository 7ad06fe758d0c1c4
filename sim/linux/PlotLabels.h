#pragma once
// Placing labels of a plot that may overlap (the gear labels at close top speeds): each goes into
// the lowest row where it keeps a gap to the label before it.
#include <cstddef>
#include <vector>

namespace sim::picture {

struct Span {
    double left, right;  // pixels
};

// The row of each span (0 = nearest the line they label), in the order given. Spans are placed from
// left to right; a span starts a new row only when it overlaps (or comes within `gap` of) the last
// span of every row so far.
[[nodiscard]] std::vector<std::size_t> StackInRows(const std::vector<Span>& spans, double gap);

}  // namespace sim::picture
