// SPDX-License-Identifier: MIT
// The 24-bit colour each of the display's 256 palette entries shows, as every picture form
// takes it: the 6-bit levels widened as the display widens them, all black while the
// display is blanked.
#pragma once

#include <array>
#include <cstdint>

#include "platform/video_state.h"

namespace intro {

// 0xRRGGBB.
using Rgb = std::uint32_t;

constexpr Rgb pack_rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (r << 16) | (g << 8) | b;
}
constexpr std::uint32_t red_of(Rgb c) {
    return c >> 16;
}
constexpr std::uint32_t green_of(Rgb c) {
    return (c >> 8) & 0xff;
}
constexpr std::uint32_t blue_of(Rgb c) {
    return c & 0xff;
}

std::array<Rgb, 256> palette_colours(const VideoState& video);

}  // namespace intro
