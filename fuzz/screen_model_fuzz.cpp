// SPDX-License-Identifier: MIT
// Fuzz target of terminal-fidelity's screen model: the bytes a program writes to a
// terminal (text, control sequences, sixel images, kitty graphics), which the tool reads
// from other programs' output.
//
// Input: [columns][rows][cell width][cell height], each taken modulo a small range, then the
// bytes.
//
// Beyond the sanitizers' findings: the bytes cut into pieces (one byte, two, three, ...)
// read as the bytes in one piece do, to the same cells, pixels, images and cursor; the
// cursor stays on the screen; and the picture reduces to its sub-pixels over any box.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "apps/terminal-fidelity/fidelity_figure.h"
#include "apps/terminal-fidelity/screen_model.h"

namespace {

using intro::fidelity::ScreenModel;

void check(bool condition) {
    if (!condition)
        __builtin_trap();
}

bool same_screen(const ScreenModel& a, const ScreenModel& b) {
    return a.cells == b.cells && a.pixels == b.pixels && a.covered == b.covered &&
           a.column == b.column && a.row == b.row && a.pending_wrap == b.pending_wrap &&
           a.kitty_placements.size() == b.kitty_placements.size() &&
           a.kitty_images.size() == b.kitty_images.size() && a.pending == b.pending &&
           intro::fidelity::compose_images(a).pixels == intro::fidelity::compose_images(b).pixels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4)
        return 0;
    const int columns = 1 + data[0] % 24;
    const int rows = 1 + data[1] % 12;
    const int cell_width = 1 + data[2] % 8;
    const int cell_height = 1 + data[3] % 12;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 4), size - 4);

    ScreenModel whole(columns, rows, cell_width, cell_height);
    intro::fidelity::feed(whole, bytes);
    ScreenModel pieces(columns, rows, cell_width, cell_height);
    for (std::size_t from = 0, piece = 1; from < bytes.size(); from += piece, ++piece)
        intro::fidelity::feed(pieces, bytes.substr(from, piece));
    check(same_screen(whole, pieces));
    check(whole.column >= 0 && whole.column < columns && whole.row >= 0 && whole.row < rows);

    const auto box = intro::fidelity::drawn_box(whole);
    const intro::fidelity::CellBox any =
        box.value_or(intro::fidelity::CellBox{-1, -1, columns + 2, rows + 2});
    const auto reduced = intro::fidelity::reduce_screen(whole, any);
    check(reduced.picture.rgb.size() ==
          static_cast<std::size_t>(any.columns) * 2 * static_cast<std::size_t>(any.rows) * 4);
    return 0;
}
