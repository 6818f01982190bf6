// SPDX-License-Identifier: MIT
#include "hosts/terminal/changed_cells.h"

#include <algorithm>

namespace intro {

namespace {

// Compares columns only; the caller passes boxes that reach the row above or the current one.
// Edges are inclusive, hence the + 1: with gap 2, a box ending at column 3 is near one starting at
// 6, with 4 and 5 between them.
bool near(const CellBox& a, const CellBox& b, int gap) {
    return a.left <= b.right + gap + 1 && b.left <= a.right + gap + 1;
}

void take_in(CellBox& box, const CellBox& other) {
    box.left = std::min(box.left, other.left);
    box.top = std::min(box.top, other.top);
    box.right = std::max(box.right, other.right);
    box.bottom = std::max(box.bottom, other.bottom);
}

}  // namespace

std::vector<CellBox> changed_boxes(const CellGrid& grid, int gap) {
    std::vector<CellBox> done;
    std::vector<CellBox> open;  // the boxes that reach the row above
    std::vector<CellBox> next;
    for (int row = 0; row < grid.rows; ++row) {
        next.clear();
        const auto changed = [&](int column) {
            return grid.changed[static_cast<std::size_t>(row * grid.columns + column)];
        };
        for (int column = 0; column < grid.columns;) {
            if (!changed(column)) {
                ++column;
                continue;
            }
            // A span of changed cells with gaps of up to `gap` in it.
            CellBox box{column, row, column, row};
            // The limit moves along with box.right. With gap 1 and changed columns 2, 4 and 7, the
            // span takes in 4, looks as far as 6 and ends as 2 to 4; column 7 starts another.
            for (int at = column + 1; at < grid.columns && at <= box.right + gap + 1; ++at) {
                if (changed(at))
                    box.right = at;
            }
            column = box.right + 1;
            // It joins the boxes above it and the boxes of this row it now reaches.
            for (bool grown = true; grown;) {
                // Each join may widen the box until it reaches one already passed over, so both
                // lists are gone through again until nothing joins.
                grown = false;
                for (std::vector<CellBox>* boxes : {&open, &next}) {
                    for (std::size_t i = 0; i < boxes->size();) {
                        if (near((*boxes)[i], box, gap)) {
                            take_in(box, (*boxes)[i]);
                            // The next box slides into place i, so i stays.
                            boxes->erase(boxes->begin() + static_cast<std::ptrdiff_t>(i));
                            grown = true;
                        } else {
                            ++i;
                        }
                    }
                }
            }
            box.bottom = row;
            next.push_back(box);
        }
        // What is left in `open` was joined by no span of this row and can't grow any more.
        done.insert(done.end(), open.begin(), open.end());
        open.swap(next);
    }
    done.insert(done.end(), open.begin(), open.end());
    // Boxes are gathered in the order they stopped growing, so a tall one from row 0 may come
    // after a short one from row 2.
    std::sort(done.begin(), done.end(), [](const CellBox& a, const CellBox& b) {
        return a.top != b.top ? a.top < b.top : a.left < b.left;
    });
    return done;
}

}  // namespace intro
