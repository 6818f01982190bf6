// SPDX-License-Identifier: MIT
#include "apps/terminal-fidelity/screen_edits.h"

#include <algorithm>

namespace intro::fidelity {

namespace {

// Reverse video swaps the two colours, defaults included: with reverse on and no foreground
// chosen, the background is the default foreground. pen_foreground mirrors this.
Rgb pen_background(const ScreenModel& s) {
    const CellColour& bg = s.reverse ? s.fg : s.bg;
    if (bg.is_default)
        return s.reverse ? default_foreground : default_background;
    return bg.rgb;
}

Rgb pen_foreground(const ScreenModel& s) {
    const CellColour& fg = s.reverse ? s.bg : s.fg;
    if (fg.is_default)
        return s.reverse ? default_background : default_foreground;
    return fg.rgb;
}

}  // namespace

// Callers rely on the clamping and pass targets off the screen, such as a row above the top or the
// column right of an image.
void move_cursor(ScreenModel& s, int column, int row) {
    s.column = std::clamp(column, 0, s.columns - 1);
    s.row = std::clamp(row, 0, s.rows - 1);
    s.pending_wrap = false;
}

// Clears only the covered flags and leaves the pixel colours. The cell must be on the screen, as
// nothing is checked here.
void uncover_cell(ScreenModel& s, int column, int row) {
    const int width = s.columns * s.cell_width;
    for (int y = row * s.cell_height; y < (row + 1) * s.cell_height; ++y) {
        const auto line = static_cast<std::size_t>(y) * width;
        std::fill_n(s.covered.begin() + static_cast<std::ptrdiff_t>(line) + column * s.cell_width,
                    s.cell_width, 0);
    }
}

void erase_cells(ScreenModel& s, int from, int to) {
    // A range that ends before it starts becomes empty, and one that runs off the screen is cut.
    from = std::clamp(from, 0, s.columns * s.rows);
    to = std::clamp(to, from, s.columns * s.rows);
    // Erased cells take the pen's background, as xterm erases.
    Cell blank;
    // Takes bg directly, so reverse video does not swap the colour as it does for written
    // characters.
    blank.bg = s.bg.is_default ? default_background : s.bg.rgb;
    for (int i = from; i < to; ++i) {
        s.cells[static_cast<std::size_t>(i)] = blank;
        uncover_cell(s, i % s.columns, i / s.columns);
    }
}

void scroll_up(ScreenModel& s) {
    std::move(s.cells.begin() + s.columns, s.cells.end(), s.cells.begin());
    // The pixels of one text row: 80 columns of 8x16 cells are 10240.
    const auto line_pixels = static_cast<std::ptrdiff_t>(s.columns) * s.cell_width * s.cell_height;
    std::move(s.pixels.begin() + line_pixels, s.pixels.end(), s.pixels.begin());
    std::move(s.covered.begin() + line_pixels, s.covered.end(), s.covered.begin());
    const int last = (s.rows - 1) * s.columns;
    // The moves leave the old bottom row in place, so it has to be blanked.
    erase_cells(s, last, last + s.columns);
    for (KittyPlacement& placement : s.kitty_placements)
        --placement.row;
    // A row may go negative while part of the image still shows: 3 rows at row -2 stay, at row -3
    // they go.
    std::erase_if(s.kitty_placements,
                  [](const KittyPlacement& p) { return p.row + std::max(p.rows, 1) <= 0; });
}

void line_feed(ScreenModel& s, bool to_first_column) {
    const int column = to_first_column ? 0 : s.column;
    if (s.row == s.rows - 1) {
        scroll_up(s);
        move_cursor(s, column, s.row);
    } else {
        move_cursor(s, column, s.row + 1);
    }
}

void write_glyph(ScreenModel& s, char32_t glyph) {
    ++s.counts.drawings;
    // After the last column the cursor waits there, and only the next character starts a new row.
    // A full bottom row therefore does not scroll by itself.
    if (s.pending_wrap)
        line_feed(s, true);
    Cell& cell = s.at(s.column, s.row);
    cell.glyph = glyph;
    s.last_glyph = glyph;
    cell.fg = pen_foreground(s);
    cell.bg = pen_background(s);
    cell.drawn = true;
    uncover_cell(s, s.column, s.row);
    if (s.column == s.columns - 1)
        s.pending_wrap = s.autowrap;
    else
        ++s.column;
}

}  // namespace intro::fidelity
