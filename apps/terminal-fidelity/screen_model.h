// SPDX-License-Identifier: MIT
// A model of a terminal's screen, driven by the bytes a program writes to it: a grid of
// cells (a character, its foreground and background colour) and a layer of pixels for the
// images sixel and kitty graphics place on it. It reads what the terminal host and other
// programs write for a picture: UTF-8 text, cursor moves, erasing, colours (16, 256 and
// direct), the private modes, sixel images (DCS) and kitty graphics (APC). Every other
// sequence is skipped whole; the bytes come from outside and are never trusted.
//
// The bytes may come in pieces cut anywhere: a sequence cut short waits for its end.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace intro::fidelity {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// What the model is told of a cell's colour: the terminal's default, or a colour.
struct CellColour {
    bool is_default = true;
    Rgb rgb;
    friend bool operator==(const CellColour&, const CellColour&) = default;
};

// The default foreground (light grey, xterm's colour 7) and background (black).
inline constexpr Rgb default_foreground{0xe5, 0xe5, 0xe5};
inline constexpr Rgb default_background{0, 0, 0};

struct Cell {
    char32_t glyph = U' ';
    Rgb fg = default_foreground;
    Rgb bg = default_background;
    bool drawn = false;  // a character was written here since the screen was last erased
    friend bool operator==(const Cell&, const Cell&) = default;
};

struct KittyImage {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;                     // the first frame, row after row
    std::vector<std::vector<Rgb>> later_frames;  // frames 2, 3, ... of an animation
    int shown = 1;                               // the frame its placements show
};

// An image placed at a cell, stretched over columns x rows cells; the source rectangle is
// the part of the image shown (the whole image when its width or height is 0).
struct KittyPlacement {
    std::uint32_t image = 0;
    std::uint32_t placement = 0;
    int column = 0;
    int row = 0;
    int columns = 0;
    int rows = 0;
    int source_x = 0;
    int source_y = 0;
    int source_width = 0;
    int source_height = 0;
};

// What the bytes asked that a reader of a stream of frames may take as a frame's edge.
enum class ScreenMark {
    cursor_up,           // CSI A, as programs that redraw in place go back to the top
    cursor_home,         // CSI H or f
    synchronized_begin,  // CSI ? 2026 h
    synchronized_end,    // CSI ? 2026 l
};

struct ScreenCounts {
    long skipped_sequences = 0;  // sequences read and not understood
    long bad_bytes = 0;          // bytes that were not UTF-8 or broke a sequence
    long sixel_images = 0;
    long kitty_commands = 0;
    long kitty_unreadable = 0;    // kitty data that could not be decoded (or a format not read)
    long sixel_display_mode = 0;  // times ?80 was set or reset
    long drawings = 0;            // characters written and images drawn or placed
};

struct ScreenModel {
    ScreenModel(int columns, int rows, int cell_width, int cell_height);

    int columns;
    int rows;
    int cell_width;  // pixels
    int cell_height;
    std::vector<Cell> cells;  // row after row

    // The pixel layer, cell_width * columns by cell_height * rows: what sixel images drew,
    // and which pixels they drew.
    std::vector<Rgb> pixels;
    std::vector<std::uint8_t> covered;

    std::map<std::uint32_t, KittyImage> kitty_images;
    std::vector<KittyPlacement> kitty_placements;  // drawn in this order, over the text

    // The cursor, 0-based; pending_wrap: a character was written in the last column and
    // the next one goes to the start of the next row.
    int column = 0;
    int row = 0;
    bool pending_wrap = false;
    char32_t last_glyph = 0;  // the last character written, which CSI b repeats
    int saved_column = 0;
    int saved_row = 0;

    // The pen.
    CellColour fg;
    CellColour bg;
    bool reverse = false;

    bool synchronized = false;
    bool cursor_visible = true;
    bool autowrap = true;
    bool alternate_screen = false;
    bool sixel_scrolling = true;  // ?80 reset (the default): images go where the cursor is

    ScreenCounts counts;

    // The bytes of a sequence not ended yet, and of a kitty image sent in chunks.
    std::string pending;
    std::string kitty_chunks;
    std::string kitty_first_keys;  // the keys of the first chunk, which hold for the image

    // Called at each mark as its sequence is read, before the sequence acts.
    std::function<void(ScreenMark)> on_mark;

    Cell& at(int c, int r) { return cells[static_cast<std::size_t>(r) * columns + c]; }
    const Cell& at(int c, int r) const { return cells[static_cast<std::size_t>(r) * columns + c]; }
};

// Reads the bytes into the model.
void feed(ScreenModel& screen, std::string_view bytes);

// The screen's pixel layer with every kitty placement drawn over it: the pixels, and which
// of them an image covers.
struct ImageLayer {
    std::vector<Rgb> pixels;
    std::vector<std::uint8_t> covered;
};
ImageLayer compose_images(const ScreenModel& screen);

}  // namespace intro::fidelity
