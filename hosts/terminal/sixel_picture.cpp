// SPDX-License-Identifier: MIT
#include "hosts/terminal/sixel_picture.h"

#include <algorithm>

#include "hosts/terminal/cursor_move.h"

namespace intro {

namespace {

// Changed cells this many unchanged cells apart go in one image: an image's start (the
// cursor move, its header, its colours defined again) costs about as much as a cell. The
// benchmark's bytes differ by under 3 % from 0 to 2 and grow from 4 on.
constexpr int cell_gap = 1;

}  // namespace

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
        append_sixel_image(
            out, frame, scale_,
            PixelRect{box.left * cell.width, box.top * cell.height,
                      (box.right - box.left + 1) * cell.width,
                      (rows + sixel_band_rows - 1) / sixel_band_rows * sixel_band_rows});
    }
    return true;
}

}  // namespace intro
