// SPDX-License-Identifier: MIT
// The program's icon, drawn from the face picture through the master palette: the face as
// the old monitors showed it (pixels 6/5 as tall as wide, at 4:3), as tall as the square
// icon, centred, every pixel taken from its nearest source pixel so the edges stay crisp.
// The face's transparent colour stays transparent.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "data/generator/palette_source.h"
#include "data/generator/picture_source.h"

namespace intro {

// The sizes of the hicolor theme the icon is drawn at.
inline constexpr std::array<int, 6> icon_sizes_px{16, 32, 48, 64, 128, 256};

struct IconRgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

// An indexed picture: colour 0 is transparent, the others opaque.
struct IconImage {
    int size_px = 0;
    std::vector<IconRgb> colours;       // colours[0] is the transparent one
    std::vector<std::uint8_t> indices;  // size_px * size_px, row by row from the top
};

IconImage draw_icon(const PictureSource& face, const PaletteSource& palette, int transparent_index,
                    int size_px);

}  // namespace intro
