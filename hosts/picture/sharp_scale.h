// SPDX-License-Identifier: MIT
// The sharp scale on the CPU, in whole numbers only, so that it gives the same bytes on every
// build: each device pixel takes exactly the share of each screen pixel it covers. The
// window's and the page's shaders draw the same rule on the graphics card; the capture
// scales its frames with it.
//
// Along one axis of `source` pixels drawn over `target` device pixels, measure both in units
// of 1/(source * target) of the whole length: source pixel s spans [s*target, (s+1)*target)
// and device pixel d spans [d*source, (d+1)*source). What d takes of s is the length the two
// share, out of `source`. Scaling up (target >= source), a device pixel lies within one
// screen pixel or across one edge, so each screen pixel keeps its size (target/source device
// pixels) and only the device pixel over an edge blends. Scaling down, a device pixel
// averages the screen pixels it covers. The two axes multiply.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace intro {

// One axis of the scale: for device pixel d, the screen pixels first[d], first[d] + 1, ...,
// and the length each of them shares with it, overlap[offset[d]] ... overlap[offset[d+1] - 1],
// in units of which a device pixel is `source` long.
struct AxisCoverage {
    int source = 0;
    int target = 0;
    std::vector<int> first;
    std::vector<int> offset;
    std::vector<int> overlap;
};

// source >= 1 and target >= 1.
AxisCoverage axis_coverage(int source, int target);

// An RGB picture, three bytes a pixel, row by row with no padding.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;
};

// `source` (width * height * 3 bytes) scaled to `width` x `height` by the sharp rule: each
// byte the exact share-weighted mean of the source's, rounded to nearest (halves up).
RgbImage scale_sharp(std::span<const std::uint8_t> source, int source_width, int source_height,
                     int width, int height);

}  // namespace intro
