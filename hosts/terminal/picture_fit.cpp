// SPDX-License-Identifier: MIT
#include "hosts/terminal/picture_fit.h"

#include <algorithm>
#include <cstdint>

namespace intro {

bool pixels_reported(const TerminalSize& size) {
    // The counts are tested first, so the divisions below never divide by zero; at least one pixel
    // per cell keeps cell_pixels from returning 0, by which fit_picture divides.
    return size.columns > 0 && size.rows > 0 && size.width_pixels >= size.columns &&
           size.height_pixels >= size.rows &&
           size.width_pixels / size.columns <= largest_cell_pixels &&
           size.height_pixels / size.rows <= largest_cell_pixels;
}

TerminalSize with_cell_size(TerminalSize size, int cell_width, int cell_height) {
    if (!pixels_reported(size) && cell_width > 0 && cell_height > 0) {
        // Whole multiples, so cell_pixels divides back to exactly the given cell: 80 columns of 9
        // give 720, and 720 / 80 is 9.
        size.width_pixels = size.columns * cell_width;
        size.height_pixels = size.rows * cell_height;
    }
    return size;
}

CellPixels cell_pixels(const TerminalSize& size) {
    CellPixels cell;
    if (pixels_reported(size)) {
        cell.width = size.width_pixels / size.columns;
        cell.height = size.height_pixels / size.rows;
    }
    return cell;
}

CellRect fit_picture(const TerminalSize& size, int rows_kept) {
    CellRect rect;
    const int rows = size.rows - rows_kept;
    // The rectangle stays 0x0, which KittyPicture::append_update takes as nothing to draw.
    if (size.columns <= 0 || rows <= 0)
        return rect;
    const CellPixels cell = cell_pixels(size);
    // Width / height in pixels = 4 / 3: columns * cell.width * 3 = rows * cell.height * 4.
    const std::int64_t w = cell.width;
    const std::int64_t h = cell.height;
    // The room the picture may take: the terminal, or the largest picture where it is less.
    const std::int64_t room_columns =
        std::min<std::int64_t>({size.columns, largest_picture_columns,
                                std::max<std::int64_t>(1, largest_picture_width / w)});
    const std::int64_t room_rows = std::min<std::int64_t>(
        {rows, largest_picture_rows, std::max<std::int64_t>(1, largest_picture_height / h)});
    std::int64_t fit_rows = room_rows;
    // Height decides first; adding half the divisor rounds to the nearest column. At 80x24 with
    // 10x20 cells: (1920 + 15) / 30 = 64 columns.
    std::int64_t fit_columns = (fit_rows * h * 4 + w * 3 / 2) / (w * 3);
    if (fit_columns > room_columns) {
        fit_columns = room_columns;
        // Too wide, so width decides instead: 40 columns of 10x20 cells give (1200 + 40) / 80 = 15
        // rows.
        fit_rows = std::max<std::int64_t>(1, (fit_columns * w * 3 + h * 2) / (h * 4));
        fit_rows = std::min<std::int64_t>(fit_rows, room_rows);
    }
    // One row of very wide, flat cells can round to 0 columns.
    fit_columns = std::max<std::int64_t>(1, fit_columns);
    rect.columns = static_cast<int>(fit_columns);
    rect.rows = static_cast<int>(fit_rows);
    // An odd spare column falls on the right.
    rect.left = 1 + (size.columns - rect.columns) / 2;
    rect.top = 1 + (rows - rect.rows) / 2;
    return rect;
}

}  // namespace intro
