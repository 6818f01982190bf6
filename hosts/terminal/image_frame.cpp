// SPDX-License-Identifier: MIT
#include "hosts/terminal/image_frame.h"

#include <cstring>

namespace intro {

// Takes a snapshot of the screen as indices plus colours, and finds per row the span of columns
// that differ between two such snapshots. Blanking replaces only the indices; the colours still
// come from the video state. A span with left > right means an unchanged row.
void indexed_frame(const VideoState& video, IndexedFrame& out) {
    if (video.blanked)
        out.screen.fill(0);
    else
        out.screen = video.screen;
    out.colours = palette_colours(video);
}

void find_changes(const IndexedFrame& before, const IndexedFrame& now, PixelChange& change) {
    change.any = false;
    const bool same_colours = before.colours == now.colours;
    for (int y = 0; y < screen_height; ++y) {
        const std::uint8_t* was = &before.screen[static_cast<std::size_t>(y * screen_width)];
        const std::uint8_t* is = &now.screen[static_cast<std::size_t>(y * screen_width)];
        // These two values are the empty span, kept when the whole row compares equal.
        int left = screen_width;
        int right = -1;
        // Under the same palette only a changed index can change a colour, and most rows
        // are as they were: those are compared whole.
        if (!same_colours || std::memcmp(was, is, screen_width) != 0) {
            const auto differs = [&](int x) { return pixel_changed(before, now, x, y); };
            left = 0;
            while (left < screen_width && !differs(left))
                ++left;
            right = screen_width - 1;
            // If only unused entries changed colour, left has reached screen_width and this loop
            // ends at once, leaving the span empty. With changes at columns 5 and 9 the span is 5
            // to 9, unchanged pixels between them included.
            while (right >= left && !differs(right))
                --right;
        }
        change.left[static_cast<std::size_t>(y)] = static_cast<std::int16_t>(left);
        change.right[static_cast<std::size_t>(y)] = static_cast<std::int16_t>(right);
        change.any = change.any || left <= right;
    }
}

void all_changed(PixelChange& change) {
    change.left.fill(0);
    change.right.fill(screen_width - 1);
    change.any = true;
}

}  // namespace intro
