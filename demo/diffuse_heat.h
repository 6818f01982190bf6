// SPDX-License-Identifier: MIT
// Frame step 5 of the fire cube: one pass of the fire over its 101 x 101 cells, in place,
// drawing each cell on the screen and feeding the music after each.
#pragma once

#include "demo/demo_state.h"
#include "demo/scene_state.h"

namespace intro {

void diffuse_heat(Demo& demo, SceneState& scene);

}  // namespace intro
