// SPDX-License-Identifier: MIT
// The window's sizes: whole multiples of the 4:3 picture (320x240). Where the picture goes
// in it is the picture room's (hosts/picture/picture_rect.h).
#pragma once

#include "hosts/picture/picture_rect.h"

namespace intro {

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
