// SPDX-License-Identifier: MIT
#include "demo/advance_angles.h"

#include "demo/fire_setup.h"

namespace intro {

namespace {

// The remainder keeps the dividend's sign; a negative one is brought into 0..359.
std::int16_t turn(std::int16_t angle, int step) {
    int turned = (angle + step) % 360;
    if (turned < 0)
        turned += 360;
    return static_cast<std::int16_t>(turned);
}

}  // namespace

void advance_angles(SceneState& scene) {
    scene.angle_a = turn(scene.angle_a, angle_step_a);
    scene.angle_b = turn(scene.angle_b, angle_step_b);
    scene.angle_c = turn(scene.angle_c, angle_step_c);
}

}  // namespace intro
