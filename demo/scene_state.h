// SPDX-License-Identifier: MIT
// The scene's own state: everything run_scene creates in its set-up and releases when it
// returns. The star table is not here; it lives in Demo and outlives the scene.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/dynamic_array.h"

namespace intro {

struct SceneState {
    // Clock reading at the last tick.
    float tick_time = 0;

    // The fire cube: rotation in whole degrees, the wire object and its projection, the
    // tables built in the set-up and the fire itself.
    std::int16_t angle_a = 0;
    std::int16_t angle_b = 0;
    std::int16_t angle_c = 0;
    std::int16_t vertex_count = 0;              // n
    std::int16_t triangle_count = 0;            // m
    DynamicArray<float> rotation_matrix;        // (input, output), 1..3 by 1..3 used
    DynamicArray<std::int16_t> vertex_table;    // (vertex 0..n+1, x/y/z)
    DynamicArray<std::int16_t> screen_points;   // (vertex 0..n, screen x/y, scaled x/z)
    DynamicArray<std::int16_t> triangle_table;  // (triangle 0..m+1, column 0..5)
    DynamicArray<float> sine_table;             // sines of 0..450 degrees
    DynamicArray<std::int16_t> heat_lut;        // heat sum -> heat
    DynamicArray<std::int16_t> heat_grid;       // (x 109..211, y 49..151)

    // The logo slider.
    float logo_x = 0;
    std::int16_t logo_select = 0;

    // The scroller.
    std::string scroll_text;
    std::int16_t scroll_pos = 0;
    float scroll_acc = 0;

    // The palette pulse.
    std::int16_t dim_amount = 0;
    std::int16_t dim_step = 0;

    // The last key taken and the last string of the score read.
    std::string last_key;
    std::string music_string;
};

}  // namespace intro
