// SPDX-License-Identifier: MIT
#include "graphics/default_palette.h"
#include "graphics/graphics_kit.h"
#include "runtime/text_console.h"

namespace intro {

int detect_vga(GraphicsKit& kit) {
    if (!kit.platform.open_display(kit.video))
        return 0;
    // The font is built into the program; from here on draw_text may use it.
    kit.font_ready = true;
    return 1;
}

int set_mode_320x200(GraphicsKit& kit) {
    kit.video.screen.fill(0);
    kit.video.palette = default_palette();
    kit.video.mode = DisplayMode::graphics_320x200;
    kit.platform.set_display_mode(DisplayMode::graphics_320x200);
    return 1;
}

int set_text_mode(GraphicsKit& kit, TextConsole& console) {
    kit.video.mode = DisplayMode::text;
    kit.platform.set_display_mode(DisplayMode::text);
    reset_text_screen(console);
    return 1;
}

void screen_off(GraphicsKit& kit) {
    kit.video.blanked = true;
}

void screen_on(GraphicsKit& kit) {
    kit.video.blanked = false;
}

}  // namespace intro
