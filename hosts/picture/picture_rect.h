// SPDX-License-Identifier: MIT
// Where the 320x200 picture goes in an output of some size: at 4:3 as large as fits, or in
// whole multiples of its pixels. Every host that scales the picture takes its rectangle here.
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

// The largest 4:3 rectangle in an output of `width` x `height` pixels, centred (an odd pixel
// left over goes right or down).
PictureRect picture_rect(int width, int height);

// The whole multiples of a screen pixel that a crisp picture takes in an output of `width` x
// `height`: `down` rows of device pixels for each screen row, the largest that fits, and
// `across` columns, the whole number nearest to the 5:6 shape of a screen pixel.
struct WholeScale {
    int across = 1;
    int down = 1;
    friend bool operator==(const WholeScale&, const WholeScale&) = default;
};
WholeScale crisp_scale(int width, int height);

// The crisp picture's rectangle: crisp_scale's multiples of 320x200, centred. At 1 x 1 it is
// 320x200 even in an output smaller than that (it is then cut at the edges).
PictureRect crisp_rect(int width, int height);

}  // namespace intro
