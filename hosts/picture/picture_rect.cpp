// SPDX-License-Identifier: MIT
#include "hosts/picture/picture_rect.h"

#include <algorithm>

#include "hosts/picture/picture_shape.h"

namespace intro {

PictureRect picture_rect(int width, int height) {
    if (width <= 0 || height <= 0)
        return {};
    PictureRect rect;
    // Whichever side limits: the full width if the 4:3 height fits, else the full height.
    if (static_cast<long>(width) * shown_aspect_height <=
        static_cast<long>(height) * shown_aspect_width) {
        rect.width = width;
        rect.height =
            static_cast<int>(static_cast<long>(width) * shown_aspect_height / shown_aspect_width);
    } else {
        rect.height = height;
        rect.width =
            static_cast<int>(static_cast<long>(height) * shown_aspect_width / shown_aspect_height);
    }
    rect.x = (width - rect.width) / 2;
    rect.y = (height - rect.height) / 2;
    return rect;
}

namespace {

// The whole number nearest to n * num / den (n, num, den > 0), halves up.
int nearest_whole(int n, int num, int den) {
    return (2 * n * num + den) / (2 * den);
}

}  // namespace

WholeScale crisp_scale(int width, int height) {
    const int widest = std::max(1, width / screen_width);
    const int highest = std::max(1, height / screen_height);
    // A screen pixel is 5 wide to 6 high: across is the whole number nearest 5/6 of down.
    const int across = std::max(1, nearest_whole(highest, pixel_aspect_width, pixel_aspect_height));
    if (across <= widest)
        return {across, highest};
    // Too narrow an output for that: the rows follow the columns that fit.
    const int down =
        std::clamp(nearest_whole(widest, pixel_aspect_height, pixel_aspect_width), 1, highest);
    return {widest, down};
}

PictureRect crisp_rect(int width, int height) {
    const WholeScale scale = crisp_scale(width, height);
    PictureRect rect;
    rect.width = screen_width * scale.across;
    rect.height = screen_height * scale.down;
    rect.x = (width - rect.width) / 2;
    rect.y = (height - rect.height) / 2;
    return rect;
}

}  // namespace intro
