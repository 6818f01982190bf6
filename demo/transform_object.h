// SPDX-License-Identifier: MIT
// Frame step 1 of the fire cube: the rotation matrix from the three angles, and every
// vertex projected onto the screen.
#pragma once

#include "demo/scene_state.h"

namespace intro {

void transform_object(SceneState& scene);

}  // namespace intro
