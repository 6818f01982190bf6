// SPDX-License-Identifier: MIT
#include "hosts/terminal/picture_stream.h"

#include <string_view>

namespace intro {

namespace {

constexpr std::string_view begin_synchronized = "\x1b[?2026h";
constexpr std::string_view end_synchronized = "\x1b[?2026l";

}  // namespace

PictureStream::PictureStream(const OutputChoice& choice)
    : choice_(choice), picture_(choice), rgb_(std::make_unique<RgbFrame>()) {}

void PictureStream::forget_drawn() {
    drawn_ = {};
    shown_cells_ = {};
}

std::string PictureStream::update_symbols(const VideoState& frame, const TerminalSize& size) {
    const CellRect place = fit_picture(size);
    update_symbol_cells(frame, place.columns, place.rows, choice_.colours, cells_);
    std::string out;
    if (choice_.synchronized_output)
        out += begin_synchronized;
    const std::size_t start = out.size();
    append_changed_cells(out, shown_cells_, place, cells_.cells,
                         CellStyle{choice_.colours, choice_.ascii_symbols});
    if (out.size() == start)
        return {};  // the cells came out as they were
    if (choice_.synchronized_output)
        out += end_synchronized;
    return out;
}

std::string PictureStream::update(const VideoState& frame, const TerminalSize& size) {
    if (choice_.picture == TerminalPicture::symbols)
        return update_symbols(frame, size);
    // A sixel image that reaches the last row scrolls the screen: that row stays free.
    const bool sixel = choice_.picture == TerminalPicture::sixel;
    const CellRect place = fit_picture(size, sixel ? 1 : 0);
    picture_.set_size(place, picture_cell_pixels(choice_.picture, size, place));
    rgb_frame(frame, *rgb_);
    const std::string printed = picture_.print(*rgb_);

    std::string out;
    if (choice_.synchronized_output)
        out += begin_synchronized;
    if (drawn_.place != place) {
        out += "\x1b[0m\x1b[2J";
        drawn_.place = place;
    }
    if (choice_.picture == TerminalPicture::kitty)
        out += kitty_delete_images;
    append_cursor_move(out, place.top, place.left);
    out += printed;
    if (choice_.synchronized_output)
        out += end_synchronized;
    return out;
}

}  // namespace intro
