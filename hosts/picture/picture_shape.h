// SPDX-License-Identifier: MIT
// The shape the 320x200 screen was shown at: the monitors of the time drew its 200 rows
// over the height a 240-row picture of square pixels would take, so it looks right at 4:3,
// each pixel 5 wide to 6 high. Every host and every file that keeps that shape reads it here.
#pragma once

#include "platform/video_state.h"

namespace intro {

// The picture's shape on the glass: 4:3.
inline constexpr int shown_aspect_width = 4;
inline constexpr int shown_aspect_height = 3;

// The shape of one screen pixel, width to height: 5:6 (320 * 5 : 200 * 6 = 4 : 3).
inline constexpr int pixel_aspect_width = 5;
inline constexpr int pixel_aspect_height = 6;

// The picture at 4:3 in square pixels at its smallest whole size: 320x240.
inline constexpr int shown_width = screen_width;
inline constexpr int shown_height = screen_width * shown_aspect_height / shown_aspect_width;

static_assert(screen_width * pixel_aspect_width * shown_aspect_height ==
              screen_height * pixel_aspect_height * shown_aspect_width);

}  // namespace intro
