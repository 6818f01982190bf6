// Small stream images for the tests, in the reference layout: for each block its number as
// a little-endian word, its text and a zero byte, then the end mark 0xFFFF and a byte 1.
#pragma once

#include <cstdint>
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

}  // namespace intro::test
