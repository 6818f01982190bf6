// SPDX-License-Identifier: MIT
#include "hosts/terminal/palette_colours.h"

namespace intro {

std::array<Rgb, 256> palette_colours(const VideoState& video) {
    std::array<Rgb, 256> colours{};
    if (video.blanked)
        return colours;
    for (std::size_t entry = 0; entry < colours.size(); ++entry) {
        // The palette keeps three levels per entry, red, green and blue in turn, so entry 5 is at
        // 15 to 17. The masks hold each level within 0 to 63.
        const std::uint8_t* rgb = &video.palette[entry * 3];
        colours[entry] = pack_rgb(six_bit_to_eight(rgb[0] & 63), six_bit_to_eight(rgb[1] & 63),
                                  six_bit_to_eight(rgb[2] & 63));
    }
    return colours;
}

}  // namespace intro
