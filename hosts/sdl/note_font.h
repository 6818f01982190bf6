// SPDX-License-Identifier: MIT
// A short note as a small picture, for the host to lay over the intro's picture ("volume
// 70 %"): a 5x7 font of lower-case letters, digits and a little punctuation, one column
// between characters and a margin of two round the text. Pure, so the tests read it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace intro {

inline constexpr int note_glyph_width = 5;
inline constexpr int note_glyph_height = 7;
inline constexpr int note_margin = 2;

struct NoteImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> ink;  // width * height, row by row: 1 the text, 0 around it
};

// Characters the font lacks show as blanks.
NoteImage note_image(std::string_view text);

}  // namespace intro
