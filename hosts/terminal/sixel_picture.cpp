// SPDX-License-Identifier: MIT
#include "hosts/terminal/sixel_picture.h"

#include <algorithm>

#include "hosts/terminal/changed_rows.h"

namespace intro {

namespace {

// Changed cells this many unchanged cells apart go in one image: an image's start (the
// cursor move, its header, its colours defined again) costs about as much as a cell. The
// benchmark's bytes differ by under 3 % from 0 to 2 and grow from 4 on.
constexpr int cell_gap = 1;

constexpr int band_rows = 6;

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
    for (int band_top = area.top; band_top < bottom; band_top += band_rows) {
        const int rows = std::min(band_rows, bottom - band_top);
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
                const std::uint32_t rgb = frame.colours[static_cast<std::size_t>(c)];
                out += '#';
                append_number(out, c);
                out += ";2;";
                append_number(out, sixel_percent(static_cast<int>(rgb >> 16 & 255)));
                out += ';';
                append_number(out, sixel_percent(static_cast<int>(rgb >> 8 & 255)));
                out += ';';
                append_number(out, sixel_percent(static_cast<int>(rgb & 255)));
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

bool SixelPicture::append_update(std::string& out, const IndexedFrame& frame, const CellRect& place,
                                 const CellPixels& cell, bool cell_known) {
    if (place.columns <= 0 || place.rows <= 0 || cell.width <= 0 || cell.height <= 0)
        return false;
    const bool moved =
        !drawn_any_ || place != place_ || cell.width != cell_.width || cell.height != cell_.height;
    if (moved) {
        place_ = place;
        cell_ = cell;
        scale_ = sixel_scale(place.columns * cell.width, place.rows * cell.height);
        cell_columns_.assign(screen_width, {0, -1});
        for (int x = 0; x < screen_width; ++x) {
            const int begin = scale_.column_start[static_cast<std::size_t>(x)];
            const int end = scale_.column_start[static_cast<std::size_t>(x) + 1];
            if (end > begin)
                cell_columns_[static_cast<std::size_t>(x)] = {begin / cell.width,
                                                              (end - 1) / cell.width};
        }
        cell_rows_.assign(screen_height, {0, -1});
        for (int y = 0; y < screen_height; ++y) {
            const int begin = scale_.row_start[static_cast<std::size_t>(y)];
            const int end = scale_.row_start[static_cast<std::size_t>(y) + 1];
            if (end > begin)
                cell_rows_[static_cast<std::size_t>(y)] = {begin / cell.height,
                                                           (end - 1) / cell.height};
        }
        changed_.columns = place.columns;
        changed_.rows = place.rows;
        all_changed(change_);
        out += "\x1b[0m\x1b[2J";
    } else {
        find_changes(*drawn_, frame, change_);
        if (!change_.any)
            return false;
    }

    // The cells that show a changed screen pixel.
    changed_.changed.assign(static_cast<std::size_t>(place.columns * place.rows),
                            moved || !cell_known);
    if (!moved && cell_known) {
        for (int y = 0; y < screen_height; ++y) {
            const auto [top, bottom] = cell_rows_[static_cast<std::size_t>(y)];
            for (int x = change_.left[static_cast<std::size_t>(y)];
                 x <= change_.right[static_cast<std::size_t>(y)]; ++x) {
                if (!pixel_changed(*drawn_, frame, x, y))
                    continue;
                const auto [left, right] = cell_columns_[static_cast<std::size_t>(x)];
                for (int row = top; row <= bottom; ++row) {
                    for (int column = left; column <= right; ++column)
                        changed_.changed[static_cast<std::size_t>(row * place.columns + column)] =
                            true;
                }
            }
        }
    }
    *drawn_ = frame;
    drawn_any_ = true;

    // Each rectangle from its top left cell, in whole bands: the pixels below its last cell
    // that the last band covers are the new frame's too.
    const std::vector<CellBox> boxes = changed_boxes(changed_, cell_gap);
    if (boxes.empty())
        return false;  // only screen pixels the picture is too small to show
    for (const CellBox& box : boxes) {
        const int rows = (box.bottom - box.top + 1) * cell.height;
        append_cursor_move(out, place.top + box.top, place.left + box.left);
        append_sixel_image(out, frame, scale_,
                           PixelRect{box.left * cell.width, box.top * cell.height,
                                     (box.right - box.left + 1) * cell.width,
                                     (rows + band_rows - 1) / band_rows * band_rows});
    }
    return true;
}

}  // namespace intro
