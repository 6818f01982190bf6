// SPDX-License-Identifier: MIT
// How close a terminal's picture is to the frame it shows: the screen reduced to 2x4
// sub-pixels a cell over the picture's rectangle, the exact frame scaled to the same grid
// by area averaging, and their mean squared error over R, G and B and its PSNR.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "apps/terminal-fidelity/screen_model.h"
#include "platform/video_state.h"

namespace intro::fidelity {

// A rectangle of cells, 0-based.
struct CellBox {
    int column = 0;
    int row = 0;
    int columns = 0;
    int rows = 0;
    friend bool operator==(const CellBox&, const CellBox&) = default;
};

// A picture in linear-free 8-bit channel values, kept as reals so averages are exact.
struct SubPixels {
    int width = 0;
    int height = 0;
    std::vector<std::array<float, 3>> rgb;  // row after row
};

struct ScreenReduction {
    SubPixels picture;
    long unknown_glyph_cells = 0;  // cells of a character whose shape is not known
};

// The bounding box of the cells written with a character or covered by an image; none on
// an empty screen.
std::optional<CellBox> drawn_box(const ScreenModel& screen);

// The screen over `box` as 2 x 4 sub-pixels a cell.
ScreenReduction reduce_screen(const ScreenModel& screen, const CellBox& box);

// The frame as 8-bit RGB through its palette (black while blanked), scaled to width x
// height by exact area averaging.
SubPixels exact_picture(const VideoState& frame, int width, int height);

struct Closeness {
    double mse = 0;
    double psnr = 0;  // dB; 99 for pictures that are the same
};
Closeness compare(const SubPixels& shown, const SubPixels& exact);

}  // namespace intro::fidelity
