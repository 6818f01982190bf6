// SPDX-License-Identifier: MIT
// The absolute cursor move that places an image at its cell.
#pragma once

#include <string>

namespace intro {

// The cursor move to 1-based (row, column).
void append_cursor_move(std::string& out, int row, int column);

}  // namespace intro
