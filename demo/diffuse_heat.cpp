// SPDX-License-Identifier: MIT
#include "demo/diffuse_heat.h"

#include "demo/fire_setup.h"
#include "demo/heat_colour.h"
#include "demo/music_feeder.h"

namespace intro {

void diffuse_heat(Demo& demo, SceneState& scene) {
    DynamicArray<std::int16_t>& grid = scene.heat_grid;
    const std::int16_t* const lut = scene.heat_lut.elements.data();
    // The grid is indexed (x, y), so a step in y is one element and a step in x a column.
    const int column = grid.second_extent;

    for (int y = fire_top; y <= fire_bottom; ++y) {
        std::int16_t* cell = &grid(fire_left, y);
        // The left neighbour is the cell just updated: carried along rather than read back.
        int left = cell[-column];
        for (int x = fire_left; x <= fire_right; ++x, cell += column) {
            // In place: the left and upper neighbours already hold this pass's values.
            // The sum of the four others first: only the last addition waits for the left one.
            const int sum = (cell[0] + cell[column] + cell[-1] + cell[1]) + left;
            int heat = lut[sum];
            if (heat > max_heat)
                heat = max_heat;
            const bool own = fire_pixel(get_pixel(demo.kit, x, y));
            if (!own)
                heat = 0;  // a face or a star holds its cell cold
            *cell = static_cast<std::int16_t>(heat);
            left = heat;
            if (heat > 0)
                put_pixel(demo.kit, raster_set, heat_colour(heat), x, y);
            else if (own)
                put_pixel(demo.kit, raster_set, 0, x, y);
            feed_music(demo, scene);
        }
    }
}

}  // namespace intro
