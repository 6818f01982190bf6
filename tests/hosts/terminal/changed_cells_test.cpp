// SPDX-License-Identifier: MIT
// The changed cells gathered into rectangles that cover them all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/terminal/changed_cells.h"

namespace intro {
namespace {

// A grid drawn as rows of '#' (changed) and '.'.
CellGrid grid(const std::vector<std::string>& rows) {
    CellGrid g;
    g.rows = static_cast<int>(rows.size());
    // The width is taken from the first row, so a drawing needs at least one row and all its rows
    // must be equally long; otherwise the row-by-row index used below would point at the wrong
    // cell.
    g.columns = static_cast<int>(rows[0].size());
    for (const std::string& row : rows) {
        for (const char c : row)
            g.changed.push_back(c == '#');
    }
    return g;
}

TEST(ChangedCells, EveryChangedCellIsCoveredByFewRectangles) {
    const struct {
        const char* name;
        std::vector<std::string> rows;
        // How many unchanged cells side by side may be swallowed to keep one rectangle. In "#..#"
        // two cells lie between the changed ones, so a gap of 1 leaves two boxes and a gap of 2
        // makes one.
        int gap;
        // Left, top, right, bottom, counted from 0 with both ends included: {1, 0, 1, 2} is column
        // 1 from row 0 to row 2. The order of the boxes is compared too.
        std::vector<CellBox> boxes;
    } cases[] = {
        {"nothing", {"....", "...."}, 1, {}},
        {"everything: one", {"####", "####"}, 0, {{0, 0, 3, 1}}},
        {"one cell", {"....", "..#."}, 0, {{2, 1, 2, 1}}},
        {"two cells a gap apart", {"#..#"}, 1, {{0, 0, 0, 0}, {3, 0, 3, 0}}},
        {"two cells a gap apart, bridged", {"#..#"}, 2, {{0, 0, 3, 0}}},
        {"a column", {".#..", ".#..", ".#.."}, 0, {{1, 0, 1, 2}}},
        {"a row between ends the rectangle",
         {"#...", "....", "#..."},
         1,
         {{0, 0, 0, 0}, {0, 2, 0, 2}}},
        {"a diagonal within the gap", {"#...", ".#..", "..#."}, 0, {{0, 0, 2, 2}}},
        {"a cell below, out of reach sideways", {"#...", "...#"}, 1, {{0, 0, 0, 0}, {3, 1, 3, 1}}},
        // Two rectangles joined by a cell below both of them.
        {"a fork joined", {"#..#", "#..#", "####"}, 0, {{0, 0, 3, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CellGrid g = grid(c.rows);
        const std::vector<CellBox> boxes = changed_boxes(g, c.gap);
        EXPECT_EQ(boxes, c.boxes);
        // Coverage is checked apart from the expected boxes, so a wrong list in the table cannot
        // hide a changed cell that would never be redrawn.
        for (int row = 0; row < g.rows; ++row) {
            for (int column = 0; column < g.columns; ++column) {
                if (!g.changed[static_cast<std::size_t>(row * g.columns + column)])
                    continue;
                bool covered = false;
                for (const CellBox& b : boxes)
                    covered = covered || (b.left <= column && column <= b.right && b.top <= row &&
                                          row <= b.bottom);
                EXPECT_TRUE(covered) << row << "," << column;
            }
        }
    }
}

}  // namespace
}  // namespace intro
