// SPDX-License-Identifier: MIT
#include "apps/terminal-fidelity/exact_frame.h"

#include "hosts/terminal/palette_colours.h"

namespace intro::fidelity {

// Writes red, green and blue for each screen pixel in screen order, looking its index up in a
// colour table made once for the frame from the same video state.
void rgb_frame(const VideoState& video, RgbFrame& out) {
    const std::array<Rgb, 256> colours = palette_colours(video);
    std::size_t at = 0;
    for (const std::uint8_t index : video.screen) {
        const Rgb colour = colours[index];
        out[at++] = static_cast<std::uint8_t>(red_of(colour));
        out[at++] = static_cast<std::uint8_t>(green_of(colour));
        out[at++] = static_cast<std::uint8_t>(blue_of(colour));
    }
}

}  // namespace intro::fidelity
