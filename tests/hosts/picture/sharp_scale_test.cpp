// SPDX-License-Identifier: MIT
// The sharp scale: at every size the window and the page are drawn at, each device pixel
// holds the exact share of the screen pixels it covers, and a device pixel blends only where
// it lies over a screen pixel's edge.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/picture/picture_rect.h"
#include "hosts/picture/sharp_scale.h"

namespace intro {
namespace {

// The exact share device pixel d takes of the odd source pixels, worked out in reals from
// the geometry (not from the scaler's units): device pixel d spans [d, d+1) * source/target.
double odd_share(int source, int target, int d) {
    const double step = static_cast<double>(source) / target;
    const double begin = d * step;
    const double end = begin + step;
    double odd = 0;
    for (int s = static_cast<int>(std::floor(begin)); s < end; ++s) {
        if (s % 2 == 1)
            odd += std::min(end, s + 1.0) - std::max(begin, static_cast<double>(s));
    }
    return odd / step;
}

// Whether device pixel d lies across a source pixel's edge.
bool over_an_edge(int source, int target, int d) {
    // Edges at whole source positions k: d*source < k*target < (d+1)*source.
    const long begin = static_cast<long>(d) * source;
    const long end = begin + source;
    const long next_edge = (begin / target + 1) * target;
    return next_edge < end;
}

// 320x200 where red marks the odd columns, green the odd rows and blue the odd squares of a
// checkerboard: every source edge is an edge of colour, and each channel reads one share.
std::vector<std::uint8_t> odd_pattern() {
    std::vector<std::uint8_t> rgb(320 * 200 * 3);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * 320 + x) * 3];
            p[0] = x % 2 == 1 ? 255 : 0;
            p[1] = y % 2 == 1 ? 255 : 0;
            p[2] = (x + y) % 2 == 1 ? 255 : 0;
        }
    }
    return rgb;
}

struct Size {
    int width, height;
};

std::vector<Size> sizes_shown() {
    std::vector<Size> sizes;
    // The window at each whole multiple of 320x240, and the common fullscreen displays.
    for (int scale = 1; scale <= 8; ++scale)
        sizes.push_back({320 * scale, 240 * scale});
    for (const Size display :
         {Size{1366, 768}, Size{1920, 1080}, Size{2560, 1440}, Size{3840, 2160}}) {
        const PictureRect rect = picture_rect(display.width, display.height);
        sizes.push_back({rect.width, rect.height});
    }
    return sizes;
}

TEST(SharpScale, EveryDevicePixelHoldsItsExactShareAndBlendsOnlyOverAnEdge) {
    const std::vector<std::uint8_t> source = odd_pattern();
    constexpr double tolerance = 1.0 / 255;
    for (const Size size : sizes_shown()) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const RgbImage out = scale_sharp(source, 320, 200, size.width, size.height);
        ASSERT_EQ(out.bytes.size(), static_cast<std::size_t>(size.width) * size.height * 3);
        int failures = 0;
        for (int y = 0; y < size.height && failures < 5; ++y) {
            const double down = odd_share(200, size.height, y);
            for (int x = 0; x < size.width && failures < 5; ++x) {
                const double across = odd_share(320, size.width, x);
                const std::uint8_t* p =
                    &out.bytes[(static_cast<std::size_t>(y) * size.width + x) * 3];
                const double checker = across * (1 - down) + (1 - across) * down;
                const bool ok = std::abs(p[0] / 255.0 - across) <= tolerance &&
                                std::abs(p[1] / 255.0 - down) <= tolerance &&
                                std::abs(p[2] / 255.0 - checker) <= tolerance;
                // A blend of red means a column edge under the pixel, of green a row edge.
                const bool blends_where_edges_are =
                    (p[0] == 0 || p[0] == 255 || over_an_edge(320, size.width, x)) &&
                    (p[1] == 0 || p[1] == 255 || over_an_edge(200, size.height, y));
                if (!ok || !blends_where_edges_are) {
                    ++failures;
                    ADD_FAILURE() << "device pixel " << x << "," << y << " holds " << int(p[0])
                                  << "," << int(p[1]) << "," << int(p[2]) << " for shares "
                                  << across << "," << down << "," << checker;
                }
            }
        }
    }
}

TEST(SharpScale, EachScreenPixelKeepsItsSizeAndAtMostOneDevicePixelBlendsAtAnEdge) {
    struct Case {
        int source, target;
    };
    // Across and down at 1920x1080 (4.5 and 5.4), a whole multiple, and just above 1.
    const Case cases[] = {{320, 1440}, {200, 1080}, {320, 1280}, {200, 240}, {320, 321}};
    for (const Case c : cases) {
        SCOPED_TRACE(std::to_string(c.source) + " -> " + std::to_string(c.target));
        const AxisCoverage axis = axis_coverage(c.source, c.target);
        ASSERT_EQ(axis.first.size(), static_cast<std::size_t>(c.target));
        std::vector<long> size(static_cast<std::size_t>(c.source), 0);  // in units of 1/source
        std::vector<int> blends(static_cast<std::size_t>(c.source), 0);
        for (int d = 0; d < c.target; ++d) {
            const int from = axis.offset[static_cast<std::size_t>(d)];
            const int to = axis.offset[static_cast<std::size_t>(d) + 1];
            ASSERT_LE(to - from, 2) << "device pixel " << d;  // scaling up: one edge at most
            long whole = 0;
            for (int i = from; i < to; ++i) {
                const int s = axis.first[static_cast<std::size_t>(d)] + i - from;
                size[static_cast<std::size_t>(s)] += axis.overlap[static_cast<std::size_t>(i)];
                whole += axis.overlap[static_cast<std::size_t>(i)];
                if (to - from == 2 && i == from)
                    ++blends[static_cast<std::size_t>(s)];
            }
            EXPECT_EQ(whole, c.source) << "device pixel " << d << " is not covered whole";
        }
        for (int s = 0; s < c.source; ++s) {
            EXPECT_EQ(size[static_cast<std::size_t>(s)], c.target) << "screen pixel " << s;
            EXPECT_LE(blends[static_cast<std::size_t>(s)], 1) << "screen pixel " << s;
        }
    }
}

TEST(SharpScale, WholeMultiplesCopyPixelsAndSmallerSizesAverage) {
    // A 2x1 source of two colours.
    const std::vector<std::uint8_t> two = {10, 20, 30, 250, 240, 230};
    const RgbImage tripled = scale_sharp(two, 2, 1, 6, 2);
    const std::vector<std::uint8_t> row = {10,  20,  30,  10,  20,  30,  10,  20,  30,
                                           250, 240, 230, 250, 240, 230, 250, 240, 230};
    std::vector<std::uint8_t> both = row;
    both.insert(both.end(), row.begin(), row.end());
    EXPECT_EQ(tripled.bytes, both);
    // Down to one pixel: the mean, rounded to nearest.
    EXPECT_EQ(scale_sharp(two, 2, 1, 1, 1).bytes, (std::vector<std::uint8_t>{130, 130, 130}));
    // A source too short for its size is refused rather than read beyond.
    EXPECT_TRUE(scale_sharp(two, 3, 1, 6, 2).bytes.empty());
}

TEST(CrispRect, WholeMultiplesNearestFourByThreeCentred) {
    struct Case {
        int width, height;
        PictureRect expected;
    };
    const Case cases[] = {
        {1920, 1080, {320, 40, 1280, 1000}},  // 4 across, 5 down
        {1280, 960, {160, 80, 960, 800}},     // 3 and 4
        {3840, 2160, {640, 80, 2560, 2000}},  // 8 and 10
        {1600, 1200, {0, 0, 1600, 1200}},     // 5 and 6: exactly 4:3
        {640, 480, {0, 40, 640, 400}},        // 2 and 2
        {320, 240, {0, 20, 320, 200}},        // 1 and 1
        {700, 1200, {30, 400, 640, 400}},     // narrow: 2 across, so 2 down
        {200, 100, {-60, -50, 320, 200}},     // smaller than the screen: cut at the edges
    };
    for (const Case& c : cases)
        EXPECT_EQ(crisp_rect(c.width, c.height), c.expected) << c.width << "x" << c.height;
}

}  // namespace
}  // namespace intro
