// SPDX-License-Identifier: MIT
// The data stream: numbered blocks of comma-separated items, read through one cursor.
// The stream is held in its reference layout: for each block its number as a 16-bit
// little-endian word, its text bytes and a zero byte; after the last block the number
// 0xFFFF and a byte 1, the end mark. An image that stops short of its end mark is read as
// ending there: no read ever goes outside the image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace intro {

struct DataStream {
    std::span<const std::uint8_t> image;
    // Byte offset of the next item; at_end when it stands on the end mark.
    std::size_t cursor = 0;
    bool at_end = false;
    bool started = false;  // the first read positions on the first item of the first block
};

// A stream over `image`, its cursor on the first item of the first block.
DataStream open_data_stream(std::span<const std::uint8_t> image);

// Read the next item as a number. Errors: 4 on the end mark, 2 for a malformed item,
// 6 for an integer target out of -32768..32767 after rounding halves to even. On error
// the cursor stays where the failed item began.
void read_number(DataStream& stream, float& target);
void read_number(DataStream& stream, std::int16_t& target);

// Read the next item as a string: quoted (up to the next quote, commas included) or
// unquoted (up to the comma, trailing spaces cut).
void read_string(DataStream& stream, std::string& target);

// Move the cursor to the first item of the first block numbered n or more (unsigned),
// scanning from the first block; past the last block it stands on the end mark.
void restore_to(DataStream& stream, std::uint16_t n);

}  // namespace intro
