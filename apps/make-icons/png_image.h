// SPDX-License-Identifier: MIT
// A paletted PNG image in memory, written with libpng: the picture's colour indices through
// a palette of at most 256 colours, with one of them transparent.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace intro {

struct PngColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

struct PngPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // palette indices, row by row from the top
    std::vector<PngColour> palette;    // 1..256 colours
    std::optional<std::uint8_t> transparent;
};

// The PNG file's bytes. Throws std::runtime_error when libpng cannot write it.
std::vector<std::uint8_t> png_file(const PngPicture& picture);

}  // namespace intro
