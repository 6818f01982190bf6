// SPDX-License-Identifier: MIT
#include "demo/program_flow.h"

#include <string>

#include "data/embedded_stream.h"
#include "demo/closing_screen.h"
#include "demo/scene.h"
#include "graphics/graphics_kit.h"
#include "runtime/byte_strings.h"
#include "runtime/numbers.h"
#include "runtime/program_end.h"

namespace intro {

namespace {

// Reads one picture of `width` x `height` items and draws it from the top left corner.
void draw_picture(Demo& demo, int width, int height) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float item = 0;
            read_number(demo.stream, item);
            put_pixel(demo.kit, raster_set, round_to_int(item), x, y);
        }
    }
}

}  // namespace

void prepare_assets(Demo& demo) {
    set_mode_320x200(demo.kit);

    for (int i = 1; i <= palette_bytes; ++i) {
        float item = 0;
        read_number(demo.stream, item);
        overwrite_chars(demo.master_palette, i, 1, char_from_code(round_to_int(item)));
    }

    // The pictures are drawn and grabbed unseen.
    screen_off(demo.kit);

    draw_picture(demo, 49, 65);
    // One row more than was drawn: the face block's bottom row is the black below it.
    grab_block(demo.kit, 0, 0, 48, 65, demo.face_sprite);
    fill_screen(demo.kit, 0);
    for (int i = 0; i < 48; ++i) {  // the 48 items of 255 after the face are not drawn
        float dropped = 0;
        read_number(demo.stream, dropped);
    }

    // The logo blocks are wider than their drawings; the extra columns are black.
    draw_picture(demo, 113, 17);
    grab_block(demo.kit, 0, 0, 130, 16, demo.logo_question);
    fill_screen(demo.kit, 0);

    draw_picture(demo, 123, 33);
    grab_block(demo.kit, 0, 0, 142, 32, demo.logo_name);
    fill_screen(demo.kit, 0);

    screen_on(demo.kit);
    // The scene starts from a freshly set mode: all black, the default palette replaced next.
    set_text_mode(demo.kit, demo.console);
    set_mode_320x200(demo.kit);
    set_palette(demo.kit, demo.palette_image(), 0, 255);
}

void show_closing_screen(Demo& demo) {
    set_text_mode(demo.kit, demo.console);
    write_closing_screen(demo.console);
}

int run_program(Platform& platform, std::span<const std::uint8_t> stream_image) {
    Demo demo(platform, stream_image);
    platform.attach_music_player(demo.music);

    try {
        arm_error_trap(demo.trap);
        try {
            if (detect_vga(demo.kit) != 0) {
                prepare_assets(demo);
                run_scene(demo);
                disarm_error_trap(demo.trap);
            }
        } catch (const RuntimeError&) {
            // The error trap: whatever failed is abandoned; the closing screen follows.
            if (!trap_takes_error(demo.trap))
                throw;
        }
        show_closing_screen(demo);
    } catch (const RuntimeError& fatal) {
        report_fatal_error(fatal, demo.console, platform);
    }
    end_program(demo.music, demo.console, platform);
    return 0;
}

int run_program(Platform& platform) {
    return run_program(platform, embedded_stream());
}

}  // namespace intro
