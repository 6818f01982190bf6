// SPDX-License-Identifier: MIT
#include "hosts/sdl/window_fit.h"

#include <algorithm>

namespace intro {

// Limits a wished scale to what a desktop area holds, then centres the window of that limited
// scale in the area.
int scale_that_fits(int scale, const DesktopArea& area) {
    const int largest =
        default_window_size(area.width, area.height).width / scaled_window_size(1).width;
    return scale <= 0 ? largest : std::min(scale, largest);
}

WindowPlace window_place(int scale, const DesktopArea& area) {
    WindowPlace place;
    place.size = scaled_window_size(scale_that_fits(scale, area));
    // Area x 100 and width 1000 with a 640 wide window give 100 + 180 = 280; a negative margin
    // counts as 0.
    place.x = area.x + std::max(0, (area.width - place.size.width) / 2);
    place.y = area.y + std::max(0, (area.height - place.size.height) / 2);
    return place;
}

}  // namespace intro
