// SPDX-License-Identifier: MIT
#include "hosts/terminal/changed_rows.h"

#include <cstddef>

namespace intro {

// A newline ends a row, so "a\nb\n" gives two rows and no empty third, while an empty row in the
// middle is kept. Empty input gives none.
std::vector<std::string> split_rows(std::string_view printed) {
    std::vector<std::string> rows;
    while (!printed.empty()) {
        const std::size_t newline = printed.find('\n');
        rows.emplace_back(printed.substr(0, newline));
        if (newline == std::string_view::npos)
            break;
        printed.remove_prefix(newline + 1);
    }
    return rows;
}

void append_cursor_move(std::string& out, int row, int column) {
    out += "\x1b[";
    out += std::to_string(row);
    out += ';';
    out += std::to_string(column);
    out += 'H';
}

// Compares row by row with what was sent last and returns how many rows were sent: after A, B, a
// next of A, C sends only C, at place.top + 1.
int append_changed_rows(std::string& out, DrawnRows& drawn, const CellRect& place,
                        std::vector<std::string> next) {
    if (drawn.place != place) {
        out += "\x1b[0m\x1b[2J";
        // With no rows remembered, each new row counts as changed and is sent to the cleared
        // screen.
        drawn.rows.clear();
        drawn.place = place;
    }
    int sent = 0;
    for (std::size_t i = 0; i < next.size(); ++i) {
        if (i < drawn.rows.size() && drawn.rows[i] == next[i])
            continue;
        append_cursor_move(out, place.top + static_cast<int>(i), place.left);
        out += next[i];
        ++sent;
    }
    drawn.rows = std::move(next);
    return sent;
}

}  // namespace intro
