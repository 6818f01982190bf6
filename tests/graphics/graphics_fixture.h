// SPDX-License-Identifier: MIT
// A graphics kit on the recording platform, detected and switched to 320x200.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "graphics/graphics_kit.h"
#include "tests/graphics/recording_platform.h"

namespace intro::testing {

class GraphicsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(detect_vga(kit), 1);
        ASSERT_EQ(set_mode_320x200(kit), 1);
        host.mode_switches.clear();
        host.palette_at_wait.clear();
    }

    int pixel(int x, int y) const {
        return kit.video.screen[static_cast<std::size_t>(y * screen_width + x)];
    }

    RecordingPlatform host;
    GraphicsKit kit{host};
};

// A w x h block in storage of exactly its size, pixel (i, j) = colour(i, j).
inline std::vector<std::uint8_t> make_block(int width, int height,
                                            const std::function<int(int, int)>& colour) {
    std::vector<std::uint8_t> block(static_cast<std::size_t>(block_bytes(width, height)));
    block[0] = static_cast<std::uint8_t>((width - 1) & 0xFF);
    block[1] = static_cast<std::uint8_t>(((width - 1) >> 8) & 0xFF);
    block[2] = static_cast<std::uint8_t>((height - 1) & 0xFF);
    block[3] = static_cast<std::uint8_t>(((height - 1) >> 8) & 0xFF);
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
            block[static_cast<std::size_t>(4 + j * width + i)] =
                static_cast<std::uint8_t>(colour(i, j));
    return block;
}

}  // namespace intro::testing
