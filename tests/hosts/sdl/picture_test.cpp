// SPDX-License-Identifier: MIT
// The picture in the window: 4:3, as large as fits, centred; the window's first size; the
// display palette's 6-bit values and the frame through it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "hosts/sdl/frame_conversion.h"
#include "hosts/sdl/picture_layout.h"

namespace intro {
namespace {

TEST(PictureLayout, FourByThreeAsLargeAsFitsCentred) {
    struct Case {
        int width, height;
        PictureRect expected;
    };
    const Case cases[] = {
        {1280, 960, {0, 0, 1280, 960}},      // the default window: the picture fills it
        {1920, 1080, {240, 0, 1440, 1080}},  // wide: black bars left and right
        {1000, 500, {167, 0, 666, 500}},
        {800, 1000, {0, 200, 800, 600}},  // tall: bars above and below
        {321, 240, {0, 0, 320, 240}},     // an odd pixel left over goes right
        {320, 241, {0, 0, 320, 240}},
        {0, 0, {0, 0, 0, 0}},
        {-5, 100, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(picture_rect(c.width, c.height), c.expected) << c.width << "x" << c.height;
    }
}

TEST(PictureLayout, FirstWindowSizeIsTheLargestWholeMultipleThatFits) {
    struct Case {
        int usable_width, usable_height;
        WindowSize expected;
    };
    const Case cases[] = {
        {1920, 1080, {1280, 960}},  {1920, 1040, {1280, 960}}, {1366, 768, {960, 720}},
        {2560, 1440, {1920, 1440}}, {1280, 959, {960, 720}},   {300, 200, {320, 240}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(default_window_size(c.usable_width, c.usable_height), c.expected)
            << c.usable_width << "x" << c.usable_height;
    }
}

TEST(PictureLayout, AResizedWindowIsRememberedAsTheNearestWholeMultiple) {
    struct Case {
        int width, height;
        int expected_scale;
    };
    const Case cases[] = {
        {640, 480, 2}, {1000, 700, 3}, {2000, 480, 2}, {959, 719, 3},
        {800, 600, 3}, {799, 599, 2},  {100, 50, 1},   {0, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(window_scale_of(c.width, c.height), c.expected_scale)
            << c.width << "x" << c.height;
    }
    EXPECT_EQ(scaled_window_size(3), (WindowSize{960, 720}));
}

TEST(FrameConversion, ScreenThroughThePaletteRowsAtThePitch) {
    VideoState video;
    video.palette[3 * 7 + 0] = 63;
    video.palette[3 * 7 + 1] = 32;
    video.palette[3 * 7 + 2] = 1;
    video.palette[3 * 255 + 2] = 63;
    video.screen[0] = 7;
    video.screen[319] = 255;
    video.screen[320] = 7;      // (0, 1)
    video.screen[63999] = 255;  // the last pixel

    const int pitch_pixels = 333;  // rows padded, as a texture's may be
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(pitch_pixels * 200), 0x12345678u);
    convert_frame(video, pixels.data(), pitch_pixels * 4);

    EXPECT_EQ(pixels[0], 0xFFFF8204u);
    EXPECT_EQ(pixels[1], 0xFF000000u);  // entry 0 of a zeroed palette
    EXPECT_EQ(pixels[319], 0xFF0000FFu);
    EXPECT_EQ(pixels[320], 0x12345678u) << "the row's padding is left alone";
    EXPECT_EQ(pixels[pitch_pixels], 0xFFFF8204u);
    EXPECT_EQ(pixels[199 * pitch_pixels + 319], 0xFF0000FFu);

    video.blanked = true;
    convert_frame(video, pixels.data(), pitch_pixels * 4);
    EXPECT_EQ(pixels[0], 0xFF000000u);
    EXPECT_EQ(pixels[199 * pitch_pixels + 319], 0xFF000000u);
    EXPECT_EQ(pixels[320], 0x12345678u);
}

TEST(FrameConversion, TheDacTakesTheLowSixBits) {
    VideoState video;
    video.palette[0] = 64 + 63;
    video.palette[1] = 255;
    EXPECT_EQ(argb_palette(video)[0], 0xFFFFFF00u);
}

}  // namespace
}  // namespace intro
