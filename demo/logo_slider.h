// SPDX-License-Identifier: MIT
// The logo slider: the two logos take turns sliding from the right edge across the top of
// the screen at 32 pixels per second of clock time.
#pragma once

#include "demo/demo_state.h"
#include "demo/scene_state.h"

namespace intro {

inline constexpr float logo_start_x = 320;
inline constexpr int logo_speed = 32;          // pixels per second
inline constexpr int logo_trail_offset = 130;  // the trail box starts this far right
inline constexpr int logo_band_bottom = 40;    // the band covers rows 0..40
inline constexpr int logo_question_row = 10;
inline constexpr int logo_name_row = 0;

// A tick step: moves the logo by 32 * elapsed, draws it, clears its trail and, once it has
// left the screen, switches to the other logo.
void slide_logo(Demo& demo, SceneState& scene, float elapsed);

}  // namespace intro
