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

}  // namespace
}  // namespace intro
