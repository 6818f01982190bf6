// SPDX-License-Identifier: MIT
// The frame as the display shows it, the reference the figure measures against: the screen
// through the display palette as 24-bit RGB, black while blanked.
#pragma once

#include <array>
#include <cstdint>

#include "platform/video_state.h"

namespace intro::fidelity {

// Three bytes a pixel, row after row.
using RgbFrame = std::array<std::uint8_t, screen_bytes * 3>;
void rgb_frame(const VideoState& video, RgbFrame& out);

}  // namespace intro::fidelity
