// SPDX-License-Identifier: MIT
// The figure: glyphs as sub-pixels, the exact frame scaled by area, and the error.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "apps/terminal-fidelity/exact_frame.h"
#include "apps/terminal-fidelity/fidelity_figure.h"
#include "apps/terminal-fidelity/glyph_coverage.h"

namespace intro::fidelity {
namespace {

TEST(ExactFrame, TheScreenGoesThroughTheDisplayPaletteOrIsBlackWhileBlanked) {
    // Left half palette entry 1 (red), right half entry 2 (a darker green).
    VideoState video;
    for (int y = 0; y < screen_height; ++y) {
        for (int x = 0; x < screen_width; ++x)
            video.screen[static_cast<std::size_t>(y * screen_width + x)] = x < 160 ? 1 : 2;
    }
    video.palette[3] = 63;
    video.palette[7] = 32;
    auto rgb = std::make_unique<RgbFrame>();
    rgb_frame(video, *rgb);
    const auto pixel = [&rgb](int x, int y) {
        const std::size_t at = static_cast<std::size_t>(y * screen_width + x) * 3;
        return std::to_string((*rgb)[at]) + "," + std::to_string((*rgb)[at + 1]) + "," +
               std::to_string((*rgb)[at + 2]);
    };
    EXPECT_EQ(pixel(0, 0), "255,0,0");
    EXPECT_EQ(pixel(319, 199), "0,130,0");  // 32 * 255 / 63, rounded
    video.blanked = true;
    rgb_frame(video, *rgb);
    EXPECT_EQ(pixel(0, 0), "0,0,0");
    EXPECT_EQ(pixel(319, 199), "0,0,0");
}

TEST(GlyphCoverage, BlockElementsAndSextantsCoverTheirShareOfEachSubPixel) {
    const struct {
        char32_t glyph;
        Coverage coverage;  // 2 columns x 4 rows, from the top
    } cases[] = {
        {U' ', {0, 0, 0, 0, 0, 0, 0, 0}},
        {U'\u2588', {1, 1, 1, 1, 1, 1, 1, 1}},
        {U'\u2580', {1, 1, 1, 1, 0, 0, 0, 0}},
        {U'\u2584', {0, 0, 0, 0, 1, 1, 1, 1}},
        {U'\u258c', {1, 0, 1, 0, 1, 0, 1, 0}},
        {U'\u2590', {0, 1, 0, 1, 0, 1, 0, 1}},
        {U'\u2581', {0, 0, 0, 0, 0, 0, 0.5F, 0.5F}},        // lower one eighth
        {U'\u2586', {0, 0, 1, 1, 1, 1, 1, 1}},              // lower three quarters
        {U'\u258e', {0.5F, 0, 0.5F, 0, 0.5F, 0, 0.5F, 0}},  // left one quarter
        {U'\u2594', {0.5F, 0.5F, 0, 0, 0, 0, 0, 0}},        // upper one eighth
        {U'\u2596', {0, 0, 0, 0, 1, 0, 1, 0}},
        {U'\u259a', {1, 0, 1, 0, 0, 1, 0, 1}},
        {U'\u259f', {0, 1, 0, 1, 1, 1, 1, 1}},
        {U'\u2592', {0.5F, 0.5F, 0.5F, 0.5F, 0.5F, 0.5F, 0.5F, 0.5F}},
        // Sextant 1 (upper left third) and 1-2-3-4-5 (all but the lower right third).
        {U'\U0001FB00', {1, 0, 1.0F / 3, 0, 0, 0, 0, 0}},
        {U'\U0001FB1D', {1, 1, 1, 1, 1, 2.0F / 3, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.glyph));
        const auto coverage = block_coverage(c.glyph);
        ASSERT_TRUE(coverage.has_value());
        for (std::size_t i = 0; i < 8; ++i) {
            EXPECT_NEAR((*coverage)[i], c.coverage[i], 1e-6) << i;
        }
    }
    EXPECT_FALSE(block_coverage(U'A').has_value());
}

TEST(FidelityFigure, CellsBecomeSubPixelsOfTheirColoursAndUnknownGlyphsAreCounted) {
    ScreenModel s(3, 2, 2, 4);
    feed(s,
         "\x1b[2;2H\x1b[38;2;200;0;0;48;2;0;0;100m\xe2\x96\x8c"
         "A");
    ASSERT_EQ(drawn_box(s), (CellBox{1, 1, 2, 1}));
    const ScreenReduction r = reduce_screen(s, CellBox{1, 1, 2, 1});
    ASSERT_EQ(r.picture.width, 4);
    ASSERT_EQ(r.picture.height, 4);
    for (int y = 0; y < 4; ++y) {
        const auto at = [&](int x) { return r.picture.rgb[static_cast<std::size_t>(y * 4 + x)]; };
        EXPECT_EQ(at(0), (std::array<float, 3>{200, 0, 0}));
        EXPECT_EQ(at(1), (std::array<float, 3>{0, 0, 100}));
        EXPECT_NEAR(at(2)[0], 200 * rough_coverage(U'A'), 1e-3);  // a letter: a mix
    }
    EXPECT_EQ(r.unknown_glyph_cells, 1);
}

TEST(FidelityFigure, ImagePixelsAreAveragedOverEachSubPixel) {
    // A cell of 4x4 pixels: two pixels a sub-pixel.
    ScreenModel s(1, 1, 4, 4);
    feed(s, "\x1b[?80h\x1bP0;1q#1;2;100;0;0#2;2;0;0;100#1@#2@\x1b\\");  // red, blue
    const ScreenReduction r = reduce_screen(s, CellBox{0, 0, 1, 1});
    // Top row of sub-pixels: the left one is half red, half blue; the rest is text (black).
    EXPECT_EQ(r.picture.rgb[0], (std::array<float, 3>{127.5F, 0, 127.5F}));
    EXPECT_EQ(r.picture.rgb[1], (std::array<float, 3>{0, 0, 0}));
}

VideoState two_halves() {
    VideoState v;
    v.palette[3] = 63;  // colour 1: red
    v.palette[8] = 63;  // colour 2: blue
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x)
            v.screen[static_cast<std::size_t>(y * screen_width + x)] = x < 160 ? 1 : 2;
    return v;
}

TEST(FidelityFigure, TheExactFrameIsScaledByItsAreas) {
    const VideoState v = two_halves();
    const SubPixels two = exact_picture(v, 2, 1);
    EXPECT_EQ(two.rgb[0], (std::array<float, 3>{255, 0, 0}));
    EXPECT_EQ(two.rgb[1], (std::array<float, 3>{0, 0, 255}));
    // Three columns: the middle one lies half over each half.
    const SubPixels three = exact_picture(v, 3, 7);
    for (int y = 0; y < 7; ++y) {
        const auto& middle = three.rgb[static_cast<std::size_t>(y * 3 + 1)];
        EXPECT_NEAR(middle[0], 127.5, 1e-3);
        EXPECT_NEAR(middle[2], 127.5, 1e-3);
    }
    VideoState blanked = v;
    blanked.blanked = true;
    EXPECT_EQ(exact_picture(blanked, 2, 1).rgb[0], (std::array<float, 3>{0, 0, 0}));
}

TEST(FidelityFigure, ThePsnrIsOfTheMeanSquaredErrorOverTheChannels) {
    SubPixels a{2, 1, {{0, 0, 0}, {10, 10, 10}}};
    SubPixels b{2, 1, {{0, 0, 30}, {10, 10, 10}}};
    const Closeness same = compare(a, a);
    EXPECT_EQ(same.mse, 0);
    EXPECT_EQ(same.psnr, 99);
    const Closeness off = compare(a, b);
    EXPECT_DOUBLE_EQ(off.mse, 900.0 / 6);
    EXPECT_NEAR(off.psnr, 10 * std::log10(255.0 * 255.0 / 150.0), 1e-9);
}

}  // namespace
}  // namespace intro::fidelity
