// SPDX-License-Identifier: MIT
// The 8x14 bitmap font of draw_text: one glyph for each of the 256 byte values, 14 row bytes
// from the top, the most significant bit of a row byte being its leftmost pixel.
//
// Layout of the printable characters: capitals stand in rows 2..10, small letters in rows
// 5..10, descenders reach row 12, and row 13 stays empty, so a line cut after its 13th row
// (the scroller at the bottom of the screen) loses nothing. Column 7 is the letter gap.
#pragma once

#include <array>
#include <cstdint>

namespace intro {

inline constexpr int font_glyph_count = 256;
inline constexpr int font_glyph_rows = 14;

using Glyph = std::array<std::uint8_t, font_glyph_rows>;
using Font = std::array<Glyph, font_glyph_count>;

// The font, built at compile time.
const Font& font_8x14();

}  // namespace intro
