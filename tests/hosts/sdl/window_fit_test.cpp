// SPDX-License-Identifier: MIT
// The window held to the desktop: the size it opens at and is saved at, and where it opens.
#include "hosts/sdl/window_fit.h"

#include <gtest/gtest.h>

namespace intro {
namespace {

TEST(WindowFit, ASizeThatDoesNotFitTheDesktopIsBroughtInsideIt) {
    struct Case {
        int scale;
        DesktopArea area;
        WindowPlace expected;
    };
    const DesktopArea full_hd{0, 0, 1920, 1080};
    const Case cases[] = {
        // Fits: kept, centred.
        {2, full_hd, {640, 300, {640, 480}}},
        {4, full_hd, {320, 60, {1280, 960}}},
        // Saved on a larger screen, or stretched past this one: the largest that fits.
        {16, full_hd, {320, 60, {1280, 960}}},
        {5, full_hd, {320, 60, {1280, 960}}},
        // 0: the largest that fits.
        {0, full_hd, {320, 60, {1280, 960}}},
        // A panel at the top, and a second monitor left of the first: its own coordinates.
        {16, {0, 40, 1920, 1040}, {320, 80, {1280, 960}}},
        {3, {-1280, 0, 1280, 1024}, {-1120, 152, {960, 720}}},
        {5, {-1280, 0, 1280, 700}, {-960, 110, {640, 480}}},
        // Not even 320x240 fits: that, at the area's top left, the title bar within reach.
        {2, {10, 20, 300, 200}, {10, 20, {320, 240}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(window_place(c.scale, c.area), c.expected)
            << c.scale << " on " << c.area.width << "x" << c.area.height;
        EXPECT_EQ(scale_that_fits(c.scale, c.area), c.expected.size.width / 320);
    }
}

}  // namespace
}  // namespace intro
