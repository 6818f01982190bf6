// SPDX-License-Identifier: MIT
// The window held to the desktop it opens on: a size the person chose (saved from an
// earlier run, or asked for) counts only as far as it fits the display's usable area (the
// desktop less its panels), so that a window saved on a larger screen, or stretched past
// this one, never opens with its title bar out of reach, nor is saved that large.
#pragma once

#include "hosts/sdl/picture_layout.h"

namespace intro {

// A display's usable area, in the desktop's coordinates.
struct DesktopArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// `scale` (0: the largest that fits), or the largest whole multiple of 320x240 whose
// window fits `area` when `scale` does not; 1 at the least.
int scale_that_fits(int scale, const DesktopArea& area);

struct WindowPlace {
    int x = 0;
    int y = 0;
    WindowSize size;
    friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
};

// Where the window `scale` x 320x240 opens: at the scale that fits, centred in `area`, its
// top left corner inside it even where not even 320x240 fits.
WindowPlace window_place(int scale, const DesktopArea& area);

}  // namespace intro
