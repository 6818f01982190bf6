// SPDX-License-Identifier: MIT
#include "apps/terminal-fidelity/terminal_colours.h"

#include <algorithm>
#include <array>
#include <optional>

namespace intro::fidelity {

namespace {

// Applies a list of SGR parameters to the pen and turns colour numbers into RGB.
// select_graphic_rendition walks the list from left to right, so a later code overrides an earlier
// one; the 16 basic colours go through indexed to xterm_colour. For the extended codes it hands
// its own loop index to extended_colour, which leaves it on the last parameter used, and the
// loop's increment then steps to the next code. An extended colour that can't be read leaves the
// pen unchanged.
CellColour indexed(int index) {
    return CellColour{false, xterm_colour(index)};
}

std::uint8_t channel(int value) {
    // A channel left out arrives as -1 and becomes 0; 300 becomes 255.
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

// The extended colour after a 38 or 48 at `p[i]`, in either form; moves `i` past it.
std::optional<CellColour> extended_colour(const std::vector<Parameter>& p, std::size_t& i) {
    const Parameter& here = p[i];
    // The colon form sits whole in one parameter, so the index does not move.
    if (here.size() > 1) {  // 38:5:n, 38:2:r:g:b or 38:2:space:r:g:b
        if (here[1] == 5 && here.size() >= 3)
            return indexed(std::clamp(here[2], 0, 255));
        if (here[1] == 2 && here.size() >= 5) {
            // Six or more entries mean a colour space comes before the channels: 38:2::10:20:30
            // has red at entry 3, while 38:2:10:20:30 has it at entry 2.
            const std::size_t at = here.size() >= 6 ? 3 : 2;
            return CellColour{false,
                              Rgb{channel(here[at]), channel(here[at + 1]), channel(here[at + 2])}};
        }
        return std::nullopt;
    }
    if (i + 1 >= p.size())
        return std::nullopt;
    if (p[i + 1][0] == 5 && i + 2 < p.size()) {
        // For 38;5;196;7 the index stops on 196, so the 7 is still read as reverse video.
        i += 2;
        return indexed(std::clamp(p[i][0], 0, 255));
    }
    if (p[i + 1][0] == 2 && i + 4 < p.size()) {
        // The index now stands on blue, which is why red and green are read behind it.
        i += 4;
        return CellColour{false, Rgb{channel(p[i - 2][0]), channel(p[i - 1][0]), channel(p[i][0])}};
    }
    // Just the mode is stepped over; whatever follows it is read as ordinary codes.
    ++i;
    return std::nullopt;
}

}  // namespace

void select_graphic_rendition(ScreenModel& s, const std::vector<Parameter>& p) {
    for (std::size_t i = 0; i < p.size(); ++i) {
        // Every parameter must hold at least one entry. An empty list changes nothing, so a bare
        // reset has to arrive as one parameter, whose -1 or 0 both count as reset.
        const int code = p[i][0];
        if (code <= 0) {
            // An empty value is the default colour, which stays distinct from an explicit black.
            s.fg = {};
            s.bg = {};
            s.reverse = false;
        } else if (code == 7) {
            s.reverse = true;
        } else if (code == 27) {
            s.reverse = false;
        } else if (code >= 30 && code <= 37) {
            s.fg = indexed(code - 30);
        } else if (code >= 90 && code <= 97) {
            s.fg = indexed(code - 90 + 8);
        } else if (code >= 40 && code <= 47) {
            s.bg = indexed(code - 40);
        } else if (code >= 100 && code <= 107) {
            s.bg = indexed(code - 100 + 8);
        } else if (code == 39) {
            s.fg = {};
        } else if (code == 49) {
            s.bg = {};
        } else if (code == 38 || code == 48 || code == 58) {
            // 58 sets nothing in the pen, but its values must be consumed: otherwise the 31 of
            // 58;5;31 would turn the foreground red.
            const std::optional<CellColour> colour = extended_colour(p, i);
            if (colour && code == 38)
                s.fg = *colour;
            else if (colour && code == 48)
                s.bg = *colour;
        }
    }
}

Rgb xterm_colour(int index) {
    static constexpr std::array<Rgb, 16> ansi{{{0x00, 0x00, 0x00},
                                               {0xcd, 0x00, 0x00},
                                               {0x00, 0xcd, 0x00},
                                               {0xcd, 0xcd, 0x00},
                                               {0x00, 0x00, 0xee},
                                               {0xcd, 0x00, 0xcd},
                                               {0x00, 0xcd, 0xcd},
                                               {0xe5, 0xe5, 0xe5},
                                               {0x7f, 0x7f, 0x7f},
                                               {0xff, 0x00, 0x00},
                                               {0x00, 0xff, 0x00},
                                               {0xff, 0xff, 0x00},
                                               {0x5c, 0x5c, 0xff},
                                               {0xff, 0x00, 0xff},
                                               {0x00, 0xff, 0xff},
                                               {0xff, 0xff, 0xff}}};
    // Keeps the table look-up below in range for any index.
    index = std::clamp(index, 0, 255);
    if (index < 16)
        return ansi[static_cast<std::size_t>(index)];
    if (index < 232) {
        const int cube = index - 16;
        const auto level = [](int v) {
            return static_cast<std::uint8_t>(v == 0 ? 0 : 55 + 40 * v);
        };
        // The index past 16 is a base-6 number with red as its highest digit. Index 110 gives 94,
        // digits 2, 3, 4, and so 135, 175, 215.
        return Rgb{level(cube / 36), level(cube / 6 % 6), level(cube % 6)};
    }
    // The ramp runs from 8 at index 232 to 238 at 255, so it holds neither pure black nor pure
    // white.
    const auto grey = static_cast<std::uint8_t>(8 + 10 * (index - 232));
    return Rgb{grey, grey, grey};
}

}  // namespace intro::fidelity
