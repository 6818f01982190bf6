// SPDX-License-Identifier: MIT
// The screen model's edits that text, cursor moves and images share: where the cursor
// goes, erasing cells, new lines and scrolling, and writing a character with the pen.
#pragma once

#include "apps/terminal-fidelity/screen_model.h"

namespace intro::fidelity {

// Moves the cursor, kept on the screen; a move ends a pending wrap.
void move_cursor(ScreenModel& s, int column, int row);
// Erases the cells [from, to) of the screen in reading order to the pen's background,
// with what images drew in them.
void erase_cells(ScreenModel& s, int from, int to);
// Moves the screen's text and images up one row; the new bottom row is erased.
void scroll_up(ScreenModel& s);
// The cursor one row down (scrolling at the bottom), to the first column when asked.
void line_feed(ScreenModel& s, bool to_first_column);
// Writes one character at the cursor in the pen's colours and advances the cursor.
void write_glyph(ScreenModel& s, char32_t glyph);
// Forgets what images drew in the cell.
void uncover_cell(ScreenModel& s, int column, int row);

}  // namespace intro::fidelity
