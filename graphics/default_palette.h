// SPDX-License-Identifier: MIT
// The display palette that set_mode_320x200 loads, before the program loads its own:
// 16 text colours, 16 greys, 216 colours in 9 hue rings of 24, and 8 black entries.
#pragma once

#include <array>
#include <cstdint>

#include "platform/video_state.h"

namespace intro {

std::array<std::uint8_t, palette_bytes> default_palette();

}  // namespace intro
