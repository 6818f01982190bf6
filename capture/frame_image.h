// SPDX-License-Identifier: MIT
// A frame as the capture writes it: the screen's colour indices scaled to the output size,
// and the display palette as 8-bit red, green, blue.
//
// Scaling is nearest-neighbour by pixel centres: output pixel (x, y) of a W x H picture shows
// screen pixel (floor((2x+1) * 320 / (2W)), floor((2y+1) * 200 / (2H))). At scale N this is
// (x / N, y / N). With the 4:3 aspect the picture is 320N x 240N, as a monitor of the time
// stretched the 200 lines over a 4:3 tube: every screen row covers 6N/5 output rows, rounded
// by the centres. At scale 1 each run of six output rows shows five screen rows with the
// middle one twice (rows 0 1 2 2 3 4, 5 6 7 7 8 9, ...).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "hosts/picture/look_choice.h"
#include "platform/video_state.h"

namespace intro {

struct FrameLayout {
    int scale = 1;  // 1..8
    bool aspect = false;
    LookChoice look = LookChoice::crisp;  // the CRT look: capture/frame_painter.h

    int width() const { return screen_width * scale; }
    int height() const { return (aspect ? 240 : screen_height) * scale; }
    // Whether every screen pixel is the same whole block of output pixels: always at the
    // screen's own shape, and at 4:3 only at scales 5 and 10 (blocks of 5x6 and 10x12).
    bool whole_blocks() const { return !aspect || scale % 5 == 0; }
};

// The screen row shown by output row `y` (and likewise the column shown by output column x).
int source_row(const FrameLayout& layout, int y);
int source_column(const FrameLayout& layout, int x);

// The screen's indices at the output size, row by row.
void scale_indices(const FrameLayout& layout, const std::uint8_t* screen,
                   std::vector<std::uint8_t>& out);

using PaletteRgb = std::array<std::uint8_t, 768>;

// The palette the display shows: each 6-bit channel as 8 bits; all black while blanked.
PaletteRgb display_palette_rgb(const VideoState& video);

// The frame at the output size as RGB bytes (rgb24), row by row.
void frame_rgb(const FrameLayout& layout, const VideoState& video, std::vector<std::uint8_t>& out);
void frame_rgb(const FrameLayout& layout, const std::uint8_t* screen, const PaletteRgb& palette,
               std::vector<std::uint8_t>& out);

}  // namespace intro
