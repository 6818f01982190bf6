// SPDX-License-Identifier: MIT
#include "hosts/terminal/sixel_image.h"

#include <algorithm>

namespace intro {

namespace {

void append_number(std::string& out, int n) {
    char digits[12];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (count > 0)
        out += digits[--count];
}

// Sixel characters of one colour along a band, in run lengths: "!n" before a character
// repeated n times where that is shorter (four and more).
struct Runs {
    std::string& out;
    char ch = 0;
    int count = 0;

    void add(char next, int n) {
        if (n <= 0)
            return;
        if (next == ch) {
            count += n;
            return;
        }
        flush();
        ch = next;
        count = n;
    }
    void flush() {
        if (count >= 4) {
            out += '!';
            append_number(out, count);
            out += ch;
        } else {
            out.append(static_cast<std::size_t>(count), ch);
        }
        count = 0;
        ch = 0;
    }
};

// Where each screen pixel's column or row starts in an image of `size`: image pixel i
// shows screen pixel floor((i + 1/2) * screen / size).
template <std::size_t N>
void starts(std::array<int, N>& start, int size) {
    constexpr int screen = static_cast<int>(N) - 1;
    int i = 0;
    for (int s = 0; s <= screen; ++s) {
        while (i < size && (2 * i + 1) * screen / (2 * size) < s)
            ++i;
        start[static_cast<std::size_t>(s)] = i;
    }
    start[N - 1] = size;
}

}  // namespace

SixelScale sixel_scale(int width, int height) {
    SixelScale scale;
    scale.width = std::max(0, width);
    scale.height = std::max(0, height);
    starts(scale.column_start, scale.width);
    starts(scale.row_start, scale.height);
    scale.source_row.resize(static_cast<std::size_t>(scale.height));
    for (int y = 0; y < screen_height; ++y) {
        for (int i = scale.row_start[static_cast<std::size_t>(y)];
             i < scale.row_start[static_cast<std::size_t>(y) + 1]; ++i)
            scale.source_row[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(y);
    }
    return scale;
}

int sixel_percent(int channel) {
    return (channel * 100 + 127) / 255;
}

void append_sixel_image(std::string& out, const IndexedFrame& frame, const SixelScale& scale,
                        PixelRect area) {
    area.width = std::min(area.width, scale.width - area.left);
    area.height = std::min(area.height, scale.height - area.top);
    if (area.left < 0 || area.top < 0 || area.width <= 0 || area.height <= 0)
        return;
    const int area_right = area.left + area.width;
    // The image columns of the area that show each screen column, and the screen columns
    // the area shows, from `from` to `to`.
    std::array<int, screen_width> shown{};
    int from = screen_width;
    int to = -1;
    for (int x = 0; x < screen_width; ++x) {
        const int begin = std::max(scale.column_start[static_cast<std::size_t>(x)], area.left);
        const int end = std::min(scale.column_start[static_cast<std::size_t>(x) + 1], area_right);
        shown[static_cast<std::size_t>(x)] = std::max(0, end - begin);
        if (end > begin) {
            from = std::min(from, x);
            to = x;
        }
    }
    const int span = to - from + 1;

    // P2 = 1: pixels left at 0 keep what the terminal shows, which only the rows past the
    // picture's bottom in its last band are; every other pixel is drawn in its colour.
    // The raster attributes give square pixels and the image's size.
    out += "\x1bP0;1q\"1;1;";
    append_number(out, area.width);
    out += ';';
    append_number(out, area.height);

    // Per colour, its sixel bits at each screen column of the band, and the columns it is
    // in; a register's colour is defined where the image first uses it.
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(256 * span), 0);
    std::array<int, 256> first{};
    std::array<int, 256> last{};
    std::array<bool, 256> defined{};
    std::array<bool, 256> in_band{};
    std::vector<int> used;
    used.reserve(256);

    const int bottom = area.top + area.height;
    for (int band_top = area.top; band_top < bottom; band_top += sixel_band_rows) {
        const int rows = std::min(sixel_band_rows, bottom - band_top);
        used.clear();
        for (int k = 0; k < rows; ++k) {
            const std::uint8_t* row =
                &frame.screen[static_cast<std::size_t>(
                                  scale.source_row[static_cast<std::size_t>(band_top + k)]) *
                              screen_width];
            const auto bit = static_cast<std::uint8_t>(1 << k);
            for (int x = from; x <= to; ++x) {
                if (shown[static_cast<std::size_t>(x)] == 0)
                    continue;  // a screen column the image has no pixel of
                const int c = row[x];
                std::uint8_t& b = bits[static_cast<std::size_t>(c * span + x - from)];
                if (b == 0) {
                    if (!in_band[static_cast<std::size_t>(c)]) {
                        in_band[static_cast<std::size_t>(c)] = true;
                        used.push_back(c);
                        first[static_cast<std::size_t>(c)] = x;
                        last[static_cast<std::size_t>(c)] = x;
                    }
                    first[static_cast<std::size_t>(c)] =
                        std::min(first[static_cast<std::size_t>(c)], x);
                    last[static_cast<std::size_t>(c)] =
                        std::max(last[static_cast<std::size_t>(c)], x);
                }
                b |= bit;
            }
        }
        if (band_top != area.top)
            out += '-';
        bool first_colour = true;
        for (const int c : used) {
            if (!first_colour)
                out += '$';
            first_colour = false;
            // A definition does not select its register in every terminal (xterm's keeps
            // the one selected before): it is selected after it all the same.
            if (!defined[static_cast<std::size_t>(c)]) {
                defined[static_cast<std::size_t>(c)] = true;
                const Rgb rgb = frame.colours[static_cast<std::size_t>(c)];
                out += '#';
                append_number(out, c);
                out += ";2;";
                append_number(out, sixel_percent(static_cast<int>(red_of(rgb))));
                out += ';';
                append_number(out, sixel_percent(static_cast<int>(green_of(rgb))));
                out += ';';
                append_number(out, sixel_percent(static_cast<int>(blue_of(rgb))));
            }
            out += '#';
            append_number(out, c);
            Runs runs{out};
            const int start = first[static_cast<std::size_t>(c)];
            const int end = last[static_cast<std::size_t>(c)];
            runs.add('?', std::max(scale.column_start[static_cast<std::size_t>(start)], area.left) -
                              area.left);
            std::uint8_t* b = &bits[static_cast<std::size_t>(c * span - from)];
            for (int x = start; x <= end; ++x) {
                runs.add(static_cast<char>('?' + b[x]), shown[static_cast<std::size_t>(x)]);
                b[x] = 0;
            }
            runs.flush();
            in_band[static_cast<std::size_t>(c)] = false;
        }
    }
    out += "\x1b\\";
}

}  // namespace intro
