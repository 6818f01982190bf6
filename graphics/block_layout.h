// SPDX-License-Identifier: MIT
// The block layout inside the graphics kit: width - 1 and height - 1 as little-endian 16-bit
// signed integers, then the pixels row by row; and how one pixel is combined by a raster mode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "graphics/graphics_kit.h"

namespace intro {

inline constexpr std::size_t block_header_bytes = 4;

struct BlockSize {
    int width = 0;
    int height = 0;
};

// Needs block.size() >= 4.
inline void write_block_header(std::span<std::uint8_t> block, int width, int height) {
    const auto width_field = static_cast<std::uint16_t>(width - 1);
    const auto height_field = static_cast<std::uint16_t>(height - 1);
    block[0] = static_cast<std::uint8_t>(width_field & 0xFF);
    block[1] = static_cast<std::uint8_t>(width_field >> 8);
    block[2] = static_cast<std::uint8_t>(height_field & 0xFF);
    block[3] = static_cast<std::uint8_t>(height_field >> 8);
}

// Needs block.size() >= 4. A field of -1 or less gives a size of 0 or less.
inline BlockSize read_block_header(std::span<const std::uint8_t> block) {
    const auto field = [&](std::size_t at) {
        return static_cast<int>(static_cast<std::int16_t>(block[at] | (block[at + 1] << 8)));
    };
    return BlockSize{field(0) + 1, field(2) + 1};
}

// The colour combined into one screen pixel: mode 3 ORs it in, every other mode stores it.
inline void combine_pixel(std::uint8_t& pixel, int mode, std::uint8_t colour) {
    pixel = mode == raster_or ? static_cast<std::uint8_t>(pixel | colour) : colour;
}

}  // namespace intro
