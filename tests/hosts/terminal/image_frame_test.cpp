// SPDX-License-Identifier: MIT
// What the image forms send again: the pixels whose shown colour changed, found per row.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "hosts/terminal/image_frame.h"

namespace intro {
namespace {

// Turns a video state into an indexed frame, changes a copy of that state, and checks which pixels
// find_changes reports between the two frames. The result is one span per row, from the leftmost
// to the rightmost changed pixel. What counts is the colour shown, so a changed index, palette or
// blanking matters only where it alters a visible pixel. Pixels lie row after row, which is the
// index computed here.
std::size_t at(int x, int y) {
    return static_cast<std::size_t>(y * screen_width + x);
}

TEST(ImageFrame, OnlyPixelsWhoseShownColourChangedAreFound) {
    VideoState base;
    base.palette[3] = 63;  // entry 1: red
    base.palette[6] = 63;  // entry 2: red too
    base.palette[9] = 20;  // entry 3: dark red, on screen nowhere
    base.screen[at(100, 50)] = 1;
    struct Span {
        int y, left, right;
    };
    const struct {
        const char* name;
        void (*change)(VideoState&);
        // Both ends are included, and pixels between them may be unchanged: changes at 7 and 300
        // give the single span 7 to 300.
        std::vector<Span> changed;  // every other row unchanged
    } cases[] = {
        {"nothing", [](VideoState&) {}, {}},
        {"two pixels of a row",
         [](VideoState& v) { v.screen[at(7, 3)] = v.screen[at(300, 3)] = 1; },
         {{3, 7, 300}}},
        {"the last pixel", [](VideoState& v) { v.screen[at(319, 199)] = 1; }, {{199, 319, 319}}},
        {"another entry of the same colour", [](VideoState& v) { v.screen[at(100, 50)] = 2; }, {}},
        {"the colour of an entry in use",
         [](VideoState& v) { v.palette[4] = 1; },
         {{50, 100, 100}}},
        {"the colour of an entry not in use", [](VideoState& v) { v.palette[10] = 1; }, {}},
        {"blanked: the red pixel turns black",
         [](VideoState& v) { v.blanked = true; },
         {{50, 100, 100}}},
    };
    auto before = std::make_unique<IndexedFrame>();
    auto now = std::make_unique<IndexedFrame>();
    indexed_frame(base, *before);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto video = std::make_unique<VideoState>(base);
        // The palette has three bytes per entry, so byte 4 is the green of entry 1, used by the
        // pixel at (100, 50), while byte 10 is the green of entry 3, used by none.
        c.change(*video);
        indexed_frame(*video, *now);
        PixelChange change;
        find_changes(*before, *now, change);
        EXPECT_EQ(change.any, !c.changed.empty());
        // Each row starts as an empty span, with left beyond right, and only the rows listed in
        // the case are filled in.
        std::vector<int> left(screen_height, screen_width);
        std::vector<int> right(screen_height, -1);
        for (const Span& span : c.changed) {
            left[static_cast<std::size_t>(span.y)] = span.left;
            right[static_cast<std::size_t>(span.y)] = span.right;
        }
        for (std::size_t y = 0; y < screen_height; ++y) {
            SCOPED_TRACE(y);
            if (left[y] <= right[y]) {
                EXPECT_EQ(change.left[y], left[y]);
                EXPECT_EQ(change.right[y], right[y]);
            } else {
                // For an unchanged row only left being greater than right is required, not
                // particular values.
                EXPECT_GT(change.left[y], change.right[y]);
            }
        }
    }
}

}  // namespace
}  // namespace intro
