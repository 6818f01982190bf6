// SPDX-License-Identifier: MIT
// Where the 320x200 picture goes in the window: shown at 4:3 (as the old monitors showed
// it, 320 wide to 240 high), as large as fits, centred on black.
#pragma once

namespace intro {

struct PictureRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool contains(int px, int py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
    friend bool operator==(const PictureRect&, const PictureRect&) = default;
};

// The largest 4:3 rectangle in an output of `width` x `height` pixels, centred.
PictureRect picture_rect(int width, int height);

struct WindowSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// The window's first size: the largest whole multiple of 320x240 that fits the desktop's
// usable area, 320x240 at the least.
WindowSize default_window_size(int usable_width, int usable_height);

// The window `scale` x 320x240.
WindowSize scaled_window_size(int scale);

// The whole multiple of 320x240 nearest to the picture a window of `width` x `height`
// shows, 1 at the least: the size to start with next time after the window was resized.
int window_scale_of(int width, int height);

}  // namespace intro
