// The page's icon: the face picture through the master palette, centred on a square of the
// transparent colour, one pixel per pixel of the picture.
#pragma once

#include <cstdint>
#include <vector>

#include "data/generator/palette_source.h"
#include "data/generator/picture_source.h"

namespace intro {

inline constexpr std::uint8_t face_transparent_index = 255;

// The icon's PNG file.
std::vector<std::uint8_t> face_favicon(const PictureSource& face, const PaletteSource& palette);

}  // namespace intro
