// SPDX-License-Identifier: MIT
// The fire's colours: heat 15 is colour 15, heats 1..14 are colours 30 down to 17.
// A pixel of colour 0 or 15..30 is the fire's own; the fire draws only there.
#pragma once

namespace intro {

inline constexpr int max_heat = 15;

constexpr int heat_colour(int heat) {
    return heat == max_heat ? max_heat : 31 - heat;
}

constexpr bool fire_pixel(int colour) {
    return colour == 0 || (colour >= 15 && colour <= 30);
}

}  // namespace intro
