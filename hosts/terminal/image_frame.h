// SPDX-License-Identifier: MIT
// The frame as the image forms (sixel and kitty) send it: the screen's palette indices and
// the 24-bit colour each entry shows, and which pixels show another colour than in the frame
// the terminal shows already. Only those are sent again: a palette change alters the pixels
// of the entries it changed, a moved star its two pixels.
#pragma once

#include <array>
#include <cstdint>

#include "hosts/terminal/palette_colours.h"
#include "platform/video_state.h"

namespace intro {

struct IndexedFrame {
    std::array<std::uint8_t, screen_bytes> screen{};
    std::array<Rgb, 256> colours{};  // palette_colours
};

// The screen through the display palette; all entry 0, black, while blanked.
void indexed_frame(const VideoState& video, IndexedFrame& out);

// Per row of the screen, the columns [left, right] whose colour changed; none when
// left > right.
struct PixelChange {
    std::array<std::int16_t, screen_height> left{};
    std::array<std::int16_t, screen_height> right{};
    bool any = false;
};

// What differs between `before` and `now`, pixel by pixel, in the colour shown (an index
// that changed to another entry of the same colour shows the same).
void find_changes(const IndexedFrame& before, const IndexedFrame& now, PixelChange& change);
// Whether the pixel at x, y shows another colour in `now` than in `before`.
inline bool pixel_changed(const IndexedFrame& before, const IndexedFrame& now, int x, int y) {
    const std::size_t at = static_cast<std::size_t>(y * screen_width + x);
    return before.colours[before.screen[at]] != now.colours[now.screen[at]];
}
// Every pixel changed: the terminal shows nothing of the frame yet.
void all_changed(PixelChange& change);

}  // namespace intro
