// SPDX-License-Identifier: MIT
// The cells of a picture whose pixels changed, gathered into few rectangles: a rectangle
// costs its own start on the link, so neighbours a small gap apart go together, and a
// rectangle grows down over the changed cells of the rows below it.
#pragma once

#include <vector>

namespace intro {

// The changed cells, row after row.
struct CellGrid {
    int columns = 0;
    int rows = 0;
    std::vector<bool> changed;
};

// A rectangle of cells, 0-based, left to right and top to bottom inclusive.
struct CellBox {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;
    friend bool operator==(const CellBox&, const CellBox&) = default;
};

// Rectangles that cover every changed cell, ordered by their top left cell, top to bottom
// then left to right. Changed cells up to `gap` unchanged cells apart in a row share one,
// and a row's changed cells join a rectangle of the row above that they overlap or come
// within `gap` cells of sideways.
std::vector<CellBox> changed_boxes(const CellGrid& grid, int gap);

}  // namespace intro
