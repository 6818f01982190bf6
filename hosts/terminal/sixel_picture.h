// SPDX-License-Identifier: MIT
// The picture as sixel images, drawn pixel for pixel at the terminal's cell size. The screen
// holds at most 256 colours, so every image carries the exact colours it uses in its own
// colour registers (one register an entry of the display palette) and no pixel is dithered;
// the screen is scaled to the image by nearest neighbour, each image pixel one screen
// pixel's index. After the first frame only the rows of cells whose pixels changed are sent,
// each run of them as an image of its own at the cell where it starts.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

// Appends the sixel image of image rows [top, top + height) of `frame` as scaled by `scale`:
// its bands of six rows from `top`, in each band every colour used once, in run lengths.
void append_sixel_image(std::string& out, const IndexedFrame& frame, const SixelScale& scale,
                        int top, int height);

class SixelPicture {
  public:
    // Appends what turns the picture the terminal shows into `frame` at `place`, of cells
    // of `cell` pixels; false when nothing needs sending. A new place clears the screen and
    // sends the whole picture.
    bool append_update(std::string& out, const IndexedFrame& frame, const CellRect& place,
                       const CellPixels& cell);
    // The terminal shows nothing of the picture any more.
    void forget_drawn() { drawn_any_ = false; }

  private:
    std::unique_ptr<IndexedFrame> drawn_ = std::make_unique<IndexedFrame>();
    bool drawn_any_ = false;
    CellRect place_;
    CellPixels cell_;
    SixelScale scale_;
    PixelChange change_;
};

}  // namespace intro
