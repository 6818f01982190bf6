// SPDX-License-Identifier: MIT
// The frame sampled at sub-pixels: exact area averages, a pixel that straddles two
// sub-pixels shared by the part each covers, and the rows sampled again only where they
// can have changed, with the same result as sampling anew.
#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <random>

#include "hosts/terminal/cell_sampler.h"

namespace intro {
namespace {

// Palette entry 1 red, 2 blue, 3 a brown; the screen's left half entry 1, the right 2.
std::unique_ptr<VideoState> halves() {
    auto video = std::make_unique<VideoState>();
    video->palette[3] = 63;
    video->palette[8] = 63;
    video->palette[9] = 40;
    video->palette[10] = 25;
    video->palette[11] = 10;
    for (int y = 0; y < screen_height; ++y) {
        for (int x = 0; x < screen_width; ++x)
            video->screen[static_cast<std::size_t>(y * screen_width + x)] = x < 160 ? 1 : 2;
    }
    return video;
}

TEST(CellSampler, EachPartOfAnAxisWeighsThePixelsItCovers) {
    // Pixels of 3 units, parts of 4: [0,3) [3,6) [6,9) [9,12) against [0,4) [4,8) [8,12).
    const AxisWeights axis = axis_weights(4, 3);
    ASSERT_EQ(axis.spans.size(), 3u);
    const std::vector<std::vector<int>> expected = {{0, 3, 1}, {1, 2, 2}, {2, 1, 3}};
    for (std::size_t j = 0; j < 3; ++j) {
        const AxisSpan& span = axis.spans[j];
        std::vector<int> got = {span.first};
        for (int k = 0; k < span.count; ++k)
            got.push_back(axis.weights[static_cast<std::size_t>(span.weights_at + k)]);
        EXPECT_EQ(got, expected[j]) << "part " << j;
    }
    // At the terminal's sizes every part covers the screen's pixels in order, whole.
    for (const auto& [source, parts] : {std::pair{320, 214}, {320, 480}, {200, 134}, {200, 7}}) {
        const AxisWeights sizes = axis_weights(source, parts);
        int next = 0;
        for (const AxisSpan& span : sizes.spans) {
            EXPECT_LE(span.first, next);
            EXPECT_GE(span.first, next - 1);
            const auto begin = sizes.weights.begin() + span.weights_at;
            EXPECT_EQ(std::accumulate(begin, begin + span.count, 0), source);
            next = span.first + span.count;
        }
        EXPECT_EQ(next, source) << parts << " parts of " << source;
    }
}

TEST(CellSampler, FlatAreasKeepTheirColourExactlyAtAnySize) {
    auto video = halves();
    for (std::size_t i = 0; i < video->screen.size(); ++i)
        video->screen[i] = 3;
    for (const auto& [width, height] : {std::pair{214, 80}, {480, 134}, {2, 2}, {33, 7}}) {
        SubPixels sub;
        sample_frame(*video, width, height, sub);
        ASSERT_EQ(sub.values.size(), static_cast<std::size_t>(width * height));
        for (const Rgb value : sub.values)
            ASSERT_EQ(value, pack_rgb(162, 101, 40)) << width << "x" << height;
    }
}

TEST(CellSampler, APixelOnTheEdgeOfTwoSubPixelsIsSharedByTheParts) {
    auto video = halves();
    SubPixels sub;
    sample_frame(*video, 3, 1, sub);
    // The middle third, [106.7, 213.3), covers 53.3 pixels of each half.
    EXPECT_EQ(sub.values, (std::vector<Rgb>{0xff0000, pack_rgb(128, 0, 128), 0x0000ff}));
    sample_frame(*video, 4, 2, sub);
    EXPECT_EQ(sub.values, (std::vector<Rgb>{0xff0000, 0xff0000, 0x0000ff, 0x0000ff, 0xff0000,
                                            0xff0000, 0x0000ff, 0x0000ff}));
    video->blanked = true;
    sample_frame(*video, 4, 2, sub);
    EXPECT_EQ(sub.values, std::vector<Rgb>(8, 0)) << "black while blanked";
}

TEST(CellSampler, AFrameSampledAfterAnotherComesOutAsIfSampledAnew) {
    auto first = halves();
    const struct {
        const char* name;
        void (*change)(VideoState&);
    } cases[] = {
        {"a few pixels", [](VideoState& v) { v.screen[100 * screen_width + 7] = 3; }},
        {"the last row", [](VideoState& v) { v.screen[screen_bytes - 1] = 3; }},
        {"pixels either side of a piece's edge, far apart on a row",
         [](VideoState& v) {
             for (const int x : {7, 8, 150, 319})
                 v.screen[static_cast<std::size_t>(60 * screen_width + x)] = 3;
         }},
        {"a palette entry", [](VideoState& v) { v.palette[3] = 20; }},
        {"blanked", [](VideoState& v) { v.blanked = true; }},
        {"nothing", [](VideoState&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SubPixels kept;
        sample_frame(*first, 107, 80, kept);
        auto second = halves();
        c.change(*second);
        sample_frame(*second, 107, 80, kept);
        SubPixels fresh;
        sample_frame(*second, 107, 80, fresh);
        EXPECT_EQ(kept.values, fresh.values);
    }
}

// Frames of random pixels changed, now and then a palette entry too, at sizes with and
// without sub-pixels that straddle pixels: each comes out as if sampled anew.
TEST(CellSampler, RandomChangesFrameAfterFrameComeOutAsIfSampledAnew) {
    for (const auto& [width, height] : {std::pair{214, 160}, {480, 268}, {40, 25}}) {
        SCOPED_TRACE(width);
        std::mt19937 random(11);
        auto video = halves();
        SubPixels kept;
        for (int frame = 0; frame < 30; ++frame) {
            for (int k = 0; k < 40; ++k)
                video->screen[random() % screen_bytes] = static_cast<std::uint8_t>(random() % 4);
            if (frame % 7 == 3)
                video->palette[random() % 12] = static_cast<std::uint8_t>(random() % 64);
            sample_frame(*video, width, height, kept);
            SubPixels fresh;
            sample_frame(*video, width, height, fresh);
            ASSERT_EQ(kept.values, fresh.values) << "frame " << frame;
        }
    }
}

}  // namespace
}  // namespace intro
