// SPDX-License-Identifier: MIT
#include "demo/palette_pulse.h"

#include "runtime/numbers.h"

namespace intro {

void bounce_dim_amount(SceneState& scene) {
    // The lower turn tests for exactly 0, so the step must divide the amount evenly: 90, 100, 90
    // at the top, 10, 0, 10 below.
    if (scene.dim_amount >= 100 || scene.dim_amount == 0)
        scene.dim_step = wrap16(-scene.dim_step);
    scene.dim_amount = wrap16(scene.dim_amount + scene.dim_step);
}

void pulse_palette(Demo& demo, const SceneState& scene) {
    dim_palette(demo.kit, demo.palette_image(), dim_first_entry, dim_last_entry, scene.dim_amount);
}

}  // namespace intro
