// SPDX-License-Identifier: MIT
// The colours a symbol cell can carry at each colour depth: 24-bit as it is, or the nearest
// of the terminal's fixed palette colours. The 256-colour depth uses only its 240 fixed
// colours (the 6x6x6 cube and the 24 greys, 16 to 255): the first 16 are the user's theme
// and could be anything. The 16-colour depth has nothing else, so it takes them at their
// usual values.
#pragma once

#include <cstdint>

#include "hosts/terminal/palette_colours.h"
#include "hosts/terminal/terminal_host_options.h"

namespace intro {

// The colour number 16..255 nearest to `c` (least squared distance; the lower number on a
// tie).
std::uint32_t nearest_256(Rgb c);
// The colour number 0..15 nearest to `c`.
std::uint32_t nearest_16(Rgb c);
// The RGB value the terminal shows for a colour number 0..255.
Rgb palette_256_rgb(std::uint32_t number);

// The colour a cell carries at `depth`: `c` itself in full colour, else the nearest number.
std::uint32_t cell_colour(Rgb c, TerminalColours depth);

}  // namespace intro
