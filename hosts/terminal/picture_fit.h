// SPDX-License-Identifier: MIT
// Where the 320x200 picture goes in the terminal: at 4:3 (as the old monitors showed it),
// as large as the terminal allows, centred. A cell is about twice as tall as it is wide;
// when the terminal reports its size in pixels the real cell shape is used.
#pragma once

namespace intro {

struct TerminalSize {
    int columns = 0;
    int rows = 0;
    int width_pixels = 0;  // 0 when the terminal does not say
    int height_pixels = 0;
    friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// The largest cell believed, in pixels a side: a window size whose cells would be larger (a
// 4x3 terminal that says it is 65535x65535 pixels) is no real report, and neither is such an
// answer to the question of the cells' size. The pictures are made at the cells' size.
inline constexpr int largest_cell_pixels = 1024;
// The largest picture, whatever the terminal's size: in cells (what the symbol cells keep
// and send grows with them) and in the pixels of those cells (what an image sends: the width
// of an 8K screen, at 4:3). A larger terminal shows it centred.
inline constexpr int largest_picture_columns = 1024;
inline constexpr int largest_picture_rows = 512;
inline constexpr int largest_picture_width = 7680;
inline constexpr int largest_picture_height = 5760;

// The picture's place in cells, 1-based as the terminal counts them.
struct CellRect {
    int left = 1;
    int top = 1;
    int columns = 0;
    int rows = 0;
    friend bool operator==(const CellRect&, const CellRect&) = default;
};

// The largest 4:3 block of cells in `size` (and within the largest picture), centred;
// `rows_kept` rows at the bottom stay free (a sixel image that touches the last row scrolls
// the screen).
CellRect fit_picture(const TerminalSize& size, int rows_kept = 0);

// One cell's size in pixels: as the terminal reports it, or 10x20 when it does not.
struct CellPixels {
    int width = 10;
    int height = 20;
};
CellPixels cell_pixels(const TerminalSize& size);
// Whether the terminal reported its size in pixels, cells of 1 to largest_cell_pixels a
// side, so that cell_pixels is its cells' own.
bool pixels_reported(const TerminalSize& size);
// `size` with its size in pixels from cells of `cell_width` x `cell_height` pixels where
// the window's size left it out (cells of 0 leave it as it is).
TerminalSize with_cell_size(TerminalSize size, int cell_width, int cell_height);

}  // namespace intro
