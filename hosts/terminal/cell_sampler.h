// SPDX-License-Identifier: MIT
// The frame of the emulated display sampled at a grid of sub-pixels (two across and four
// down for each cell of the picture): each sub-pixel is the exact average of the screen's
// pixels under it, every pixel weighted by the part of it the sub-pixel covers, in
// integers. A flat area keeps its colour exactly. The 320x200 screen rarely divides evenly
// into the grid, so the weights of each axis are worked out once for each size.
//
// Only what can have changed is sampled again: when the palette is as before, a sub-pixel
// whose screen pixels are unchanged keeps its value (changes are found in pieces of 8
// pixels of a row).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "hosts/terminal/cell_colours.h"
#include "platform/video_state.h"

namespace intro {

// The pixels one sub-pixel covers along an axis: `count` pixels from `first`, with their
// weights from `weights_at` in AxisWeights::weights.
struct AxisSpan {
    int first = 0;
    int count = 0;
    int weights_at = 0;
};

// An axis of `source` pixels split into `spans.size()` equal parts. A part covers
// source / parts pixels; measured in units of 1 / parts of a pixel, each part's weights
// add up to `source`.
struct AxisWeights {
    std::vector<AxisSpan> spans;
    std::vector<std::uint16_t> weights;
};
AxisWeights axis_weights(int source, int parts);

struct SubPixels {
    int width = 0;  // sub-pixels across
    int height = 0;
    AxisWeights across;
    AxisWeights down;
    // The pieces of 8 pixels each column of sub-pixels covers, as bits.
    std::vector<std::uint64_t> column_pieces;
    std::vector<Rgb> values;  // row after row
    // The frame the values were sampled from: its screen and its colours (black while
    // blanked). Empty until the first frame.
    std::vector<std::uint8_t> screen;
    std::array<Rgb, 256> colours{};
};

// Samples `frame` (black while blanked) at `width` x `height` sub-pixels into `out`.
void sample_frame(const VideoState& frame, int width, int height, SubPixels& out);

}  // namespace intro
