// SPDX-License-Identifier: MIT
// The stream's blocks and their reference layout: for each block its number as a 16-bit
// little-endian word, its text and a zero byte; then the end mark, 0xFFFF and a byte 1.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace intro {

struct StreamBlock {
    std::uint16_t number = 0;
    std::string text;
};

// The bytes of the blocks in the reference layout. The numbers must ascend strictly and stay
// below 0xFFFF, and no text may hold a zero byte (std::invalid_argument otherwise).
std::vector<std::uint8_t> encode_stream_image(std::span<const StreamBlock> blocks);

// The bytes of one block: its number word, its text and the zero byte.
std::vector<std::uint8_t> encode_block(const StreamBlock& block);

inline constexpr std::uint8_t end_mark_bytes[] = {0xFF, 0xFF, 1};

}  // namespace intro
