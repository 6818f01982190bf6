// SPDX-License-Identifier: MIT
// The master palette's source: one line per entry, "k r g b" with k counting 0 to 255 in
// order and each channel 0..63; '#' starts a comment that runs to the end of the line.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace intro {

struct PaletteEntry {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

using PaletteSource = std::array<PaletteEntry, 256>;

// The 256 entries; a SourceError naming `file` and the line at the first fault.
PaletteSource parse_palette(std::string_view text, const std::string& file);

}  // namespace intro
