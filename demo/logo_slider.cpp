// SPDX-License-Identifier: MIT
#include "demo/logo_slider.h"

#include "runtime/numbers.h"

namespace intro {

void slide_logo(Demo& demo, SceneState& scene, float elapsed) {
    scene.logo_x =
        static_cast<float>(scene.logo_x - static_cast<long double>(logo_speed) * elapsed);

    // Mode 1 writes the block's black pixels too: the block covers what its last position
    // left on its left side.
    const int x = round_to_int(scene.logo_x);
    if (scene.logo_select == 1)
        put_block(demo.kit, raster_set, x, logo_question_row, demo.logo_question);
    else
        put_block(demo.kit, raster_set, x, logo_name_row, demo.logo_name);

    // The trail on the right, up to the screen edge. Both drawings are narrower than 130
    // pixels, so the box never cuts into one.
    fill_box(demo.kit, raster_set, 0,
             round_to_int(static_cast<long double>(scene.logo_x) + logo_trail_offset), 0,
             screen_width - 1, logo_band_bottom);

    if (scene.logo_x <= -logo_trail_offset) {
        scene.logo_select = static_cast<std::int16_t>(-scene.logo_select);
        scene.logo_x = logo_start_x;
    }
}

}  // namespace intro
