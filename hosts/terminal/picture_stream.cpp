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
}

std::string PictureStream::update(const VideoState& frame, const TerminalSize& size) {
    // A sixel image that reaches the last row scrolls the screen: that row stays free.
    const bool sixel = choice_.picture == TerminalPicture::sixel;
    const CellRect place = fit_picture(size, sixel ? 1 : 0);
    picture_.set_size(place, picture_cell_pixels(choice_.picture, size, place));
    rgb_frame(frame, *rgb_);
    const std::string printed = picture_.print(*rgb_);

    std::string out;
    if (choice_.synchronized_output)
        out += begin_synchronized;
    if (choice_.picture == TerminalPicture::symbols) {
        if (append_changed_rows(out, drawn_, place, split_rows(printed)) == 0)
            return {};  // the cells came out as they were
    } else {
        if (drawn_.place != place) {
            out += "\x1b[0m\x1b[2J";
            drawn_.place = place;
        }
        if (choice_.picture == TerminalPicture::kitty)
            out += kitty_delete_images;
        append_cursor_move(out, place.top, place.left);
        out += printed;
    }
    if (choice_.synchronized_output)
        out += end_synchronized;
    return out;
}

}  // namespace intro
