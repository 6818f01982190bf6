// SPDX-License-Identifier: MIT
// The picture as cells of block elements: each cell's eight sub-pixels, two across and
// four down (cell_sampler.h), in at most two colours, split the way that keeps them
// closest (least squared error, each side drawn in its mean): two halves, a quadrant
// against the other three, the diagonals, or the lowest quarter or three quarters against
// the rest. One colour needs no split at all. A cell whose sub-pixels are as they were is
// not matched again.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "hosts/terminal/cell_colours.h"
#include "hosts/terminal/cell_sampler.h"
#include "hosts/terminal/terminal_host_options.h"
#include "platform/video_state.h"

namespace intro {

// A cell's shape, the part of it drawn in the foreground colour. 0 to 15: quadrants, as
// bits; then the lowest quarter (the block ▂) and the lowest three quarters (▆).
inline constexpr std::uint8_t top_left = 1;
inline constexpr std::uint8_t top_right = 2;
inline constexpr std::uint8_t bottom_left = 4;
inline constexpr std::uint8_t bottom_right = 8;
inline constexpr std::uint8_t lower_quarter = 16;
inline constexpr std::uint8_t lower_three_quarters = 17;
inline constexpr std::size_t cell_shapes = 18;

// The sub-pixels a shape covers, as bits: bit 2 * row + column, rows from the top.
constexpr std::uint8_t shape_sub_pixels(std::uint8_t shape) {
    if (shape == lower_quarter)
        return 0xc0;
    if (shape == lower_three_quarters)
        return 0xfc;
    std::uint8_t bits = 0;
    if ((shape & top_left) != 0)
        bits |= 0x05;
    if ((shape & top_right) != 0)
        bits |= 0x0a;
    if ((shape & bottom_left) != 0)
        bits |= 0x50;
    if ((shape & bottom_right) != 0)
        bits |= 0xa0;
    return bits;
}

// One cell: the sub-pixels of `pattern` in `fg`, the others in `bg`; colours as
// cell_colour gives them for the depth. Two cells that look the same are equal: a cell of
// one colour has pattern 0 and fg equal to bg, and the top-left quadrant of a cell of two
// colours in quadrants is always in bg.
struct SymbolCell {
    std::uint8_t pattern = 0;
    std::uint32_t fg = 0;
    std::uint32_t bg = 0;
    friend bool operator==(const SymbolCell&, const SymbolCell&) = default;
};

// The eight sub-pixels of a cell, row after row from the top, left before right.
using CellBlock = std::array<Rgb, 8>;

// The closest cell of at most two colours at `depth`.
SymbolCell match_cell(const CellBlock& block, TerminalColours depth);

struct SymbolCells {
    int columns = 0;
    int rows = 0;
    TerminalColours depth = TerminalColours::automatic;
    SubPixels sub;
    std::vector<CellBlock> keys;    // what each cell was matched from
    std::vector<SymbolCell> cells;  // row after row
};

// The cells of `frame` at `columns` x `rows` and `depth` in `state.cells`. Returns how many
// cells were matched anew (the others were unchanged).
int update_symbol_cells(const VideoState& frame, int columns, int rows, TerminalColours depth,
                        SymbolCells& state);

}  // namespace intro
