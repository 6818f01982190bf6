// SPDX-License-Identifier: MIT
#include "demo/burn_edges.h"

#include <utility>

#include "demo/fire_setup.h"
#include "demo/round_single.h"
#include "runtime/numbers.h"

namespace intro {

namespace {

using Real = long double;

// A sum of two singles stored back as a single. Rounded once to single precision it is the
// same as taken in extended precision and then stored: for one operation on two singles,
// the 64-bit significand (at least 2 * 24 + 2 bits) makes the double rounding harmless.
float add(float a, float b) {
    return a + b;
}

void burn_cell(DynamicArray<std::int16_t>& heat_grid, float fx, float fy) {
    const int x = round_single_to_int(fx);
    const int y = round_single_to_int(fy);
    // The cube never projects outside the grid; a point that did is dropped rather than
    // written beside it.
    if (heat_grid.contains(x, y))
        heat_grid(x, y) = burnt_heat;
}

// A triangle's vertex number, which must name a projected point.
int vertex_number(const SceneState& scene, int triangle, int column) {
    const int vertex = scene.triangle_table(triangle, column);
    if (vertex < 0 || vertex > scene.vertex_count)
        raise_error(ErrorCode::subscript_out_of_range);
    return vertex;
}

}  // namespace

void burn_line(DynamicArray<std::int16_t>& heat_grid, int x1, int y1, int x2, int y2) {
    if (x2 < x1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int dx = wrap16(x2 - x1);
    const int dy = wrap16(y2 - y1);
    const int sy = y2 < y1 ? -1 : 1;
    const int ady = dy < 0 ? wrap16(-dy) : dy;

    // The running coordinate and the loop variable are singles, each sum stored back as a
    // single; a run that lands on .5 rounds to even.
    if (ady < dx) {
        // x-major: one cell per column.
        const float slope = static_cast<float>(static_cast<Real>(dy) / dx);
        float fy = static_cast<float>(y1);
        for (float fx = static_cast<float>(x1); fx <= x2; fx = add(fx, 1.0f)) {
            burn_cell(heat_grid, fx, fy);
            fy = add(fy, slope);
        }
    } else {
        // y-major, the 45-degree edge and the single point included: one cell per row.
        const float slope =
            dy == 0 ? 0.0f : static_cast<float>(static_cast<Real>(wrap16(dx * sy)) / dy);
        const float step = static_cast<float>(sy);
        float fx = static_cast<float>(x1);
        for (float fy = static_cast<float>(y1); sy > 0 ? fy <= y2 : fy >= y2; fy = add(fy, step)) {
            burn_cell(heat_grid, fx, fy);
            fx = add(fx, slope);
        }
    }
}

void burn_edges(SceneState& scene) {
    const DynamicArray<std::int16_t>& points = scene.screen_points;
    for (int i = 1; i <= scene.triangle_count; ++i) {
        for (int j = 1; j <= 3; ++j) {
            const int k = j == 3 ? 1 : j + 1;
            const int p = vertex_number(scene, i, j);
            const int q = vertex_number(scene, i, k);
            burn_line(scene.heat_grid, points(p, point_screen_x), points(p, point_screen_y),
                      points(q, point_screen_x), points(q, point_screen_y));
        }
    }
}

}  // namespace intro
