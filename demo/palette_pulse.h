// SPDX-License-Identifier: MIT
// The palette pulse: entries 1..30, the fire's colours among them, loaded every frame
// dimmed by an amount that climbs and falls between 0 and 100 in steps of 10 per tick.
#pragma once

#include "demo/demo_state.h"
#include "demo/scene_state.h"

namespace intro {

inline constexpr int dim_start = 10;
inline constexpr int dim_first_entry = 1;
inline constexpr int dim_last_entry = 30;

// A tick step: turn at either end, then step. Both ends are used for one tick each.
void bounce_dim_amount(SceneState& scene);

// Every frame: the master palette's entries 1..30 loaded dimmed; the master stays as it is.
void pulse_palette(Demo& demo, const SceneState& scene);

}  // namespace intro
