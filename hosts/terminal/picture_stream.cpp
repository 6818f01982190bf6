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
    sixel_.forget_drawn();
    kitty_.forget_drawn();
}

std::string PictureStream::update(const VideoState& frame, const TerminalSize& size) {
    // A sixel image that reaches the last row scrolls the screen: that row stays free.
    const bool sixel = choice_.picture == TerminalPicture::sixel;
    const CellRect place = fit_picture(size, sixel ? 1 : 0);

    std::string out;
    if (choice_.synchronized_output)
        out += begin_synchronized;
    if (choice_.picture == TerminalPicture::symbols) {
        picture_.set_size(place, picture_cell_pixels(choice_.picture, size, place));
        rgb_frame(frame, *rgb_);
        const std::string printed = picture_.print(*rgb_);
        if (append_changed_rows(out, drawn_, place, split_rows(printed)) == 0)
            return {};  // the cells came out as they were
    } else {
        indexed_frame(frame, *indexed_);
        const bool changed = sixel ? sixel_.append_update(out, *indexed_, place, cell_pixels(size),
                                                          pixels_reported(size))
                                   : kitty_.append_update(out, *indexed_, place);
        if (!changed)
            return {};
    }
    if (choice_.synchronized_output)
        out += end_synchronized;
    return out;
}

}  // namespace intro
