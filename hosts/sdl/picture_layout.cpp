// SPDX-License-Identifier: MIT
#include "hosts/sdl/picture_layout.h"

#include <algorithm>

namespace intro {

namespace {

// Does the 4:3 geometry in integers: picture_rect finds the limiting side by cross-multiplying,
// window sizes are whole multiples of the base size, and window_scale_of gets back to such a
// multiple through picture_rect.
constexpr int aspect_width = 4;
constexpr int aspect_height = 3;
constexpr int base_width = 320;
constexpr int base_height = 240;

}  // namespace

PictureRect picture_rect(int width, int height) {
    if (width <= 0 || height <= 0)
        return {};
    PictureRect rect;
    // Whichever side limits: the full width if the 4:3 height fits, else the full height.
    if (static_cast<long>(width) * aspect_height <= static_cast<long>(height) * aspect_width) {
        rect.width = width;
        rect.height = static_cast<int>(static_cast<long>(width) * aspect_height / aspect_width);
    } else {
        // For 1920x1080 the height limits: the width is 1080 * 4 / 3 = 1440, leaving 240 pixels on
        // each side.
        rect.height = height;
        rect.width = static_cast<int>(static_cast<long>(height) * aspect_width / aspect_height);
    }
    rect.x = (width - rect.width) / 2;
    rect.y = (height - rect.height) / 2;
    return rect;
}

WindowSize default_window_size(int usable_width, int usable_height) {
    const int scale = std::max(1, std::min(usable_width / base_width, usable_height / base_height));
    return {base_width * scale, base_height * scale};
}

WindowSize scaled_window_size(int scale) {
    return {base_width * scale, base_height * scale};
}

int window_scale_of(int width, int height) {
    const PictureRect picture = picture_rect(width, height);
    // Half a base width rounds to the nearest: 800 gives 3, 799 gives 2.
    return std::max(1, (picture.width + base_width / 2) / base_width);
}

}  // namespace intro
