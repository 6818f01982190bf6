// SPDX-License-Identifier: MIT
// The scene: set-up, then frames until ESC, then release of the scene's tables.
#pragma once

#include "demo/demo_state.h"

namespace intro {

void run_scene(Demo& demo);

}  // namespace intro
