// SPDX-License-Identifier: MIT
// The picture as sixel images, drawn pixel for pixel at the terminal's cell size. The screen
// holds at most 256 colours, so every image carries the exact colours it uses in its own
// colour registers (one register an entry of the display palette) and no pixel is dithered;
// the screen is scaled to the image by nearest neighbour, each image pixel one screen
// pixel's index. After the first frame only the cells whose pixels changed are sent, in few
// rectangles, each an image of its own at the cell of its top left corner.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "hosts/terminal/changed_cells.h"
#include "hosts/terminal/image_frame.h"
#include "hosts/terminal/picture_fit.h"

namespace intro {

// Which screen pixel each pixel of a width x height image shows: image columns
// [column_start[x], column_start[x + 1]) show screen column x, image rows
// [row_start[y], row_start[y + 1]) screen row y.
struct SixelScale {
    int width = 0;
    int height = 0;
    std::array<int, screen_width + 1> column_start{};
    std::array<int, screen_height + 1> row_start{};
    std::vector<std::uint16_t> source_row;  // the screen row of each image row
};
SixelScale sixel_scale(int width, int height);

// A colour channel of 0..255 as sixel's percent, the nearest of its 101 levels.
int sixel_percent(int channel);

// A rectangle of the scaled picture's pixels.
struct PixelRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// Appends the sixel image of `area` of `frame` as scaled by `scale` (clipped to the picture):
// its bands of six rows from the area's top, in each band every colour it uses once, in
// run lengths.
void append_sixel_image(std::string& out, const IndexedFrame& frame, const SixelScale& scale,
                        PixelRect area);

class SixelPicture {
  public:
    // Appends what turns the picture the terminal shows into `frame` at `place`, of cells
    // of `cell` pixels; false when nothing needs sending. A new place clears the screen and
    // sends the whole picture. Cells of a size the terminal did not report (`cell_known`
    // false) may not be its own, and a part of the picture sent at a cell would land
    // elsewhere: then every frame that changed is sent whole.
    bool append_update(std::string& out, const IndexedFrame& frame, const CellRect& place,
                       const CellPixels& cell, bool cell_known = true);
    // The terminal shows nothing of the picture any more.
    void forget_drawn() { drawn_any_ = false; }

  private:
    std::unique_ptr<IndexedFrame> drawn_ = std::make_unique<IndexedFrame>();
    bool drawn_any_ = false;
    CellRect place_;
    CellPixels cell_;
    SixelScale scale_;
    // The cells each screen column and row reaches, first and last.
    std::vector<std::pair<int, int>> cell_columns_;
    std::vector<std::pair<int, int>> cell_rows_;
    PixelChange change_;
    CellGrid changed_;
};

}  // namespace intro
