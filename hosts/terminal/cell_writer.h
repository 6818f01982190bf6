// SPDX-License-Identifier: MIT
// Symbol cells sent to the terminal as only what changed: the cells that differ from what
// the terminal shows (the cells last sent), each reached by the shortest cursor move (or by
// sending the few unchanged cells before it again, when that is shorter), in the colours
// set last unless they must change, each code in its shortest form. A cell may be drawn as
// the opposite glyph with its two colours swapped, and a cell of one colour as a space in
// the background colour or a full block in the foreground colour, whichever needs the
// fewer bytes with the colours that are set.
//
// The colours set by the last cell stay set after a frame: all else the host writes on the
// picture's screen begins with an attribute reset, and the next frame starts from them.
// The cursor's place is taken as unknown at the start of each frame and after a cell in
// the picture's last column (where a terminal may leave it pending a wrap).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/terminal/picture_fit.h"
#include "hosts/terminal/symbol_cells.h"
#include "hosts/terminal/terminal_host_options.h"

namespace intro {

// The colours the terminal draws characters in, as far as they are known: none after an
// attribute reset.
struct CellPen {
    bool fg_set = false;
    bool bg_set = false;
    std::uint32_t fg = 0;
    std::uint32_t bg = 0;
};

// What the terminal shows: where the picture stands, its cells as sent (none after the
// screen was cleared) and the colours set.
struct ShownCells {
    CellRect place;
    std::vector<SymbolCell> cells;
    CellPen pen;
};

struct CellStyle {
    TerminalColours depth = TerminalColours::full;
    bool ascii = false;  // ASCII stand-ins for the block glyphs
};

// Appends to `out` what turns the terminal from `shown` into `next` (row after row of
// `place`); `shown` becomes it. When the place moved or changed size, or nothing is shown,
// the screen is cleared first and every cell is sent.
void append_changed_cells(std::string& out, ShownCells& shown, const CellRect& place,
                          const std::vector<SymbolCell>& next, const CellStyle& style);

}  // namespace intro
