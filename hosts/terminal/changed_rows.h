// SPDX-License-Identifier: MIT
// A picture in cells sent as only what changed: the rows of the new frame that differ from
// the rows last drawn, each after a cursor move to its start. Each row as the converter
// prints it stands alone (it sets its own colours and ends with an attribute reset), so
// any subset of rows can be sent in any order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "hosts/terminal/picture_fit.h"

namespace intro {

// What the terminal shows now: where the picture stands and its rows as sent.
struct DrawnRows {
    CellRect place;
    std::vector<std::string> rows;
};

// The rows of a printed picture: split at each '\n' (none kept), a last empty part dropped.
std::vector<std::string> split_rows(std::string_view printed);

// Appends to `out` what turns `drawn` into `next` at `place`; `drawn` becomes it. When
// the place moved or changed size the screen is cleared first and every row is sent.
// Returns the number of rows sent.
int append_changed_rows(std::string& out, DrawnRows& drawn, const CellRect& place,
                        std::vector<std::string> next);

// The cursor move to 1-based (row, column).
void append_cursor_move(std::string& out, int row, int column);

}  // namespace intro
