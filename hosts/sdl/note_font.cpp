// SPDX-License-Identifier: MIT
#include "hosts/sdl/note_font.h"

#include <array>

namespace intro {
namespace {

// Each glyph's rows top to bottom, the leftmost column in the highest of five bits.
struct Glyph {
    // Compared with single bytes of the note's text, so a character added to the table must fit in
    // one byte.
    char character;
    // Bits above the lowest five are never read when the glyph is drawn.
    std::array<std::uint8_t, note_glyph_height> rows;
};

// clang-format off
constexpr Glyph glyphs[] = {
    {'a', {0b00000, 0b00000, 0b01110, 0b00001, 0b01111, 0b10001, 0b01111}},
    {'b', {0b10000, 0b10000, 0b11110, 0b10001, 0b10001, 0b10001, 0b11110}},
    {'c', {0b00000, 0b00000, 0b01110, 0b10000, 0b10000, 0b10000, 0b01110}},
    {'d', {0b00001, 0b00001, 0b01111, 0b10001, 0b10001, 0b10001, 0b01111}},
    {'e', {0b00000, 0b00000, 0b01110, 0b10001, 0b11111, 0b10000, 0b01110}},
    {'f', {0b00110, 0b01000, 0b11110, 0b01000, 0b01000, 0b01000, 0b01000}},
    {'g', {0b00000, 0b01111, 0b10001, 0b10001, 0b01111, 0b00001, 0b01110}},
    {'h', {0b10000, 0b10000, 0b11110, 0b10001, 0b10001, 0b10001, 0b10001}},
    {'i', {0b00100, 0b00000, 0b01100, 0b00100, 0b00100, 0b00100, 0b01110}},
    {'j', {0b00010, 0b00000, 0b00110, 0b00010, 0b00010, 0b10010, 0b01100}},
    {'k', {0b10000, 0b10000, 0b10010, 0b10100, 0b11000, 0b10100, 0b10010}},
    {'l', {0b01100, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110}},
    {'m', {0b00000, 0b00000, 0b11010, 0b10101, 0b10101, 0b10101, 0b10101}},
    {'n', {0b00000, 0b00000, 0b11110, 0b10001, 0b10001, 0b10001, 0b10001}},
    {'o', {0b00000, 0b00000, 0b01110, 0b10001, 0b10001, 0b10001, 0b01110}},
    {'p', {0b00000, 0b11110, 0b10001, 0b10001, 0b11110, 0b10000, 0b10000}},
    {'q', {0b00000, 0b01111, 0b10001, 0b10001, 0b01111, 0b00001, 0b00001}},
    {'r', {0b00000, 0b00000, 0b10110, 0b11001, 0b10000, 0b10000, 0b10000}},
    {'s', {0b00000, 0b00000, 0b01111, 0b10000, 0b01110, 0b00001, 0b11110}},
    {'t', {0b01000, 0b01000, 0b11110, 0b01000, 0b01000, 0b01001, 0b00110}},
    {'u', {0b00000, 0b00000, 0b10001, 0b10001, 0b10001, 0b10011, 0b01101}},
    {'v', {0b00000, 0b00000, 0b10001, 0b10001, 0b10001, 0b01010, 0b00100}},
    {'w', {0b00000, 0b00000, 0b10001, 0b10001, 0b10101, 0b10101, 0b01010}},
    {'x', {0b00000, 0b00000, 0b10001, 0b01010, 0b00100, 0b01010, 0b10001}},
    {'y', {0b00000, 0b10001, 0b10001, 0b10001, 0b01111, 0b00001, 0b01110}},
    {'z', {0b00000, 0b00000, 0b11111, 0b00010, 0b00100, 0b01000, 0b11111}},
    {'0', {0b01110, 0b10001, 0b10011, 0b10101, 0b11001, 0b10001, 0b01110}},
    {'1', {0b00100, 0b01100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110}},
    {'2', {0b01110, 0b10001, 0b00001, 0b00010, 0b00100, 0b01000, 0b11111}},
    {'3', {0b11111, 0b00010, 0b00100, 0b00010, 0b00001, 0b10001, 0b01110}},
    {'4', {0b00010, 0b00110, 0b01010, 0b10010, 0b11111, 0b00010, 0b00010}},
    {'5', {0b11111, 0b10000, 0b11110, 0b00001, 0b00001, 0b10001, 0b01110}},
    {'6', {0b00110, 0b01000, 0b10000, 0b11110, 0b10001, 0b10001, 0b01110}},
    {'7', {0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b01000, 0b01000}},
    {'8', {0b01110, 0b10001, 0b10001, 0b01110, 0b10001, 0b10001, 0b01110}},
    {'9', {0b01110, 0b10001, 0b10001, 0b01111, 0b00001, 0b00010, 0b01100}},
    {'%', {0b11000, 0b11001, 0b00010, 0b00100, 0b01000, 0b10011, 0b00011}},
    {':', {0b00000, 0b01100, 0b01100, 0b00000, 0b01100, 0b01100, 0b00000}},
    {',', {0b00000, 0b00000, 0b00000, 0b00000, 0b01100, 0b00100, 0b01000}},
    {'.', {0b00000, 0b00000, 0b00000, 0b00000, 0b00000, 0b01100, 0b01100}},
    {'-', {0b00000, 0b00000, 0b00000, 0b11111, 0b00000, 0b00000, 0b00000}},
};
// clang-format on

const Glyph* glyph_of(char c) {
    // A linear search is enough for a table this small, and it leaves the glyphs free to stand in
    // any order.
    for (const Glyph& g : glyphs) {
        if (g.character == c)
            return &g;
    }
    // This is also how a space is drawn: it has no entry in the table. Upper-case letters are not
    // folded to lower case, so they come out blank too.
    return nullptr;
}

}  // namespace

// Lays the characters out on one line in cells of equal width and marks the set bits of each glyph
// in the ink. Each byte of the text takes a cell, so a UTF-8 character of two bytes leaves two
// blanks.
NoteImage note_image(std::string_view text) {
    NoteImage image;
    const int characters = static_cast<int>(text.size());
    // The last character has no gap after it, hence the 1 taken off: "volume 70 %" has 11
    // characters and gives 11 * 6 - 1 = 65 columns, 69 with the margins. Empty text is handled
    // apart, as the formula would give -1.
    const int text_width = characters == 0 ? 0 : characters * (note_glyph_width + 1) - 1;
    image.width = text_width + 2 * note_margin;
    image.height = note_glyph_height + 2 * note_margin;
    // Starting from all zeros lets the loops write the text's pixels alone; margins, gaps and
    // blanks need no step of their own.
    image.ink.assign(static_cast<std::size_t>(image.width * image.height), 0);
    for (int i = 0; i < characters; ++i) {
        const Glyph* glyph = glyph_of(text[static_cast<std::size_t>(i)]);
        // The cell is still used up, because the next position comes from i and not from the
        // glyphs drawn.
        if (glyph == nullptr)
            continue;
        const int left = note_margin + i * (note_glyph_width + 1);
        for (int y = 0; y < note_glyph_height; ++y) {
            for (int x = 0; x < note_glyph_width; ++x) {
                // Column 0 is bit 4 and column 4 is bit 0, so the row 0b00001 marks the rightmost
                // column.
                if ((glyph->rows[static_cast<std::size_t>(y)] >> (note_glyph_width - 1 - x)) & 1) {
                    // In the 69-wide image of "volume 70 %", the v's third row (y = 2) starts at
                    // (2 + 2) * 69 + 2 = 278.
                    const int at = (note_margin + y) * image.width + left + x;
                    image.ink[static_cast<std::size_t>(at)] = 1;
                }
            }
        }
    }
    return image;
}

}  // namespace intro
