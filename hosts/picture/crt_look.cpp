// SPDX-License-Identifier: MIT
#include "hosts/picture/crt_look.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "hosts/picture/light_levels.h"
#include "platform/video_state.h"

namespace intro {

namespace {

// Turns the 320x200 indexed screen into an RGB picture with scanlines, mask and glow, in
// whole-number light. What depends on size and parameters alone is planned once, when a CrtLook is
// built: source columns and rows, beam gains and mask gains. For each frame horizontal_pass widens
// the screen rows and their glow to the picture's width; render then mixes two scanlines, mask and
// glow for each device row and looks the levels up. The order matters, as both work on the
// object's own rows. plans() gives a shader the same geometry, and crt_glow the glow by the same
// arithmetic.
constexpr std::int64_t one = 65536;
// Gains can exceed 1 and are stored in 16 bits: these units leave room for a beam gain just under
// 4 and a mask gain just under 16.
constexpr int beam_one = 16384;  // a beam table's 1
constexpr int gain_one = 4096;   // a mask gain's 1
constexpr int brightness_steps = 256;
// The padding lets the beam's blend read two neighbours at either edge without a test: pixel p of
// the screen is at p + 1, and the columns run from 0 to 321.
constexpr int padded_width = screen_width + 2;  // a black pixel either side of each row

// The glow's kernel: the binomial of radius 3, 64 in all.
constexpr std::array<std::uint32_t, 2 * glow_radius + 1> glow_kernel{1, 6, 15, 20, 15, 6, 1};

// floor(a / b) for b > 0.
constexpr std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    // C++ division cuts towards zero, which would put positions just before the first pixel or
    // line into it: -320 / 1280 gives 0, where the floor is -1.
    const std::int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// Rounds to the nearest 65536th by adding a half before the cut, so it holds for values from 0 up:
// 0.70 gives 45875.
constexpr int fraction(double value) {
    return static_cast<int>(value * 65536.0 + 0.5);
}

// The light one line gives at `distance` (65536ths of a line spacing) from its centre, for
// a spot of `light`, in 16384ths of that light.
int beam_gain(const CrtParameters& p, std::int64_t distance, std::int64_t light) {
    // The half-width grows linearly with the light from beam_dark to beam_bright. It is divided by
    // below, so beam_dark must be above 0.
    const std::int64_t width = p.beam_dark + ((p.beam_bright - p.beam_dark) * light >> 16);
    if (distance >= width)
        return 0;
    // Being below `width`, the distance gives a ratio under 65536, so `inside` cannot go negative
    // and its square cannot bring light back outside the beam.
    const std::int64_t ratio = (distance << 16) / width;
    const std::int64_t inside = one - (ratio * ratio >> 16);
    const std::int64_t bump = inside * inside >> 16;
    // The bump's area is 16/15 of its half-width: scaled by its inverse, every width gives
    // the same light down the picture.
    const std::int64_t scale = (std::int64_t{15} << 32) / (16 * width);
    // Both factors have 16 fraction bits, so their product has 32, and 18 off leaves 14. In the
    // full look a nearly black spot is about 0.55 wide, and its centre gain is 15 / (16 * 0.55),
    // about 1.70. A half-width under about 0.235 would take the centre gain past the 16 bits of a
    // beam table.
    return static_cast<int>(bump * scale >> 18);
}

// The glow of the screen's light (`stride` values of 3 channels a row, the screen's pixels
// from the second): the binomial across, then down, black beyond the screen.
void glow_of_light(const std::vector<std::uint32_t>& light, int stride,
                   std::vector<std::uint16_t>& glow) {
    // The sums across stay unrounded, in 64ths, so that the one rounding comes after both passes.
    std::vector<std::uint32_t> across(static_cast<std::size_t>(screen_bytes) * 3);
    for (int y = 0; y < screen_height; ++y) {
        const std::uint32_t* row = &light[static_cast<std::size_t>(y) * stride * 3 + 3];
        for (int x = 0; x < screen_width; ++x) {
            for (int c = 0; c < 3; ++c) {
                std::uint32_t sum = 0;
                for (int k = -glow_radius; k <= glow_radius; ++k) {
                    const int from = x + k;
                    // Neighbours past the edge are left out and the weights are not scaled up
                    // again, so a flat field's glow falls off towards the edges.
                    if (from >= 0 && from < screen_width)
                        sum += glow_kernel[k + glow_radius] * row[from * 3 + c];
                }
                across[(static_cast<std::size_t>(y) * screen_width + x) * 3 + c] = sum;
            }
        }
    }
    glow.resize(static_cast<std::size_t>(screen_bytes) * 3);
    for (int y = 0; y < screen_height; ++y) {
        for (int x = 0; x < screen_width * 3; ++x) {
            std::uint32_t sum = 0;
            for (int k = -glow_radius; k <= glow_radius; ++k) {
                const int from = y + k;
                if (from >= 0 && from < screen_height)
                    sum += glow_kernel[k + glow_radius] *
                           across[static_cast<std::size_t>(from) * screen_width * 3 + x];
            }
            // Each pass multiplies by up to 64, so 12 bits come off, with half of 4096 added to
            // round. The largest sum, 65535 * 4096, fits 32 bits. One full pixel on black leaves
            // 65535 * 20 * 20 / 4096, about 6400, at its own place.
            glow[static_cast<std::size_t>(y) * screen_width * 3 + x] =
                static_cast<std::uint16_t>((sum + 2048) >> 12);
        }
    }
}

// The screen's light, a black pixel either side of each row.
void screen_light(const std::uint8_t* screen, const std::uint8_t* palette_rgb,
                  std::vector<std::uint32_t>& light) {
    // The curve is worked out once for each of the 768 palette values; the pixels then just copy
    // three numbers.
    std::array<std::uint16_t, 256 * 3> palette_light{};
    for (std::size_t i = 0; i < palette_light.size(); ++i)
        palette_light[i] = static_cast<std::uint16_t>(light_from_level(palette_rgb[i]));
    // Clearing the whole buffer is what makes the padding pixels black, since the loop below
    // writes from the second pixel of a row to the last but one.
    light.assign(static_cast<std::size_t>(padded_width) * 3 * screen_height, 0);
    for (int y = 0; y < screen_height; ++y) {
        std::uint32_t* row = &light[static_cast<std::size_t>(y) * padded_width * 3];
        for (int x = 0; x < screen_width; ++x) {
            const std::uint16_t* colour = &palette_light[screen[y * screen_width + x] * 3u];
            for (int c = 0; c < 3; ++c)
                row[(x + 1) * 3 + c] = colour[c];
        }
    }
}

}  // namespace

// Uses the same two steps as horizontal_pass, so a shader's glow matches the one render() works
// with. The result is resized here to three values a screen pixel.
void crt_glow(const std::uint8_t* screen, const std::uint8_t* palette_rgb,
              std::vector<std::uint16_t>& glow) {
    std::vector<std::uint32_t> light;
    screen_light(screen, palette_rgb, light);
    glow_of_light(light, padded_width, glow);
}

// Takes three bytes a pixel in place of indices, and pads each row itself, because glow_of_light
// skips one pixel at the start of a row.
void crt_glow(const std::uint8_t* colours, std::vector<std::uint16_t>& glow) {
    std::vector<std::uint32_t> light(static_cast<std::size_t>(padded_width) * 3 * screen_height, 0);
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width * 3; ++x)
            light[static_cast<std::size_t>(y) * padded_width * 3 + 3 + x] =
                static_cast<std::uint32_t>(
                    light_from_level(colours[static_cast<std::size_t>(y) * screen_width * 3 + x]));
    glow_of_light(light, padded_width, glow);
}

CrtParameters crt_parameters(ShownLook level) {
    CrtParameters p;
    if (level == ShownLook::crt_light) {
        // Two device rows a line cannot draw a narrow beam: softer lines, a finer, lighter
        // mask and less glow.
        p.beam_dark = fraction(0.70);
        p.beam_bright = fraction(0.95);
        p.edge = fraction(0.40);
        p.mask_dim = fraction(0.70);
        // crt_mask_tile does not read this for the light look, whose tile has no slots; 1 stands
        // for no dimming.
        p.slot_dim = one;
        p.glow_share = fraction(0.10);
        return p;
    }
    p.beam_dark = fraction(0.55);
    p.beam_bright = fraction(0.90);
    p.edge = fraction(0.40);
    p.mask_dim = fraction(0.50);
    p.slot_dim = fraction(0.75);
    p.glow_share = fraction(0.15);
    return p;
}

MaskTile crt_mask_tile(ShownLook level, int picture_width, const CrtParameters& parameters) {
    MaskTile tile;
    std::vector<std::int64_t> masks;  // before scaling, in 65536ths
    // The light a column of phosphor `colour` passes of `channel`: its own whole, the other two
    // dimmed.
    auto phosphor = [&](int channel, int colour) {
        return channel == colour ? one : parameters.mask_dim;
    };
    if (level == ShownLook::crt_light) {
        // Magenta and green columns: the finest mask that still has three colours in it.
        tile.width = 2;
        tile.height = 1;
        for (int x = 0; x < 2; ++x)
            for (int c = 0; c < 3; ++c)
                masks.push_back(x == 0 ? (c == 1 ? parameters.mask_dim : one) : phosphor(c, 1));
    } else {
        // Slot-mask triads, each phosphor `k` columns wide, with a gap `k` rows high every
        // 4k rows; the next triad's gaps halfway between, as the slots were staggered.
        const int k = std::max(1, picture_width / 1280);
        tile.width = 6 * k;
        tile.height = 4 * k;
        for (int y = 0; y < tile.height; ++y) {
            for (int x = 0; x < tile.width; ++x) {
                const int triad = x / (3 * k);
                const int colour = x % (3 * k) / k;
                // The second triad is shifted by half the tile's height. With k = 1 the first has
                // its gap in row 0 and the second in row 2 of 4.
                const int row = (y + triad * 2 * k) % tile.height;
                const std::int64_t slot = row < k ? parameters.slot_dim : one;
                for (int c = 0; c < 3; ++c)
                    masks.push_back(phosphor(c, colour) * slot >> 16);
            }
        }
    }
    // Gains are scaled channel by channel, by the channel's mean over the tile. In the light look
    // a channel is 1 in one column and 0.70 in the other, a mean of 0.85, so the gains become 4819
    // and 3373, which average 4096.
    std::array<std::int64_t, 3> sums{};
    for (std::size_t i = 0; i < masks.size(); ++i)
        sums[i % 3] += masks[i];
    const std::int64_t count = tile.width * tile.height;
    for (std::size_t i = 0; i < masks.size(); ++i) {
        const std::int64_t gain = (masks[i] * count * gain_one + sums[i % 3] / 2) / sums[i % 3];
        tile.gains.push_back(static_cast<std::uint16_t>(gain));
    }
    return tile;
}

CrtLook::CrtLook(int width, int height, ShownLook level)
    : CrtLook(width, height, level, crt_parameters(level)) {}

// Sizes below 1 become 1, so the plans never divide by zero. `level` chooses just the mask's tile
// here; the other numbers come from `parameters`.
CrtLook::CrtLook(int width, int height, ShownLook level, const CrtParameters& parameters)
    : width_(std::max(1, width)), height_(std::max(1, height)), parameters_(parameters) {
    const std::size_t row_values = static_cast<std::size_t>(width_) * 3;
    plan_columns();
    // Has to come before the mask: it sizes rows_ and sets each mask_row to 0, which the mask's
    // branch then overwrites.
    plan_rows();
    if (parameters_.mask) {
        const MaskTile tile = crt_mask_tile(level, width_, parameters_);
        mask_width_ = tile.width;
        mask_rows_.resize(row_values * tile.height);
        for (int y = 0; y < tile.height; ++y)
            for (int x = 0; x < width_; ++x)
                for (int c = 0; c < 3; ++c)
                    mask_rows_[(y * row_values) + x * 3 + c] = tile.gains[static_cast<std::size_t>(
                        ((y * tile.width) + x % tile.width) * 3 + c)];
        for (std::size_t y = 0; y < rows_.size(); ++y)
            rows_[y].mask_row = static_cast<int>(y % tile.height);
    } else {
        // One row of unit gains serves the whole picture, as each mask_row is still 0 and
        // mask_width_ still 1.
        mask_rows_.assign(row_values, gain_one);
    }
    lines_.resize(row_values * screen_height);
    glows_.resize(row_values * screen_height);
    zeros_.assign(row_values, 0);
}

void CrtLook::plan_columns() {
    beam_column_.resize(width_);
    beam_weight_.resize(width_);
    glow_column_.resize(width_);
    glow_weight_.resize(width_);
    const std::int64_t span = 2 * std::int64_t{width_};
    for (int x = 0; x < width_; ++x) {
        // The column's centre less half a screen pixel, in screen pixels: (2x + 1) * 320 - W
        // over 2W. The two screen pixels either side of it blend.
        const std::int64_t position = (2 * std::int64_t{x} + 1) * screen_width - width_;
        // Runs from -1 to 319. At a width of 640, column 0 has position -320 over 1280, so `left`
        // is -1 and `part` 0.75: a quarter of a pixel before the centre of screen pixel 0.
        const std::int64_t left = floor_div(position, span);
        const std::int64_t part = (position - left * span) * one / span;
        std::int64_t weight = 0;
        if (!parameters_.beam)
            weight = part >= one / 2 ? one : 0;  // the pixel the column's centre lies in
        else
            weight = std::clamp((part - one / 2) * one / parameters_.edge + one / 2,
                                std::int64_t{0}, one);
        // The left pixel's place in the padded row, so -1 becomes the black column 0.
        beam_column_[x] = static_cast<int>(left + 1);
        beam_weight_[x] = static_cast<std::uint32_t>(weight);
        // The glow has no padding, so the edge pixel is held instead. On the right the pair is 318
        // and 319 with all the weight on 319, which keeps the read of the right neighbour inside
        // the row.
        if (left < 0) {
            glow_column_[x] = 0;
            glow_weight_[x] = 0;
        } else if (left >= screen_width - 1) {
            glow_column_[x] = screen_width - 2;
            glow_weight_[x] = static_cast<std::uint32_t>(one);
        } else {
            glow_column_[x] = static_cast<int>(left);
            glow_weight_[x] = static_cast<std::uint32_t>(part);
        }
    }
}

// Rows at the same distance share a table, found by its key; table i starts at i * 256 in
// beam_tables_, so both vectors must grow together. At a height of 800 the distances are 0, a half
// and 1, and three tables do.
int CrtLook::beam_table_for(int distance, bool nearest) {
    // Without the beam the nearest line is drawn whole and the other not at all.
    const int key = parameters_.beam ? distance : (nearest ? 0 : -1);
    for (std::size_t i = 0; i < beam_table_distance_.size(); ++i) {
        if (beam_table_distance_[i] == key)
            return static_cast<int>(i);
    }
    beam_table_distance_.push_back(key);
    for (int step = 0; step < brightness_steps; ++step) {
        int gain = 0;
        if (!parameters_.beam)
            gain = nearest ? beam_one : 0;
        else
            gain = beam_gain(parameters_, distance, step * 256 + 128);
        beam_tables_.push_back(static_cast<std::uint16_t>(gain));
    }
    return static_cast<int>(beam_table_distance_.size() - 1);
}

void CrtLook::plan_rows() {
    rows_.resize(height_);
    const std::int64_t span = 2 * std::int64_t{height_};
    // With the beam, line 0 is centred on row H / 800 (the nearest to where an even spread
    // would put it); without, the rows are spread as the crisp picture spreads them.
    const std::int64_t first_line_row = height_ / (2 * scanlines);
    for (int y = 0; y < height_; ++y) {
        RowPlan& plan = rows_[y];
        // The row's position in line spacings, times 2H.
        const std::int64_t position = parameters_.beam
                                          ? (y - first_line_row) * 2 * scanlines + height_
                                          : (2 * std::int64_t{y} + 1) * scanlines;
        const std::int64_t line = floor_div(position, span);
        // From -1/2 up to just under 1/2, so `line` is the nearest line, and `other` lies on the
        // side the row leans to, at 1 less the distance.
        const std::int64_t offset = (position - line * span) * one / span - one / 2;
        const std::int64_t other = offset < 0 ? line - 1 : line + 1;
        const std::int64_t other_offset = offset < 0 ? offset + one : one - offset;
        const std::int64_t lines[2] = {line, other};
        const std::int64_t distances[2] = {offset < 0 ? -offset : offset, other_offset};
        for (int i = 0; i < 2; ++i) {
            // The farther line can be -1 or `scanlines`, at the picture's top and bottom; render()
            // then reads zeros for it.
            const bool on_screen = lines[i] >= 0 && lines[i] < scanlines;
            plan.line_row[i] = on_screen ? static_cast<int>(lines[i] / 2) : -1;
            plan.beam_table[i] = beam_table_for(static_cast<int>(distances[i]), i == 0);
            plan.distance[i] = static_cast<int>(distances[i]);
        }
        // The glow between the two screen rows nearest to the row's centre.
        const std::int64_t source = (2 * std::int64_t{y} + 1) * screen_height - height_;
        const std::int64_t above = floor_div(source, span);
        const std::int64_t part = (source - above * span) * one / span;
        // Above the first row's centre and below the last one's, both entries name the edge row,
        // so the glow is held there and does not fade to black.
        if (above < 0) {
            plan.glow_row[0] = plan.glow_row[1] = 0;
            plan.glow_weight = 0;
        } else if (above >= screen_height - 1) {
            plan.glow_row[0] = plan.glow_row[1] = screen_height - 1;
            plan.glow_weight = 0;
        } else {
            plan.glow_row[0] = static_cast<int>(above);
            plan.glow_row[1] = static_cast<int>(above + 1);
            plan.glow_weight = static_cast<std::uint32_t>(part);
        }
        plan.mask_row = 0;
    }
}

// Replaces what the vectors held. The distances are the true ones even with the beam off, where
// the beam tables use other keys.
void CrtLook::plans(std::vector<std::uint32_t>& columns, std::vector<std::uint32_t>& rows) const {
    columns.clear();
    for (int x = 0; x < width_; ++x) {
        columns.push_back(static_cast<std::uint32_t>(beam_column_[x]) |
                          static_cast<std::uint32_t>(x % mask_width_) << 16);
        columns.push_back(beam_weight_[x]);
        columns.push_back(static_cast<std::uint32_t>(glow_column_[x]));
        columns.push_back(glow_weight_[x]);
    }
    rows.clear();
    for (const RowPlan& plan : rows_) {
        for (int i = 0; i < 2; ++i)
            rows.push_back(static_cast<std::uint32_t>(plan.line_row[i] + 1));
        for (int i = 0; i < 2; ++i)
            rows.push_back(static_cast<std::uint32_t>(plan.distance[i]));
        for (int i = 0; i < 2; ++i)
            rows.push_back(static_cast<std::uint32_t>(plan.glow_row[i]));
        rows.push_back(plan.glow_weight);
        rows.push_back(static_cast<std::uint32_t>(plan.mask_row));
    }
}

// Fills lines_ and glows_ for one frame, so that render() just has to blend down the picture. With
// the beam off the weights are 0 or 1, and the pixels come through unchanged.
void CrtLook::horizontal_pass(const std::uint8_t* screen, const std::uint8_t* palette_rgb) {
    screen_light(screen, palette_rgb, light_);
    const std::size_t row_values = static_cast<std::size_t>(width_) * 3;
    for (int y = 0; y < screen_height; ++y) {
        const std::uint32_t* row = &light_[static_cast<std::size_t>(y) * padded_width * 3];
        std::uint16_t* out = &lines_[static_cast<std::size_t>(y) * row_values];
        for (int x = 0; x < width_; ++x) {
            const std::uint32_t* left = row + beam_column_[x] * 3;
            const std::uint32_t w = beam_weight_[x];
            for (int c = 0; c < 3; ++c)
                out[x * 3 + c] = static_cast<std::uint16_t>(
                    (left[c] * (one - w) + left[3 + c] * w + 32768) >> 16);
        }
    }
    if (!parameters_.glow) {
        // render() reads these rows whatever the flags are, so they are cleared.
        std::fill(glows_.begin(), glows_.end(), std::uint16_t{0});
        return;
    }
    glow_of_light(light_, padded_width, glow_);
    for (int y = 0; y < screen_height; ++y) {
        const std::uint16_t* glow = &glow_[static_cast<std::size_t>(y) * screen_width * 3];
        std::uint16_t* out = &glows_[static_cast<std::size_t>(y) * row_values];
        for (int x = 0; x < width_; ++x) {
            const std::uint16_t* left = &glow[glow_column_[x] * 3u];
            const std::uint32_t w = glow_weight_[x];
            for (int c = 0; c < 3; ++c)
                out[x * 3 + c] = static_cast<std::uint16_t>(
                    (left[c] * (one - w) + left[3 + c] * w + 32768) >> 16);
        }
    }
}

void CrtLook::render(const std::uint8_t* screen, const std::uint8_t* palette_rgb,
                     std::uint8_t* rgb) {
    horizontal_pass(screen, palette_rgb);
    const std::size_t row_values = static_cast<std::size_t>(width_) * 3;
    const std::uint32_t share =
        parameters_.glow ? static_cast<std::uint32_t>(parameters_.glow_share) : 0;
    // The two shares add up to exactly 1, so equal direct and scattered light comes out unchanged.
    const std::uint32_t kept = static_cast<std::uint32_t>(one) - share;
    for (int y = 0; y < height_; ++y) {
        const RowPlan& plan = rows_[y];
        auto line = [&](int i) {
            return plan.line_row[i] < 0
                       ? zeros_.data()
                       : &lines_[static_cast<std::size_t>(plan.line_row[i]) * row_values];
        };
        const std::uint16_t* near = line(0);
        const std::uint16_t* far = line(1);
        const std::uint16_t* near_gain =
            &beam_tables_[plan.beam_table[0] * std::size_t{brightness_steps}];
        const std::uint16_t* far_gain =
            &beam_tables_[plan.beam_table[1] * std::size_t{brightness_steps}];
        const std::uint16_t* mask =
            &mask_rows_[static_cast<std::size_t>(plan.mask_row) * row_values];
        const std::uint16_t* glow_above =
            &glows_[static_cast<std::size_t>(plan.glow_row[0]) * row_values];
        const std::uint16_t* glow_below =
            &glows_[static_cast<std::size_t>(plan.glow_row[1]) * row_values];
        const std::uint32_t below_weight = plan.glow_weight;
        const std::uint32_t above_weight = static_cast<std::uint32_t>(one) - below_weight;
        std::uint8_t* out = rgb + static_cast<std::size_t>(y) * row_values;
        // Counts channel values, not pixels: lines, mask, glow and output all have three a pixel
        // in the same order.
        for (std::size_t i = 0; i < row_values; ++i) {
            const std::uint32_t a = near[i];
            const std::uint32_t b = far[i];
            // Each line's gain goes by its own light, so a bright line spreads wider than a dark
            // one beside it. With the beam off the gains are 16384 and 0, and the sum gives `a`
            // back exactly.
            const std::uint32_t beam = (a * near_gain[a >> 8] + b * far_gain[b >> 8] + 8192) >> 14;
            // The cut at 65535 also guards the last step: with both lights at most 65535, the
            // weighted sum plus its rounding half still fits 32 bits, and the index stays within
            // 0..65535.
            const std::uint32_t masked =
                std::min<std::uint32_t>((beam * mask[i] + 2048) >> 12, 65535);
            const std::uint32_t glow =
                (glow_above[i] * above_weight + glow_below[i] * below_weight + 32768) >> 16;
            out[i] = level_of_light[(masked * kept + glow * share + 32768) >> 16];
        }
    }
}

}  // namespace intro
