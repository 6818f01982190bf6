// SPDX-License-Identifier: MIT
#include "hosts/terminal/picture_stream.h"

#include <algorithm>
#include <string_view>

namespace intro {

namespace {

// Between these two a terminal that knows the mode holds its display back, so a half-written
// picture is not seen.
constexpr std::string_view begin_synchronized = "\x1b[?2026h";
constexpr std::string_view end_synchronized = "\x1b[?2026l";

}  // namespace

PictureStream::PictureStream(const OutputChoice& choice) : choice_(choice) {}

// Each form keeps its own record of what is drawn, so all three are dropped whichever one is in
// use.
void PictureStream::forget_drawn() {
    shown_cells_ = {};
    sixel_.forget_drawn();
    kitty_.forget_drawn();
}

void PictureStream::fit_memory_to(std::size_t cells) {
    if (cells * 2 < held_cells_) {
        // A new place is drawn whole in any case: nothing of what they knew is missed.
        cells_ = SymbolCells{};
        shown_cells_ = ShownCells{};
        sixel_ = SixelPicture{};
        held_cells_ = 0;
    }
    // What a picture keeps grows to the largest it was made at.
    held_cells_ = std::max(held_cells_, cells);
}

std::string PictureStream::update(const VideoState& frame, const TerminalSize& size) {
    std::string out;
    if (choice_.synchronized_output)
        out += begin_synchronized;
    const std::size_t start = out.size();
    if (choice_.picture == TerminalPicture::symbols) {
        const CellRect place = fit_picture(size);
        fit_memory_to(static_cast<std::size_t>(place.columns) *
                      static_cast<std::size_t>(place.rows));
        update_symbol_cells(frame, place.columns, place.rows, choice_.colours, cells_);
        append_changed_cells(out, shown_cells_, place, cells_.cells,
                             CellStyle{choice_.colours, choice_.ascii_symbols});
    } else {
        // A sixel image that reaches the last row scrolls the screen: that row stays free.
        const bool sixel = choice_.picture == TerminalPicture::sixel;
        const CellRect place = fit_picture(size, sixel ? 1 : 0);
        fit_memory_to(static_cast<std::size_t>(place.columns) *
                      static_cast<std::size_t>(place.rows));
        indexed_frame(frame, *indexed_);
        if (sixel)
            sixel_.append_update(out, *indexed_, place, cell_pixels(size), pixels_reported(size));
        else
            kitty_.append_update(out, *indexed_, place);
    }
    if (out.size() == start)
        return {};  // the terminal shows this frame already
    if (choice_.synchronized_output)
        out += end_synchronized;
    return out;
}

}  // namespace intro
