// SPDX-License-Identifier: MIT
#include "apps/make-icons/icon_image.h"

#include "platform/video_state.h"

namespace intro {

namespace {

// A pixel of 320x200 shown at 4:3 is 240/200 = 6/5 as tall as it is wide.
constexpr int pixel_height_num = 6;
constexpr int pixel_height_den = 5;

}  // namespace

IconImage draw_icon(const PictureSource& face, const PaletteSource& palette, int transparent_index,
                    int size_px) {
    IconImage icon;
    icon.size_px = size_px;
    icon.indices.assign(static_cast<std::size_t>(size_px) * size_px, 0);
    icon.colours.push_back(IconRgb{});

    // The face as shown: face.width wide, face.height * 6/5 tall, scaled to the icon's height.
    const long shown_height = static_cast<long>(face.height) * pixel_height_num;
    const long shown_width = static_cast<long>(face.width) * pixel_height_den;
    const int box_height = size_px;
    const int box_width =
        static_cast<int>((shown_width * size_px + shown_height / 2) / shown_height);
    const int left = (size_px - box_width) / 2;

    std::array<int, 256> icon_index{};
    icon_index.fill(-1);
    for (int y = 0; y < box_height; ++y) {
        // The source pixel under the centre of this one: floor((y + 1/2) * height / box).
        const int sy = static_cast<int>((2L * y + 1) * face.height / (2L * box_height));
        for (int x = 0; x < box_width; ++x) {
            const int sx = static_cast<int>((2L * x + 1) * face.width / (2L * box_width));
            const int colour = face.pixels[static_cast<std::size_t>(sy) * face.width + sx];
            if (colour == transparent_index)
                continue;
            if (icon_index[colour] < 0) {
                icon_index[colour] = static_cast<int>(icon.colours.size());
                const PaletteEntry& entry = palette[colour];
                icon.colours.push_back(IconRgb{six_bit_to_eight(entry.red),
                                               six_bit_to_eight(entry.green),
                                               six_bit_to_eight(entry.blue)});
            }
            icon.indices[static_cast<std::size_t>(y) * size_px + left + x] =
                static_cast<std::uint8_t>(icon_index[colour]);
        }
    }
    return icon;
}

}  // namespace intro
