// SPDX-License-Identifier: MIT
// The fire cube's constants and its set-up: the rotation matrix, the sine and heat
// tables, the wire object read from the data stream, and the empty heat grid.
#pragma once

#include "data/data_stream.h"
#include "demo/scene_state.h"

namespace intro {

inline constexpr int object_scale = 13;  // pixels per object unit
inline constexpr int centre_x = 160;
inline constexpr int centre_y = 100;
inline constexpr int angle_step_a = -9;  // degrees per frame
inline constexpr int angle_step_b = -8;
inline constexpr int angle_step_c = -9;
// A little less than pi/180, held as a single: sine_table[180] is not quite 0.
inline constexpr float degree_factor = 0.017452778f;
inline constexpr float heat_divisor = 5.4f;
inline constexpr int sine_entries = 451;  // 0..450 degrees: the cosine of t is [t + 90]
inline constexpr int heat_lut_size = 1501;
inline constexpr int heat_lut_filled = 1286;  // 0..1285; five cells of 255 sum to 1275

// The fire square: 100 x 100 centred on the screen centre, 101 x 101 cells drawn, with one
// border cell on each side that is read as a neighbour and never written by the diffusion.
inline constexpr int fire_size = 100;
inline constexpr int fire_left = centre_x - fire_size / 2;  // 110
inline constexpr int fire_top = centre_y - fire_size / 2;   // 50
inline constexpr int fire_right = fire_left + fire_size;    // 210
inline constexpr int fire_bottom = fire_top + fire_size;    // 150
inline constexpr ArrayBounds heat_grid_x{fire_left - 1, fire_right + 1};
inline constexpr ArrayBounds heat_grid_y{fire_top - 1, fire_bottom + 1};

// Data blocks of the wire object.
inline constexpr std::uint16_t vertex_block = 623;
inline constexpr std::uint16_t triangle_block = 627;

// Columns of screen_points.
inline constexpr int point_screen_x = 0;
inline constexpr int point_screen_y = 1;
inline constexpr int point_scaled_x = 2;
inline constexpr int point_scaled_z = 3;

// Allocates the fire's tables, reads the wire object (the stream's cursor is left just
// behind its last triangle) and fills the sine and heat tables.
void prepare_fire_cube(DataStream& stream, SceneState& scene);

// The set-up's table fills, on tables already created.
void fill_sine_table(DynamicArray<float>& sine_table);
void fill_heat_lut(DynamicArray<std::int16_t>& heat_lut);

}  // namespace intro
