// SPDX-License-Identifier: MIT
#include "apps/terminal-fidelity/exact_frame.h"

namespace intro::fidelity {

void rgb_frame(const VideoState& video, RgbFrame& out) {
    if (video.blanked) {
        out.fill(0);
        return;
    }
    std::array<std::uint8_t, palette_bytes> rgb{};
    for (int i = 0; i < palette_bytes; ++i)
        rgb[static_cast<std::size_t>(i)] =
            six_bit_to_eight(video.palette[static_cast<std::size_t>(i)] & 63);
    std::size_t at = 0;
    for (const std::uint8_t index : video.screen) {
        const std::size_t entry = static_cast<std::size_t>(index) * 3;
        out[at++] = rgb[entry];
        out[at++] = rgb[entry + 1];
        out[at++] = rgb[entry + 2];
    }
}

}  // namespace intro::fidelity
