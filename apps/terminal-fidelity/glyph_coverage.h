// SPDX-License-Identifier: MIT
// How much of each of a cell's 2x4 sub-pixels a character's foreground covers: exact for
// the block elements (U+2580..U+259F, eighths and quadrants), the sextants (U+1FB00..
// U+1FB3B) and the space; none for a character whose shape is not known.
#pragma once

#include <array>
#include <optional>

namespace intro::fidelity {

// Sub-pixels row after row: index row * 2 + column, rows 0..3 from the top.
using Coverage = std::array<float, 8>;

std::optional<Coverage> block_coverage(char32_t glyph);

// A rough share of the cell a character of unknown shape covers (a letter about a third).
float rough_coverage(char32_t glyph);

}  // namespace intro::fidelity
