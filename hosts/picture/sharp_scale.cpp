// SPDX-License-Identifier: MIT
#include "hosts/picture/sharp_scale.h"

#include <algorithm>
#include <cstddef>

namespace intro {

// Scales an RGB picture by exact area shares, in whole numbers. axis_coverage lists, for one axis,
// the source pixels under each device pixel and the length they share; scale_sharp builds one list
// for each axis, sums across into wide rows, then sums those down and divides once at the end. A
// source or target below 1 gives empty lists.
AxisCoverage axis_coverage(int source, int target) {
    AxisCoverage axis;
    axis.source = source;
    axis.target = target;
    if (source < 1 || target < 1)
        return axis;
    axis.first.reserve(static_cast<std::size_t>(target));
    // One entry more than there are device pixels, so that offset[d + 1] also ends the last one's
    // run.
    axis.offset.reserve(static_cast<std::size_t>(target) + 1);
    const std::int64_t s_len = target;  // a screen pixel's length in the common unit
    const std::int64_t d_len = source;  // a device pixel's
    for (int d = 0; d < target; ++d) {
        // Source 2 over target 3: device pixel 1 spans 2..4 and the source edge lies at 3, so it
        // takes 1 from each side. The whole axis gives first 0, 0, 1, offset 0, 1, 3, 4 and
        // overlap 2, 1, 1, 2.
        const std::int64_t begin = d * d_len;
        const std::int64_t end = begin + d_len;
        const int first = static_cast<int>(begin / s_len);
        axis.first.push_back(first);
        axis.offset.push_back(static_cast<int>(axis.overlap.size()));
        for (int s = first; s < source && s * s_len < end; ++s) {
            const std::int64_t shared = std::min(end, (s + 1) * s_len) - std::max(begin, s * s_len);
            axis.overlap.push_back(static_cast<int>(shared));
        }
    }
    axis.offset.push_back(static_cast<int>(axis.overlap.size()));
    return axis;
}

RgbImage scale_sharp(std::span<const std::uint8_t> source, int source_width, int source_height,
                     int width, int height) {
    RgbImage out;
    // A size below 1 or too short a source gives an empty 0 x 0 image; bytes past the needed
    // length are ignored.
    if (source_width < 1 || source_height < 1 || width < 1 || height < 1 ||
        source.size() < static_cast<std::size_t>(source_width) * source_height * 3)
        return out;
    out.width = width;
    out.height = height;
    out.bytes.assign(static_cast<std::size_t>(width) * height * 3, 0);
    const AxisCoverage across = axis_coverage(source_width, width);
    const AxisCoverage down = axis_coverage(source_height, height);

    // Across first, kept whole: row y, device column d, channel c, times source_width.
    std::vector<std::uint32_t> rows(static_cast<std::size_t>(source_height) * width * 3);
    for (int y = 0; y < source_height; ++y) {
        const std::uint8_t* in = source.data() + static_cast<std::size_t>(y) * source_width * 3;
        std::uint32_t* row = rows.data() + static_cast<std::size_t>(y) * width * 3;
        for (int d = 0; d < width; ++d) {
            // The weights of one device pixel add up to source_width, so a sum is at most 255 *
            // source_width. Dividing here would round twice.
            std::uint32_t sum[3] = {0, 0, 0};
            const int first = across.first[static_cast<std::size_t>(d)];
            for (int i = across.offset[static_cast<std::size_t>(d)];
                 i < across.offset[static_cast<std::size_t>(d) + 1]; ++i) {
                const auto weight =
                    static_cast<std::uint32_t>(across.overlap[static_cast<std::size_t>(i)]);
                const std::uint8_t* pixel =
                    in + static_cast<std::size_t>(first + i -
                                                  across.offset[static_cast<std::size_t>(d)]) *
                             3;
                for (int c = 0; c < 3; ++c)
                    sum[c] += weight * pixel[c];
            }
            for (int c = 0; c < 3; ++c)
                row[d * 3 + c] = sum[c];
        }
    }
    // Then down: the exact mean is the sum over the whole device pixel's area.
    const std::uint64_t area = static_cast<std::uint64_t>(source_width) * source_height;
    for (int e = 0; e < height; ++e) {
        std::uint8_t* target = out.bytes.data() + static_cast<std::size_t>(e) * width * 3;
        const int first = down.first[static_cast<std::size_t>(e)];
        const int from = down.offset[static_cast<std::size_t>(e)];
        const int to = down.offset[static_cast<std::size_t>(e) + 1];
        // The three channels share their weights, so the row is summed byte by byte without regard
        // to pixels.
        for (int k = 0; k < width * 3; ++k) {
            std::uint64_t sum = 0;
            for (int i = from; i < to; ++i) {
                sum += static_cast<std::uint64_t>(down.overlap[static_cast<std::size_t>(i)]) *
                       rows[static_cast<std::size_t>(first + i - from) * width * 3 +
                            static_cast<std::size_t>(k)];
            }
            // The weights add up to area, so a source all 255 gives 255 again. Adding half of area
            // rounds to nearest: with area 4, a sum of 510 (127.5) gives 128.
            target[k] = static_cast<std::uint8_t>((sum + area / 2) / area);
        }
    }
    return out;
}

}  // namespace intro
