// SPDX-License-Identifier: MIT
#include "hosts/sdl/picture_layout.h"

#include <algorithm>

namespace intro {

namespace {

// Turns usable areas and window sizes into whole multiples of the 4:3 picture.
constexpr int base_width = 320;
constexpr int base_height = 240;

}  // namespace

WindowSize default_window_size(int usable_width, int usable_height) {
    // The tighter side decides: 1920x1040 gives min(6, 4) = 4, so 1280x960.
    const int scale = std::max(1, std::min(usable_width / base_width, usable_height / base_height));
    return {base_width * scale, base_height * scale};
}

WindowSize scaled_window_size(int scale) {
    return {base_width * scale, base_height * scale};
}

int window_scale_of(int width, int height) {
    const PictureRect picture = picture_rect(width, height);
    // Half a base width rounds to the nearest multiple: 800 gives 3, 799 gives 2.
    return std::max(1, (picture.width + base_width / 2) / base_width);
}

}  // namespace intro
