// SPDX-License-Identifier: MIT
#include "hosts/terminal/cursor_move.h"

namespace intro {

// Builds the escape sequence for an absolute move: row 3, column 5 gives ESC[3;5H.
void append_cursor_move(std::string& out, int row, int column) {
    out += "\x1b[";
    out += std::to_string(row);
    out += ';';
    out += std::to_string(column);
    out += 'H';
}

}  // namespace intro
