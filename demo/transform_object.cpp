// SPDX-License-Identifier: MIT
#include "demo/transform_object.h"

#include "demo/fire_setup.h"
#include "runtime/numbers.h"

namespace intro {

namespace {

using Real = long double;  // expressions are evaluated in extended precision

// Entry (i, j) of the matrix, computed in extended precision and stored as a single.
void set_entry(SceneState& scene, int i, int j, Real value) {
    scene.rotation_matrix(i, j) = static_cast<float>(value);
}

}  // namespace

void transform_object(SceneState& scene) {
    const DynamicArray<float>& sine = scene.sine_table;
    const Real sa = sine(scene.angle_a), ca = sine(scene.angle_a + 90);
    const Real sb = sine(scene.angle_b), cb = sine(scene.angle_b + 90);
    const Real sc = sine(scene.angle_c), cc = sine(scene.angle_c + 90);

    // Rx(a) * Ry(b) * Rz(c); entry (i, j) takes input coordinate i to output j.
    set_entry(scene, 1, 1, cb * cc);
    set_entry(scene, 2, 1, -cb * sc);
    set_entry(scene, 3, 1, sb);
    set_entry(scene, 1, 2, ca * sc + sa * sb * cc);
    set_entry(scene, 2, 2, ca * cc - sa * sb * sc);
    set_entry(scene, 3, 2, -sa * cb);
    set_entry(scene, 1, 3, sa * sc - ca * sb * cc);
    set_entry(scene, 2, 3, sa * cc + ca * sb * sc);
    set_entry(scene, 3, 3, ca * cb);

    const DynamicArray<float>& r = scene.rotation_matrix;
    // Orthographic along the second output axis: only outputs 1 and 3 are needed.
    for (int i = 0; i <= scene.vertex_count; ++i) {
        const Real x = scene.vertex_table(i, 0);
        const Real y = scene.vertex_table(i, 1);
        const Real z = scene.vertex_table(i, 2);
        const std::int16_t xr =
            round_to_int((x * r(1, 1) + y * r(2, 1) + z * r(3, 1)) * object_scale);
        const std::int16_t zr =
            round_to_int((x * r(1, 3) + y * r(2, 3) + z * r(3, 3)) * object_scale);
        scene.screen_points(i, point_scaled_x) = xr;
        scene.screen_points(i, point_scaled_z) = zr;
        scene.screen_points(i, point_screen_x) = wrap16(xr + centre_x);
        scene.screen_points(i, point_screen_y) = wrap16(zr + centre_y);
    }
}

}  // namespace intro
