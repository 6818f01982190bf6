// SPDX-License-Identifier: MIT
// Frame step 4 of the fire cube: the three angles turn by -9, -8 and -9 degrees.
#pragma once

#include "demo/scene_state.h"

namespace intro {

void advance_angles(SceneState& scene);

}  // namespace intro
