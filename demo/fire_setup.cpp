// SPDX-License-Identifier: MIT
#include "demo/fire_setup.h"

#include <cmath>

#include "runtime/numbers.h"

namespace intro {

void fill_sine_table(DynamicArray<float>& sine_table) {
    // Product and sine in extended precision, the factor as the single it is held in.
    for (int e = 0; e < sine_entries; ++e)
        sine_table(e) = static_cast<float>(sinl(static_cast<long double>(e) * degree_factor));
}

void fill_heat_lut(DynamicArray<std::int16_t>& heat_lut) {
    // Divided in extended precision by the single nearest 5.4, which is a little above it:
    // the multiples of 27 fall just below a whole number (27 gives 4, not 5).
    for (int e = 0; e < heat_lut_filled; ++e) {
        heat_lut(e) = round_to_int(floor_real(static_cast<long double>(e) / heat_divisor));
    }
}

void prepare_fire_cube(DataStream& stream, SceneState& scene) {
    create_array(scene.rotation_matrix, {0, 10}, {0, 10});
    create_array(scene.sine_table, {0, sine_entries - 1});
    create_array(scene.heat_lut, {0, heat_lut_size - 1});

    restore_to(stream, vertex_block);
    read_number(stream, scene.vertex_count);
    const int n = scene.vertex_count;
    create_array(scene.vertex_table, {0, n + 1}, {0, 2});
    create_array(scene.screen_points, {0, n}, {0, 3});
    for (int i = 1; i <= n; ++i) {
        for (int axis = 0; axis < 3; ++axis)
            read_number(stream, scene.vertex_table(i, axis));
        // Stored as -1 and 1, the cube's corners become -2 and 0: it turns about a corner.
        for (int axis = 0; axis < 3; ++axis)
            scene.vertex_table(i, axis) = wrap16(scene.vertex_table(i, axis) - 1);
    }

    restore_to(stream, triangle_block);
    read_number(stream, scene.triangle_count);
    const int m = scene.triangle_count;
    create_array(scene.triangle_table, {0, m + 1}, {0, 5});
    for (int i = 1; i <= m; ++i) {
        for (int column = 1; column <= 3; ++column)
            read_number(stream, scene.triangle_table(i, column));
        // The data counts vertices from 0, the tables from 1.
        for (int column = 1; column <= 3; ++column)
            scene.triangle_table(i, column) = wrap16(scene.triangle_table(i, column) + 1);
    }

    fill_sine_table(scene.sine_table);
    fill_heat_lut(scene.heat_lut);
    create_array(scene.heat_grid, heat_grid_x, heat_grid_y);
}

}  // namespace intro
