// SPDX-License-Identifier: MIT
// Stream images for the tests, in the reference layout: for each block its number as a
// little-endian word, its text and a zero byte, then the end mark 0xFFFF and a byte 1.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace intro::test {

struct TestBlock {
    std::uint16_t number;
    std::string text;
};

inline std::vector<std::uint8_t> stream_image(const std::vector<TestBlock>& blocks,
                                              bool with_end_mark = true) {
    std::vector<std::uint8_t> image;
    for (const auto& [number, text] : blocks) {
        image.push_back(static_cast<std::uint8_t>(number & 0xFF));
        image.push_back(static_cast<std::uint8_t>(number >> 8));
        image.insert(image.end(), text.begin(), text.end());
        image.push_back(0);
    }
    if (with_end_mark) {
        image.push_back(0xFF);
        image.push_back(0xFF);
        image.push_back(1);
    }
    return image;
}

// The blocks of an image, walked straight from its bytes up to the end mark.
inline std::vector<TestBlock> blocks_of(std::span<const std::uint8_t> image) {
    std::vector<TestBlock> blocks;
    std::size_t pos = 0;
    while (pos + 2 <= image.size()) {
        const auto number = static_cast<std::uint16_t>(image[pos] | image[pos + 1] << 8);
        if (number == 0xFFFF)
            break;
        pos += 2;
        std::string text;
        while (pos < image.size() && image[pos] != 0)
            text.push_back(static_cast<char>(image[pos++]));
        ++pos;
        blocks.push_back({number, text});
    }
    return blocks;
}

}  // namespace intro::test
