// SPDX-License-Identifier: MIT
#include "hosts/terminal/cell_sampler.h"

#include <algorithm>
#include <cstring>

namespace intro {

namespace {

// A sub-pixel's weights in all: the pixels of a row (320) times those of a column (200).
constexpr std::uint32_t total_weight = static_cast<std::uint32_t>(screen_width) * screen_height;

// Changes are found in pieces of a row: 40 of 8 pixels.
constexpr std::size_t piece_pixels = 8;
// The division has to come out even: pixels past the last whole piece would not be compared, nor
// added into the sums.
constexpr std::size_t pieces_per_row = screen_width / piece_pixels;
// One bit for each piece, bit 0 leftmost. The 40 bits fit the 64-bit mask; at 64 pieces the shift
// itself would be undefined.
constexpr std::uint64_t all_pieces = (std::uint64_t{1} << pieces_per_row) - 1;

}  // namespace

// Both axes are measured in units of 1 / parts of a pixel, so every overlap is a whole number and
// nothing is rounded. With source 320 and parts 240, part 1 covers [320, 640): pixel 1 gives 480 -
// 320 = 160 and pixel 2 gives 640 - 480 = 160, which add up to 320. Parts must be above zero.
AxisWeights axis_weights(int source, int parts) {
    // Pixel x covers [x * parts, (x + 1) * parts), part j covers [j * source, (j + 1) * source).
    AxisWeights axis;
    axis.spans.resize(static_cast<std::size_t>(parts));
    for (int j = 0; j < parts; ++j) {
        const int begin = j * source;
        const int end = begin + source;
        AxisSpan& span = axis.spans[static_cast<std::size_t>(j)];
        span.first = begin / parts;
        // Taken before this part's weights are pushed, so it is the index of the first of them.
        span.weights_at = static_cast<int>(axis.weights.size());
        for (int x = span.first; x * parts < end; ++x) {
            const int overlap = std::min(end, (x + 1) * parts) - std::max(begin, x * parts);
            axis.weights.push_back(static_cast<std::uint16_t>(overlap));
            ++span.count;
        }
    }
    return axis;
}

void sample_frame(const VideoState& frame, int width, int height, SubPixels& out) {
    const std::array<Rgb, 256> colours = palette_colours(frame);
    // Worked out before the size below is overwritten, or a new size would go unnoticed. The
    // colours count too: the same screen bytes under another palette give other values.
    const bool all =
        out.width != width || out.height != height || out.screen.empty() || colours != out.colours;
    if (out.width != width || out.height != height) {
        out.width = width;
        out.height = height;
        out.across = axis_weights(screen_width, width);
        out.down = axis_weights(screen_height, height);
        // The zeros don't outlast this call: a new size has set `all`, so every sub-pixel is
        // sampled below.
        out.values.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
        out.column_pieces.assign(static_cast<std::size_t>(width), 0);
        for (std::size_t j = 0; j < out.column_pieces.size(); ++j) {
            const AxisSpan& span = out.across.spans[j];
            // A span may straddle pieces: pixels 7 and 8 set bits 0 and 1.
            for (int x = span.first; x < span.first + span.count; ++x)
                out.column_pieces[j] |= std::uint64_t{1} << (x / piece_pixels);
        }
    }
    if (out.screen.empty())
        out.screen.resize(screen_bytes);
    // The pieces of each screen row that differ from the frame the values came from; all
    // of them when the size or the colours changed.
    std::array<std::uint64_t, screen_height> changed{};
    for (std::size_t y = 0; y < screen_height; ++y) {
        if (all) {
            changed[y] = all_pieces;
            continue;
        }
        const std::uint8_t* now = &frame.screen[y * screen_width];
        const std::uint8_t* before = &out.screen[y * screen_width];
        for (std::size_t piece = 0; piece < pieces_per_row; ++piece) {
            std::uint64_t a = 0;
            std::uint64_t b = 0;
            // Eight pixels are compared as one integer. Only equality matters, so byte order
            // doesn't, and memcpy makes no demand on alignment.
            std::memcpy(&a, now + piece * piece_pixels, piece_pixels);
            std::memcpy(&b, before + piece * piece_pixels, piece_pixels);
            if (a != b)
                changed[y] |= std::uint64_t{1} << piece;
        }
    }
    // Only after the comparison above: copied earlier, the frame would be compared with itself and
    // no change found.
    std::memcpy(out.screen.data(), frame.screen.data(), screen_bytes);
    out.colours = colours;

    // Each channel is unpacked once per palette entry, so the inner loop only looks it up.
    std::array<std::uint8_t, 256> red{};
    std::array<std::uint8_t, 256> green{};
    std::array<std::uint8_t, 256> blue{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        red[i] = static_cast<std::uint8_t>(red_of(colours[i]));
        green[i] = static_cast<std::uint8_t>(green_of(colours[i]));
        blue[i] = static_cast<std::uint8_t>(blue_of(colours[i]));
    }
    // A sub-pixel row's screen rows added up with their weights, then each sub-pixel's
    // columns of that with theirs: at most 255 * 320 * 200, well inside 32 bits. Only the
    // sub-pixels over a changed piece are worked out, and only the pieces they cover added.
    std::array<std::uint32_t, screen_width> column_red{};
    std::array<std::uint32_t, screen_width> column_green{};
    std::array<std::uint32_t, screen_width> column_blue{};
    for (int i = 0; i < height; ++i) {
        const AxisSpan& rows = out.down.spans[static_cast<std::size_t>(i)];
        // The pieces that changed in at least one screen row under this row of sub-pixels. With
        // none, the whole row keeps its values.
        std::uint64_t touched = 0;
        for (int k = 0; k < rows.count; ++k)
            touched |= changed[static_cast<std::size_t>(rows.first + k)];
        if (touched == 0)
            continue;
        // Wider than `touched`: a sub-pixel over pieces 0 and 1 needs the sums of both even when
        // only piece 1 changed, as its average is added up anew and not adjusted.
        std::uint64_t needed = 0;
        for (const std::uint64_t pieces : out.column_pieces) {
            if ((pieces & touched) != 0)
                needed |= pieces;
        }
        for (std::size_t piece = 0; piece < pieces_per_row; ++piece) {
            if (((needed >> piece) & 1) == 0)
                continue;
            const std::size_t begin = piece * piece_pixels;
            for (std::size_t x = begin; x < begin + piece_pixels; ++x) {
                // Pieces outside `needed` keep sums left from an earlier row of sub-pixels. Those
                // are not read, since each sub-pixel sampled below has all its pieces in `needed`.
                column_red[x] = 0;
                column_green[x] = 0;
                column_blue[x] = 0;
            }
            for (int k = 0; k < rows.count; ++k) {
                const std::uint32_t w =
                    out.down.weights[static_cast<std::size_t>(rows.weights_at + k)];
                const std::uint8_t* pixels =
                    &frame.screen[static_cast<std::size_t>(rows.first + k) * screen_width];
                for (std::size_t x = begin; x < begin + piece_pixels; ++x) {
                    column_red[x] += w * red[pixels[x]];
                    column_green[x] += w * green[pixels[x]];
                    column_blue[x] += w * blue[pixels[x]];
                }
            }
        }
        Rgb* row = &out.values[static_cast<std::size_t>(i) * static_cast<std::size_t>(width)];
        for (int j = 0; j < width; ++j) {
            // The same test that filled `needed`; the two must agree, or stale column sums would
            // be read.
            if ((out.column_pieces[static_cast<std::size_t>(j)] & touched) == 0)
                continue;
            const AxisSpan& columns = out.across.spans[static_cast<std::size_t>(j)];
            std::uint32_t r = 0;
            std::uint32_t g = 0;
            std::uint32_t b = 0;
            for (int k = 0; k < columns.count; ++k) {
                const std::uint32_t w =
                    out.across.weights[static_cast<std::size_t>(columns.weights_at + k)];
                const std::size_t x = static_cast<std::size_t>(columns.first + k);
                r += w * column_red[x];
                g += w * column_green[x];
                b += w * column_blue[x];
            }
            // The weights down add up to 200 and those across to 320, so dividing by 64000 gives
            // the average, and adding half of that first rounds to nearest: a sum of 96000 is 1.5
            // and becomes (96000 + 32000) / 64000 = 2. A flat channel value c sums to c * 64000
            // and comes back as c.
            const std::uint32_t half = total_weight / 2;
            row[j] = pack_rgb((r + half) / total_weight, (g + half) / total_weight,
                              (b + half) / total_weight);
        }
    }
}

}  // namespace intro
