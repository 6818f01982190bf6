// SPDX-License-Identifier: MIT
// One sixel image of a part of the picture, encoded from the screen's palette indices: the
// screen scaled to the picture by nearest neighbour (each image pixel one screen pixel's
// index, none blended), each colour used in a register of its own numbered as its palette
// entry and defined as exactly as sixel's percents allow, each band of six rows as one run
// of sixel characters per colour that is in it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/terminal/image_frame.h"

namespace intro {

// A sixel band: the pixel rows one sixel character covers.
inline constexpr int sixel_band_rows = 6;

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

}  // namespace intro
