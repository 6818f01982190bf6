// SPDX-License-Identifier: MIT
// The picture as cells of quadrant blocks: each cell's four sub-pixels (cell_sampler.h) in
// at most two colours, split the way that keeps them closest (least squared error, each
// side drawn in its mean). One colour needs no split at all. A cell whose four sub-pixels
// are as they were is not matched again.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "hosts/terminal/cell_colours.h"
#include "hosts/terminal/cell_sampler.h"
#include "hosts/terminal/terminal_host_options.h"
#include "platform/video_state.h"

namespace intro {

// The quadrants of a cell, as bits of a pattern.
inline constexpr std::uint8_t top_left = 1;
inline constexpr std::uint8_t top_right = 2;
inline constexpr std::uint8_t bottom_left = 4;
inline constexpr std::uint8_t bottom_right = 8;

// One cell: the quadrants of `pattern` in `fg`, the others in `bg`; colours as
// cell_colour gives them for the depth. Two cells that look the same are equal: a cell of
// one colour has pattern 0 and fg equal to bg, and the top-left quadrant of a cell of two
// colours is always in bg.
struct SymbolCell {
    std::uint8_t pattern = 0;
    std::uint32_t fg = 0;
    std::uint32_t bg = 0;
    friend bool operator==(const SymbolCell&, const SymbolCell&) = default;
};

// The four sub-pixels of a cell: top left, top right, bottom left, bottom right.
using CellQuadrants = std::array<Rgb, 4>;

// The closest cell of at most two colours at `depth`.
SymbolCell match_cell(const CellQuadrants& quadrants, TerminalColours depth);

struct SymbolCells {
    int columns = 0;
    int rows = 0;
    TerminalColours depth = TerminalColours::automatic;
    SubPixels sub;
    std::vector<CellQuadrants> keys;  // what each cell was matched from
    std::vector<SymbolCell> cells;    // row after row
};

// The cells of `frame` at `columns` x `rows` and `depth` in `state.cells`. Returns how many
// cells were matched anew (the others were unchanged).
int update_symbol_cells(const VideoState& frame, int columns, int rows, TerminalColours depth,
                        SymbolCells& state);

}  // namespace intro
