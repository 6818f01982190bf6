// SPDX-License-Identifier: MIT
// The display's DAC: each 6-bit palette value shows as the 8-bit level every host uses
// (the desktop's pixels, the capture's images and the page's canvas).
#include "platform/video_state.h"

#include <gtest/gtest.h>

#include <cmath>

namespace intro {
namespace {

TEST(DisplayLevels, SixBitValuesRoundToEightBits) {
    for (int v = 0; v < 64; ++v) {
        const int expected = static_cast<int>(std::floor(v * 255.0 / 63.0 + 0.5));
        EXPECT_EQ(six_bit_to_eight(static_cast<std::uint8_t>(v)), expected) << v;
        EXPECT_EQ(six_bit_levels[static_cast<std::size_t>(v)], expected) << v;
    }
    EXPECT_EQ(six_bit_to_eight(0), 0);
    EXPECT_EQ(six_bit_to_eight(63), 255);
    EXPECT_EQ(six_bit_to_eight(32), 130);
}

// The text mode's colours as a person sees them on the closing screen (the page draws them).
TEST(TextColours, AreTheSixteenOfTheTextMode) {
    const std::uint32_t expected[16] = {
        0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
        0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
    };
    for (std::size_t k = 0; k < 16; ++k) {
        const auto& [r, g, b] = text_colours[k];
        const std::uint32_t rgb = std::uint32_t{six_bit_to_eight(r)} << 16 |
                                  std::uint32_t{six_bit_to_eight(g)} << 8 | six_bit_to_eight(b);
        EXPECT_EQ(rgb, expected[k]) << "colour " << k;
    }
}

}  // namespace
}  // namespace intro
