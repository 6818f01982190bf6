// SPDX-License-Identifier: MIT
#include "data/generator/stream_image.h"

#include <stdexcept>

namespace intro {

// Serialises numbered text blocks into one byte image: the blocks are checked for order, encoded
// one by one and appended, and the end mark closes the image. A zero byte ends each text, so one
// inside a text would cut it short for a reader. Any fault throws before an image is returned.
std::vector<std::uint8_t> encode_block(const StreamBlock& block) {
    if (block.number == 0xFFFF)
        throw std::invalid_argument("block number 65535 is the end mark's");
    if (block.text.find('\0') != std::string::npos)
        throw std::invalid_argument("block " + std::to_string(block.number) + " holds a zero byte");
    std::vector<std::uint8_t> bytes;
    bytes.reserve(block.text.size() + 3);
    // Low byte first: block 304 is 0x0130 and gives 0x30, 0x01.
    bytes.push_back(static_cast<std::uint8_t>(block.number & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(block.number >> 8));
    bytes.insert(bytes.end(), block.text.begin(), block.text.end());
    bytes.push_back(0);
    return bytes;
}

std::vector<std::uint8_t> encode_stream_image(std::span<const StreamBlock> blocks) {
    std::vector<std::uint8_t> image;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        // Equal numbers fail too, while gaps pass: 623 may follow 612.
        if (i > 0 && blocks[i].number <= blocks[i - 1].number)
            throw std::invalid_argument("block " + std::to_string(blocks[i].number) +
                                        " does not follow block " +
                                        std::to_string(blocks[i - 1].number));
        const auto bytes = encode_block(blocks[i]);
        image.insert(image.end(), bytes.begin(), bytes.end());
    }
    image.insert(image.end(), std::begin(end_mark_bytes), std::end(end_mark_bytes));
    return image;
}

}  // namespace intro
