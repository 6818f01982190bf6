// SPDX-License-Identifier: MIT
#include "apps/terminal-fidelity/sixel_decoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "apps/terminal-fidelity/screen_edits.h"

namespace intro::fidelity {

namespace {

// Draws a sixel image into the model's pixel layer. draw_sixel walks the data once, holding a
// current colour, a column and a band six pixels high; the data characters paint through these,
// while the commands change them or the palette, with their numbers read by read_numbers. Pixels
// are clipped to the layer and marked as covered as they are set. The height reached is tracked on
// the way because, with sixel scrolling on, it decides where the cursor goes and how far the
// screen scrolls once the data ends.
constexpr int registers = 1024;
constexpr int most_numbers = 8;

// The numbers after a sixel command letter ("#1;2;3", "!12", "\"1;1;80;40"), read from
// `at`; moves `at` past them.
int read_numbers(std::string_view data, std::size_t& at, std::array<int, most_numbers>& out) {
    int count = 0;
    int value = -1;
    for (; at < data.size(); ++at) {
        const char c = data[at];
        if (c >= '0' && c <= '9') {
            // -1 marks a number not begun, which tells an empty place from a written 0. The cap
            // keeps a long run of digits from overflowing.
            value = std::min(value < 0 ? c - '0' : value * 10 + (c - '0'), 1 << 20);
        } else if (c == ';') {
            // An empty place before a semicolon counts as 0, so ";1" gives 0 and 1. Numbers past
            // the eighth are read but not stored.
            if (count < most_numbers)
                out[static_cast<std::size_t>(count++)] = std::max(value, 0);
            value = -1;
        } else {
            break;
        }
    }
    // A last number has no semicolon after it and is stored here. Slots beyond the returned count
    // keep their old values, so callers must test the count first.
    if (value >= 0 && count < most_numbers)
        out[static_cast<std::size_t>(count++)] = value;
    return count;
}

std::uint8_t percent(int value) {
    // Adding 50 rounds to the nearest: 50 percent gives 12800 / 100 = 128, and 100 percent gives
    // 255.
    return static_cast<std::uint8_t>((std::min(value, 100) * 255 + 50) / 100);
}

}  // namespace

Rgb sixel_hls(int hue, int lightness, int saturation) {
    // The usual HSL with red at 0 degrees is DEC's hue turned by 240 degrees.
    const double h = std::fmod((hue % 360) + 240.0, 360.0) / 60.0;
    const double l = std::min(lightness, 100) / 100.0;
    const double s = std::min(saturation, 100) / 100.0;
    const double chroma = (1 - std::abs(2 * l - 1)) * s;
    const double x = chroma * (1 - std::abs(std::fmod(h, 2.0) - 1));
    double r = 0;
    double g = 0;
    double b = 0;
    if (h < 1) {
        r = chroma, g = x;
    } else if (h < 2) {
        r = x, g = chroma;
    } else if (h < 3) {
        g = chroma, b = x;
    } else if (h < 4) {
        g = x, b = chroma;
    } else if (h < 5) {
        r = x, b = chroma;
    } else {
        r = chroma, b = x;
    }
    const double m = l - chroma / 2;
    const auto byte = [m](double v) {
        return static_cast<std::uint8_t>(std::clamp(std::lround((v + m) * 255), 0L, 255L));
    };
    return Rgb{byte(r), byte(g), byte(b)};
}

void draw_sixel(ScreenModel& s, std::string_view parameters, std::string_view data) {
    // P2 = 1: pixels the image leaves unset keep what is under them; otherwise the image's
    // rectangle is painted with the background first.
    ++s.counts.drawings;
    std::size_t p = 0;
    std::array<int, most_numbers> dcs{};
    const int dcs_count = read_numbers(parameters, p, dcs);
    const bool transparent = dcs_count >= 2 && dcs[1] == 1;

    const int origin_x = s.sixel_scrolling ? s.column * s.cell_width : 0;
    const int origin_y = s.sixel_scrolling ? s.row * s.cell_height : 0;
    const int layer_width = s.columns * s.cell_width;
    const int layer_height = s.rows * s.cell_height;
    // Coordinates are relative to the image's origin. A pixel off the layer is dropped here, so
    // the loops below need not check the edges.
    const auto put = [&](int x, int y, Rgb colour) {
        const int px = origin_x + x;
        const int py = origin_y + y;
        if (px < 0 || py < 0 || px >= layer_width || py >= layer_height)
            return;
        const auto i = static_cast<std::size_t>(py) * layer_width + px;
        s.pixels[i] = colour;
        s.covered[i] = 1;
    };

    std::vector<Rgb> palette(registers);
    int colour = 0;
    int x = 0;
    int band = 0;
    int height = 0;  // rows of pixels the image reaches
    std::size_t at = 0;
    std::array<int, most_numbers> n{};
    while (at < data.size()) {
        const char c = data[at];
        if (c >= '?' && c <= '~') {
            ++at;
            // The character less '?' is a column of six pixels with the lowest bit at the top: '~'
            // is 63 and sets all six, '?' is 0 and only moves x on.
            const int bits = c - '?';
            for (int bit = 0; bit < 6; ++bit) {
                if (bits & (1 << bit)) {
                    put(x, band * 6 + bit, palette[static_cast<std::size_t>(colour)]);
                    // Set bits alone raise the height, so blank sixels at the foot of an image do
                    // not push the cursor down.
                    height = std::max(height, band * 6 + bit + 1);
                }
            }
            ++x;
        } else if (c == '!') {
            ++at;
            const int count = read_numbers(data, at, n) > 0 ? n[0] : 1;
            if (at < data.size() && data[at] >= '?' && data[at] <= '~') {
                const int bits = data[at++] - '?';
                // A run wider than the layer would draw nothing more, so the count is cut to one
                // past its width; a count of 0 draws once.
                const int repeat = std::min(std::max(count, 1), layer_width + 1);
                for (int bit = 0; bit < 6; ++bit) {
                    if (!(bits & (1 << bit)))
                        continue;
                    for (int i = 0; i < repeat; ++i)
                        put(x + i, band * 6 + bit, palette[static_cast<std::size_t>(colour)]);
                    height = std::max(height, band * 6 + bit + 1);
                }
                x += repeat;
            }
        } else if (c == '#') {
            ++at;
            const int count = read_numbers(data, at, n);
            // One number selects a register, and five or more also define it: "#1;2;100;0;0" makes
            // register 1 red and draws with it. Numbers beyond the last register use the last.
            if (count >= 1)
                colour = std::min(n[0], registers - 1);
            if (count >= 5) {
                Rgb& reg = palette[static_cast<std::size_t>(colour)];
                if (n[1] == 2)
                    reg = Rgb{percent(n[2]), percent(n[3]), percent(n[4])};
                else if (n[1] == 1)
                    reg = sixel_hls(n[2], n[3], n[4]);
            }
        } else if (c == '"') {
            ++at;
            const int count = read_numbers(data, at, n);
            // The third and fourth numbers are the image's width and height. Filling here sets the
            // background under what is drawn later, and would wipe what was drawn earlier.
            if (count >= 4 && !transparent) {
                const int width = std::min(n[2], layer_width);
                const int high = std::min(n[3], layer_height);
                for (int y = 0; y < high; ++y)
                    for (int i = 0; i < width; ++i)
                        put(i, y, default_background);
                height = std::max(height, high);
            }
        } else if (c == '$') {
            ++at;
            x = 0;
        } else if (c == '-') {
            ++at;
            x = 0;
            // Bands stop just past the foot of the layer, which bounds the height and so the
            // scrolling at the end.
            band = std::min(band + 1, layer_height / 6 + 1);
        } else {
            ++at;  // anything else is not part of an image
        }
    }
    if (!s.sixel_scrolling)
        return;
    // The cursor goes below the image; an image that reaches the bottom scrolls the screen.
    const int rows_taken = (height + s.cell_height - 1) / s.cell_height;
    int below = s.row + rows_taken;
    const int column = s.column;
    // From row 22 of 24, an image 3 rows high gives 25, so the screen scrolls twice and the cursor
    // ends in row 23. The image is already in the layer and moves up with the text.
    while (below > s.rows - 1) {
        scroll_up(s);
        --below;
    }
    move_cursor(s, column, below);
}

}  // namespace intro::fidelity
