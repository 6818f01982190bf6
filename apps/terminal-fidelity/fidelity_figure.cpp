// SPDX-License-Identifier: MIT
#include "apps/terminal-fidelity/fidelity_figure.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "apps/terminal-fidelity/exact_frame.h"
#include "apps/terminal-fidelity/glyph_coverage.h"

namespace intro::fidelity {

namespace {

// How much of each source pixel along one axis falls into each of `to` equal parts.
struct AxisPart {
    // May be shared with the part before, when the boundary falls inside a source pixel.
    int first = 0;
    std::vector<double> weights;  // of the source pixels first, first + 1, ...
};

// For 3 pixels into 2 parts, part 0 covers 0 to 3 in halves of a pixel: pixel 0 overlaps by 2 and
// pixel 1 by 1, giving weights 2/3 and 1/3. Part 1 starts at pixel 1 with 1/3 and 2/3. The
// overlaps of a part add up to `from`, so its weights add up to 1 and brightness is kept. It holds
// for enlarging as well.
std::vector<AxisPart> axis_parts(int from, int to) {
    std::vector<AxisPart> parts(static_cast<std::size_t>(to));
    for (int o = 0; o < to; ++o) {
        // The part covers [o * from / to, (o + 1) * from / to) of the source, in units of
        // 1 / to of a source pixel so the bounds are whole numbers.
        const long begin = static_cast<long>(o) * from;
        const long end = begin + from;
        AxisPart& part = parts[static_cast<std::size_t>(o)];
        part.first = static_cast<int>(begin / to);
        for (long pixel = part.first; pixel * to < end; ++pixel) {
            const long overlap = std::min(end, (pixel + 1) * to) - std::max(begin, pixel * to);
            part.weights.push_back(static_cast<double>(overlap) / from);
        }
    }
    return parts;
}

// A share of 0 gives the background and 1 the foreground.
std::array<float, 3> mix(const Rgb& fg, const Rgb& bg, float share) {
    return {bg.r + (fg.r - bg.r) * share, bg.g + (fg.g - bg.g) * share,
            bg.b + (fg.b - bg.b) * share};
}

}  // namespace

// The smallest box of cells that holds everything drawn, whether as text or as image pixels;
// nothing when the screen shows neither.
std::optional<CellBox> drawn_box(const ScreenModel& s) {
    const ImageLayer images = compose_images(s);
    // The bounds start inside out, so the first drawn cell sets all four, and right stays -1 if
    // there is none.
    int left = s.columns;
    int top = s.rows;
    int right = -1;
    int bottom = -1;
    const int width = s.columns * s.cell_width;
    for (int r = 0; r < s.rows; ++r) {
        for (int c = 0; c < s.columns; ++c) {
            bool drawn = s.at(c, r).drawn;
            // The image layer is searched only for cells not already drawn as text, and only until
            // a covered pixel is found.
            for (int y = r * s.cell_height; !drawn && y < (r + 1) * s.cell_height; ++y) {
                const auto line = images.covered.begin() + static_cast<std::ptrdiff_t>(y) * width;
                drawn = std::any_of(line + c * s.cell_width, line + (c + 1) * s.cell_width,
                                    [](std::uint8_t v) { return v != 0; });
            }
            if (drawn) {
                left = std::min(left, c);
                right = std::max(right, c);
                top = std::min(top, r);
                bottom = std::max(bottom, r);
            }
        }
    }
    if (right < 0)
        return std::nullopt;
    // Both edges are inside the box, hence the 1: columns 3 to 7 are 5 wide.
    return CellBox{left, top, right - left + 1, bottom - top + 1};
}

// Each cell becomes 2 by 4 sub-pixels, so the result matches an exact_picture made at twice the
// box's columns and four times its rows. The box may reach past the screen; cells there keep the
// black the picture is filled with.
ScreenReduction reduce_screen(const ScreenModel& s, const CellBox& box) {
    const ImageLayer images = compose_images(s);
    ScreenReduction out;
    out.picture.width = box.columns * 2;
    out.picture.height = box.rows * 4;
    out.picture.rgb.assign(static_cast<std::size_t>(out.picture.width) * out.picture.height,
                           {0, 0, 0});
    const int layer_width = s.columns * s.cell_width;
    for (int r = 0; r < box.rows; ++r) {
        for (int c = 0; c < box.columns; ++c) {
            const int column = box.column + c;
            const int row = box.row + r;
            if (column < 0 || row < 0 || column >= s.columns || row >= s.rows)
                continue;  // off the screen: black
            const Cell& cell = s.at(column, row);
            std::optional<Coverage> coverage = block_coverage(cell.glyph);
            // A glyph without a known block shape is counted, and one rough share stands for all
            // eight of its sub-pixels.
            if (!coverage) {
                ++out.unknown_glyph_cells;
                coverage.emplace();
                coverage->fill(rough_coverage(cell.glyph));
            }
            for (int sub = 0; sub < 8; ++sub) {
                // Sub-pixels go left to right, then down: number 5 is the right one of the third
                // row.
                const int sx = sub % 2;
                const int sy = sub / 2;
                std::array<float, 3> text = mix(cell.fg, cell.bg, (*coverage)[sub]);
                // Image pixels over the sub-pixel's share of the cell, the text elsewhere.
                const int x0 = column * s.cell_width + sx * s.cell_width / 2;
                const int x1 = column * s.cell_width + (sx + 1) * s.cell_width / 2;
                const int y0 = row * s.cell_height + sy * s.cell_height / 4;
                const int y1 = row * s.cell_height + (sy + 1) * s.cell_height / 4;
                std::array<double, 3> sum{0, 0, 0};
                int count = 0;
                int image_count = 0;
                for (int y = y0; y < y1; ++y) {
                    for (int x = x0; x < x1; ++x) {
                        const auto i = static_cast<std::size_t>(y) * layer_width + x;
                        ++count;
                        if (!images.covered[i])
                            continue;
                        ++image_count;
                        sum[0] += images.pixels[i].r;
                        sum[1] += images.pixels[i].g;
                        sum[2] += images.pixels[i].b;
                    }
                }
                // With 40 pixels of which 10 are covered, the image's sum is joined by 30 times
                // the text colour and divided by 40. A cell too small to give this sub-pixel a
                // pixel has a count of 0 and skips the division.
                if (image_count > 0) {
                    const int text_count = count - image_count;
                    for (int k = 0; k < 3; ++k)
                        text[static_cast<std::size_t>(k)] =
                            static_cast<float>((sum[static_cast<std::size_t>(k)] +
                                                text_count * text[static_cast<std::size_t>(k)]) /
                                               count);
                }
                out.picture
                    .rgb[static_cast<std::size_t>(r * 4 + sy) * out.picture.width + c * 2 + sx] =
                    text;
            }
        }
    }
    return out;
}

// Averages the frame by area down to, or up to, the given size. Weighting across and then down
// gives the same as weighting by the overlapped area. The steps between stay in double, and only
// the finished colour is rounded to float.
SubPixels exact_picture(const VideoState& frame, int width, int height) {
    // The frame holds three bytes for every screen pixel, so it is kept off the stack.
    const auto rgb = std::make_unique<RgbFrame>();
    rgb_frame(frame, *rgb);
    const std::vector<AxisPart> across = axis_parts(screen_width, width);
    const std::vector<AxisPart> down = axis_parts(screen_height, height);
    // Across first (every source row to `width`), then down.
    std::vector<std::array<double, 3>> rows(static_cast<std::size_t>(screen_height) * width);
    for (int y = 0; y < screen_height; ++y) {
        for (int x = 0; x < width; ++x) {
            const AxisPart& part = across[static_cast<std::size_t>(x)];
            std::array<double, 3> sum{0, 0, 0};
            for (std::size_t k = 0; k < part.weights.size(); ++k) {
                const std::size_t at =
                    (static_cast<std::size_t>(y) * screen_width + part.first + k) * 3;
                for (std::size_t ch = 0; ch < 3; ++ch)
                    sum[ch] += part.weights[k] * (*rgb)[at + ch];
            }
            rows[static_cast<std::size_t>(y) * width + x] = sum;
        }
    }
    SubPixels out;
    out.width = width;
    out.height = height;
    out.rgb.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const AxisPart& part = down[static_cast<std::size_t>(y)];
        for (int x = 0; x < width; ++x) {
            std::array<double, 3> sum{0, 0, 0};
            for (std::size_t k = 0; k < part.weights.size(); ++k) {
                const auto& source = rows[(static_cast<std::size_t>(part.first) + k) * width + x];
                for (std::size_t ch = 0; ch < 3; ++ch)
                    sum[ch] += part.weights[k] * source[ch];
            }
            out.rgb[static_cast<std::size_t>(y) * width + x] = {
                static_cast<float>(sum[0]), static_cast<float>(sum[1]), static_cast<float>(sum[2])};
        }
    }
    return out;
}

// The pixels are paired by position in the two arrays, so both pictures must have the same width
// for the figure to mean anything. If one is longer, its tail is left out.
Closeness compare(const SubPixels& shown, const SubPixels& exact) {
    Closeness out;
    const std::size_t count = std::min(shown.rgb.size(), exact.rgb.size());
    // Stops a division by zero below.
    if (count == 0)
        return out;
    double sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t ch = 0; ch < 3; ++ch) {
            const double d = static_cast<double>(shown.rgb[i][ch]) - exact.rgb[i][ch];
            sum += d * d;
        }
    }
    // The mean is over channels, three for each pixel.
    out.mse = sum / static_cast<double>(count * 3);
    // Equal pictures would divide by zero, so they get a fixed 99. An error of 65.025 gives 65025
    // / 65.025 = 1000, which is 30 dB.
    out.psnr = out.mse <= 1e-12 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / out.mse);
    return out;
}

}  // namespace intro::fidelity
