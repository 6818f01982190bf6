// SPDX-License-Identifier: MIT
#include "hosts/sdl/frame_conversion.h"

namespace intro {

// Turns the screen's palette indices into opaque ARGB pixels. convert_frame builds the 256-entry
// table once per frame through argb_palette and looks each screen byte up in it, so a palette
// change shows from the next frame converted. A blanked display skips the table and is filled with
// black.
ArgbPalette argb_palette(const VideoState& video) {
    ArgbPalette argb{};
    for (std::size_t k = 0; k < argb.size(); ++k) {
        // The display's DAC takes the low 6 bits of each value.
        const std::uint32_t r = six_bit_to_eight(video.palette[3 * k] & 63u);
        const std::uint32_t g = six_bit_to_eight(video.palette[3 * k + 1] & 63u);
        const std::uint32_t b = six_bit_to_eight(video.palette[3 * k + 2] & 63u);
        argb[k] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
    return argb;
}

void convert_frame(const VideoState& video, std::uint32_t* pixels, int pitch_bytes) {
    auto* row_bytes = reinterpret_cast<unsigned char*>(pixels);
    if (video.blanked) {
        for (int y = 0; y < screen_height; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(row_bytes + y * pitch_bytes);
            for (int x = 0; x < screen_width; ++x)
                row[x] = 0xFF000000u;
        }
        return;
    }
    const ArgbPalette argb = argb_palette(video);
    const std::uint8_t* source = video.screen.data();
    for (int y = 0; y < screen_height; ++y) {
        // The pitch counts bytes, so the row is found from the byte pointer; padding after
        // screen_width pixels is left untouched.
        auto* row = reinterpret_cast<std::uint32_t*>(row_bytes + y * pitch_bytes);
        for (int x = 0; x < screen_width; ++x)
            row[x] = argb[source[x]];
        source += screen_width;
    }
}

}  // namespace intro
