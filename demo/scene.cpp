// SPDX-License-Identifier: MIT
#include "demo/scene.h"

#include <string>

#include "demo/advance_angles.h"
#include "demo/burn_edges.h"
#include "demo/diffuse_heat.h"
#include "demo/fire_setup.h"
#include "demo/logo_slider.h"
#include "demo/palette_pulse.h"
#include "demo/scroller.h"
#include "demo/starfield.h"
#include "demo/transform_object.h"
#include "runtime/byte_strings.h"
#include "runtime/keyboard.h"
#include "runtime/seconds_since_midnight.h"

namespace intro {

namespace {

inline constexpr int sprite_transparent = 255;

void release_string(std::string& text) {
    std::string().swap(text);
}

}  // namespace

void set_up_scene(Demo& demo, SceneState& scene) {
    // The order fixes which random numbers each star gets and where the stream's cursor
    // stands when the music starts.
    seed_random(demo.random, seconds_since_midnight(demo.platform));

    scene.dim_amount = dim_start;
    scene.dim_step = dim_start;

    // ORed onto the black screen: a copy of every face pixel that is not 255.
    put_sprite(demo.kit, raster_or, sprite_transparent, face_left_x, face_y, demo.face_sprite);
    put_sprite(demo.kit, raster_or, sprite_transparent, face_right_x, face_y, demo.face_sprite);

    scene.logo_x = logo_start_x;
    scene.logo_select = 1;

    scene.scroll_text = build_scroll_text();
    scene.scroll_pos = 1;
    scene.scroll_acc = 0;

    init_stars(demo.star_table, demo.random);

    prepare_fire_cube(demo.stream, scene);

    scene.tick_time = seconds_since_midnight(demo.platform);
}

void tick_if_due(Demo& demo, SceneState& scene) {
    const float reading = seconds_since_midnight(demo.platform);
    float now = reading;
    if (now < scene.tick_time)  // the clock passed midnight since the last tick
        now = static_cast<float>(now + seconds_per_day);
    if (!(now > static_cast<long double>(scene.tick_time) + tick_interval))
        return;  // tick_time keeps its value: elapsed spans the whole time since the last tick

    const float elapsed = static_cast<float>(static_cast<long double>(now) - scene.tick_time);
    bounce_dim_amount(scene);
    advance_scroll(scene, elapsed);
    slide_logo(demo, scene, elapsed);
    scene.tick_time = reading;
}

bool run_frame(Demo& demo, SceneState& scene) {
    transform_object(scene);
    burn_edges(scene);

    scene.last_key = upper_case(read_key(demo.platform));
    if (scene.last_key == char_from_code(escape_code))
        return false;

    advance_angles(scene);
    diffuse_heat(demo, scene);
    tick_if_due(demo, scene);
    // A tick always leaves scroll_acc above 1, so this runs in exactly the ticking frames.
    if (scene.scroll_acc > 0)
        draw_scroller(demo.kit, scene);
    pulse_palette(demo, scene);
    move_stars(demo.star_table, demo.random, demo.kit);

    demo.platform.frame_finished();
    return true;
}

void release_scene(SceneState& scene) {
    release_array(scene.vertex_table);
    release_array(scene.triangle_table);
    release_array(scene.screen_points);
    release_array(scene.rotation_matrix);
    release_array(scene.sine_table);
    release_array(scene.heat_lut);
    release_array(scene.heat_grid);
    release_string(scene.scroll_text);
    release_string(scene.last_key);
    release_string(scene.music_string);
}

void run_scene(Demo& demo) {
    // Every table of the scene is made here and given back before it returns; a run-time
    // error leaves through the error trap and the tables go with the state.
    SceneState scene;
    set_up_scene(demo, scene);
    while (run_frame(demo, scene)) {
    }
    release_scene(scene);
}

}  // namespace intro
