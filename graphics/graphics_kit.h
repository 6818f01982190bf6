// SPDX-License-Identifier: MIT
// The graphics kit: the 320x200x256 screen memory, the display palette, blanking, pixels,
// boxes, blocks, sprites, palette loads and bitmap text, with exact clipping rules.
// Only the palette loads wait (two vertical retraces each, through the platform).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/platform.h"
#include "platform/video_state.h"

namespace intro {

struct TextConsole;

inline constexpr int raster_set = 1;  // store the colour
inline constexpr int raster_or = 3;   // OR the colour into the pixel (put_sprite only)

inline constexpr int text_block_width = 1280;
inline constexpr int glyph_width = 8;
inline constexpr int glyph_height = 14;

// Storage bytes of a w x h block: header (width-1, height-1 as little-endian int16) and
// pixels row by row.
constexpr int block_bytes(int width, int height) { return 4 + width * height; }

struct GraphicsKit {
    explicit GraphicsKit(Platform& host) : platform(host) {}
    Platform& platform;
    VideoState video;
    bool font_ready = false;
    std::array<std::uint8_t, block_bytes(text_block_width, glyph_height)> text_block{};
};

int detect_vga(GraphicsKit& kit);
int set_mode_320x200(GraphicsKit& kit);
int set_text_mode(GraphicsKit& kit, TextConsole& console);
void screen_off(GraphicsKit& kit);
void screen_on(GraphicsKit& kit);

inline void put_pixel(GraphicsKit& kit, int mode, int colour, int x, int y) {
    if (x < 0 || x >= screen_width || y < 0 || y >= screen_height) return;
    std::uint8_t& pixel = kit.video.screen[static_cast<std::size_t>(y * screen_width + x)];
    const auto c = static_cast<std::uint8_t>(colour);
    pixel = mode == raster_or ? static_cast<std::uint8_t>(pixel | c) : c;
}

// Unchecked within the screen memory: (320, y) reads (0, y + 1). A linear position outside
// the screen memory reads 0 rather than memory beyond it.
inline int get_pixel(const GraphicsKit& kit, int x, int y) {
    const long position = static_cast<long>(y) * screen_width + x;
    if (position < 0 || position >= screen_bytes) return 0;
    return kit.video.screen[static_cast<std::size_t>(position)];
}

int fill_screen(GraphicsKit& kit, int colour);
int fill_box(GraphicsKit& kit, int mode, int colour, int x1, int y1, int x2, int y2);
int grab_block(GraphicsKit& kit, int x1, int y1, int x2, int y2, std::span<std::uint8_t> block);
int put_block(GraphicsKit& kit, int mode, int x, int y, std::span<const std::uint8_t> block);
int put_sprite(GraphicsKit& kit, int mode, int transparent, int x, int y,
               std::span<const std::uint8_t> block);
int set_palette(GraphicsKit& kit, std::span<const std::uint8_t> image, int first, int last);
int dim_palette(GraphicsKit& kit, std::span<const std::uint8_t> image, int first, int last,
                int amount);
int draw_text(GraphicsKit& kit, int mode, int foreground, int background, std::string_view text,
              int x, int y);

}  // namespace intro
