// SPDX-License-Identifier: MIT
// The starfield: 128 two-pixel stars falling down the screen behind everything else. A
// star draws only on black and erases only pixels that still show its own colours.
#pragma once

#include "demo/demo_state.h"
#include "graphics/graphics_kit.h"
#include "runtime/random.h"

namespace intro {

inline constexpr int star_top = 40;    // row of the lower pixel after a respawn
inline constexpr int star_rows = 130;  // rows 40..169 at the start
inline constexpr int star_respawn_row = 185;
inline constexpr int star_max_delay = 8;

constexpr int star_lower_colour(int star_delay) {
    return 127 + star_delay;
}  // 128..135
constexpr int star_upper_colour(int star_delay) {
    return 139 + star_delay;
}  // 140..147

// Places every star: three random draws each (column, row, delay). Draws nothing.
void init_stars(StarTable& stars, RandomState& random);

// Steps every star whose countdown runs out by one row, respawning at the top.
void move_stars(StarTable& stars, RandomState& random, GraphicsKit& kit);

}  // namespace intro
