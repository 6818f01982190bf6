// SPDX-License-Identifier: MIT
// Frame step 2 of the fire cube: every triangle edge burnt into the heat grid as a line
// of 255s between the projected points of its two vertices.
#pragma once

#include "demo/scene_state.h"

namespace intro {

inline constexpr std::int16_t burnt_heat = 255;

// Burns the edges p->q, q->r, r->p of every triangle.
void burn_edges(SceneState& scene);

// Burns one line from (x1, y1) to (x2, y2). A cell outside the heat grid is dropped.
void burn_line(DynamicArray<std::int16_t>& heat_grid, int x1, int y1, int x2, int y2);

}  // namespace intro
