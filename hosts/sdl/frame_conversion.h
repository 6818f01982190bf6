// SPDX-License-Identifier: MIT
// The emulated display's picture as 32-bit pixels: every screen byte through the display
// palette (6-bit values widened to 8 bits), or black while the display is blanked.
#pragma once

#include <array>
#include <cstdint>

#include "platform/video_state.h"

namespace intro {

// One 0xAARRGGBB pixel (alpha opaque) per palette entry.
using ArgbPalette = std::array<std::uint32_t, 256>;

ArgbPalette argb_palette(const VideoState& video);

// Writes the 320x200 picture into `pixels`, rows `pitch_bytes` apart.
void convert_frame(const VideoState& video, std::uint32_t* pixels, int pitch_bytes);

}  // namespace intro
