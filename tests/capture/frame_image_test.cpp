// SPDX-License-Identifier: MIT
// Scaling the screen for PNGs and video: nearest by pixel centres, and the 4:3 picture.
#include <gtest/gtest.h>

#include <vector>

#include "capture/frame_image.h"

namespace intro {
namespace {

// Checks the arithmetic that maps every output pixel back to a screen pixel, then the pictures
// built from it. The early tests take sizes, rows and columns from a layout alone; the later ones
// fill a screen with a pattern, scale it as palette indices and as RGB, and compare each output
// pixel with the source pixel it should show. The aspect flag stretches height only, by 6/5: scale
// 4 gives 1280 columns either way, but 200 * 4 * 6 / 5 = 960 rows instead of 800. The last test
// covers the palette of a blanked display.
TEST(FrameImage, SizesFollowScaleAndAspect) {
    struct Case {
        FrameLayout layout;
        int width;
        int height;
    };
    const Case cases[] = {{{1, false}, 320, 200},
                          {{4, false}, 1280, 800},
                          {{1, true}, 320, 240},
                          {{4, true}, 1280, 960},
                          {{8, true}, 2560, 1920}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.layout.width(), c.width);
        EXPECT_EQ(c.layout.height(), c.height);
    }
}

TEST(FrameImage, AspectAtScaleOneShowsTheMiddleOfEveryFiveRowsTwice) {
    // Six output rows share five screen rows, and the centre of each output row picks its source.
    // Output row 3 has its centre at 3.5 * 5 / 6 = 2.9, so it shows row 2 again, while row 4 lands
    // at 3.75 and shows row 3.
    const FrameLayout layout{1, true};
    const int group[6] = {0, 1, 2, 2, 3, 4};
    // The division comes first to find the group: y = 9 is in group 1 at place 3, so it shows row
    // 5 + 2 = 7.
    for (int y = 0; y < 240; ++y)
        ASSERT_EQ(source_row(layout, y), y / 6 * 5 + group[y % 6]) << "output row " << y;
    for (int x = 0; x < 320; ++x)
        ASSERT_EQ(source_column(layout, x), x);
}

TEST(FrameImage, EveryScreenRowIsShownInOrderAndEvenly) {
    for (int scale = 1; scale <= 8; ++scale) {
        for (const bool aspect : {false, true}) {
            const FrameLayout layout{scale, aspect};
            std::vector<int> shown(screen_height, 0);
            // Starting at 0 and moving by one at most means no row can be passed over; if row 0
            // itself were skipped, its count of zero would fail the check on the fewest below.
            int last = 0;
            for (int y = 0; y < layout.height(); ++y) {
                const int row = source_row(layout, y);
                ASSERT_GE(row, last);
                ASSERT_LE(row, last + 1);
                last = row;
                ++shown[static_cast<std::size_t>(row)];
            }
            EXPECT_EQ(last, screen_height - 1);
            // 6N/5 rows each with the aspect, rounded down or up; N without.
            const int fewest = aspect ? scale * 6 / 5 : scale;
            // Adding 4 before dividing by 5 rounds up: scale 4 allows 4 to 5 copies of a row,
            // while scale 5 allows exactly 6.
            const int most = aspect ? (scale * 6 + 4) / 5 : scale;
            for (const int n : shown) {
                ASSERT_GE(n, fewest) << "scale " << scale;
                ASSERT_LE(n, most) << "scale " << scale;
            }
        }
    }
}

TEST(FrameImage, At4To3OnlyScalesFiveAndTenAreWholeBlocks) {
    VideoState video;
    // Neighbours differ in this pattern, by 7 along a row and by 193 (modulo 256) down a column,
    // so a picture shifted by one pixel does not match.
    for (int i = 0; i < screen_bytes; ++i)
        video.screen[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 7 + i / 320);
    for (int scale = 1; scale <= 10; ++scale) {
        const FrameLayout layout{scale, true};
        EXPECT_EQ(layout.whole_blocks(), scale == 5 || scale == 10) << scale;
        if (!layout.whole_blocks())
            continue;
        // 1600x1200 of 5x6 blocks, 3200x2400 of 10x12: output pixel (x, y) is screen pixel
        // (x / block width, y / block height), every one of the 64000 a block of its own.
        const int block_width = scale;
        // Exact here, because only scales 5 and 10 get this far; at scale 4 a block would have to
        // be 4.8 rows high.
        const int block_height = scale * 6 / 5;
        std::vector<std::uint8_t> indices;
        scale_indices(layout, video.screen.data(), indices);
        ASSERT_EQ(layout.width(), 320 * block_width);
        ASSERT_EQ(layout.height(), 200 * block_height);
        int wrong = 0;
        for (int y = 0; y < layout.height(); ++y) {
            for (int x = 0; x < layout.width(); ++x) {
                // At scale 5, output pixel (7, 13) falls in column 7 / 5 = 1 and row 13 / 6 = 2,
                // which is screen byte 641.
                wrong +=
                    indices[static_cast<std::size_t>(y) * layout.width() + x] !=
                    video
                        .screen[static_cast<std::size_t>(y / block_height * 320 + x / block_width)];
            }
        }
        EXPECT_EQ(wrong, 0) << "scale " << scale;
    }
}

TEST(FrameImage, ScaledIndicesAndRgbShowTheSourcePixels) {
    VideoState video;
    for (int i = 0; i < screen_bytes; ++i)
        video.screen[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 7 + i / 320);
    // Entries 64 apart show the same colour, since blue also comes down to k % 64: entry 70 is
    // stored as 6, 57, 198 and shown as 6, 57, 6. The comparison of indices below is what tells
    // such entries apart.
    for (int k = 0; k < 256; ++k) {
        video.palette[static_cast<std::size_t>(k * 3)] = static_cast<std::uint8_t>(k % 64);
        video.palette[static_cast<std::size_t>(k * 3 + 1)] = static_cast<std::uint8_t>(63 - k % 64);
        // Bits above the six a DAC takes are ignored.
        video.palette[static_cast<std::size_t>(k * 3 + 2)] = static_cast<std::uint8_t>(k | 192);
    }
    // Two layouts with equal blocks and two where the aspect repeats some rows more often than
    // others.
    for (const FrameLayout layout : {FrameLayout{1, false}, FrameLayout{3, false},
                                     FrameLayout{1, true}, FrameLayout{4, true}}) {
        std::vector<std::uint8_t> indices;
        std::vector<std::uint8_t> rgb;
        scale_indices(layout, video.screen.data(), indices);
        frame_rgb(layout, video, rgb);
        const auto w = static_cast<std::size_t>(layout.width());
        // Both sizes must hold before the loops, which index the vectors without further checks.
        ASSERT_EQ(indices.size(), w * static_cast<std::size_t>(layout.height()));
        ASSERT_EQ(rgb.size(), indices.size() * 3);
        for (int y = 0; y < layout.height(); ++y) {
            for (int x = 0; x < layout.width(); ++x) {
                const std::size_t at =
                    static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x);
                const std::uint8_t entry = video.screen[static_cast<std::size_t>(
                    source_row(layout, y) * 320 + source_column(layout, x))];
                ASSERT_EQ(indices[at], entry) << x << "," << y;
                const std::size_t p = static_cast<std::size_t>(entry) * 3;
                ASSERT_EQ(rgb[at * 3], six_bit_to_eight(video.palette[p]));
                ASSERT_EQ(rgb[at * 3 + 1], six_bit_to_eight(video.palette[p + 1]));
                // Only blue needs the mask, as red and green were stored below 64.
                ASSERT_EQ(rgb[at * 3 + 2], six_bit_to_eight(video.palette[p + 2] & 63));
            }
        }
    }
}

TEST(FrameImage, ABlankedDisplayIsBlack) {
    VideoState video;
    // With every entry at full white, zeros can only come from the blanking.
    video.palette.fill(63);
    video.blanked = true;
    const PaletteRgb palette = display_palette_rgb(video);
    for (const std::uint8_t v : palette)
        ASSERT_EQ(v, 0);
    video.blanked = false;
    EXPECT_EQ(display_palette_rgb(video)[0], 255);
}

}  // namespace
}  // namespace intro
