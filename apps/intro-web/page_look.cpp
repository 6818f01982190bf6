// SPDX-License-Identifier: MIT
// The VGA monitor's look for the page's picture (hosts/web/page/crt-look.js), in a bare
// module of its own (intro-look.wasm, fetched when the look is first shown): what the shared
// shader (hosts/picture/crt_look.glsl) reads, worked out by the CPU reference
// (hosts/picture/crt_look.h) as the window's look works it out, and the reference's own
// picture, which the page's tests hold the shader's to.
//
// The page writes the screen's 320x200 RGBA pixels at page_look_pixels(); the rest is read
// from the pointers the functions give.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <map>
#include <vector>

#include "hosts/picture/crt_look.h"
#include "hosts/picture/light_levels.h"

namespace {

constexpr int screen_pixels = 320 * 200;

struct Plan {
    std::vector<std::uint32_t> columns;
    std::vector<std::uint32_t> rows;
    std::vector<std::uint16_t> mask;  // 4 a texel
    int mask_width = 1;
    int mask_height = 1;
    int numbers[5] = {};  // beam on, beam dark, beam bright, glow share, mask on
};

std::uint8_t pixels[screen_pixels * 4];
std::vector<std::uint16_t> light(screen_pixels * 4);
std::vector<std::uint16_t> glow_rgba(screen_pixels * 4);
std::vector<std::uint16_t> glow;
std::vector<std::uint8_t> colours(screen_pixels * 3);
std::vector<std::uint8_t> reference;
Plan plan;

intro::ShownLook level_of(int level) {
    return level == 1 ? intro::ShownLook::crt_light : intro::ShownLook::crt_full;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE std::uint8_t* page_look_pixels() {
    return pixels;
}

// The plan of a picture `width` x `height` in the look of `level` (1 light, 2 full).
EMSCRIPTEN_KEEPALIVE int page_look_plan(int width, int height, int level) {
    if (width < 1 || height < 1 || width > 16384 || height > 16384)
        return 0;
    const intro::CrtParameters p = intro::crt_parameters(level_of(level));
    const intro::CrtLook look(width, height, level_of(level), p);
    look.plans(plan.columns, plan.rows);
    plan.mask.clear();
    if (p.mask) {
        const intro::MaskTile tile = intro::crt_mask_tile(level_of(level), width, p);
        plan.mask_width = tile.width;
        plan.mask_height = tile.height;
        for (std::size_t i = 0; i < tile.gains.size(); i += 3)
            plan.mask.insert(plan.mask.end(),
                             {tile.gains[i], tile.gains[i + 1], tile.gains[i + 2], 0});
    } else {
        plan.mask_width = plan.mask_height = 1;
        plan.mask = {4096, 4096, 4096, 0};
    }
    plan.numbers[0] = p.beam ? 1 : 0;
    plan.numbers[1] = p.beam_dark;
    plan.numbers[2] = p.beam_bright;
    plan.numbers[3] = p.glow ? p.glow_share : 0;
    plan.numbers[4] = p.mask ? 1 : 0;
    return 1;
}

EMSCRIPTEN_KEEPALIVE const std::uint32_t* page_look_columns() {
    return plan.columns.data();
}
EMSCRIPTEN_KEEPALIVE const std::uint32_t* page_look_rows() {
    return plan.rows.data();
}
EMSCRIPTEN_KEEPALIVE const std::uint16_t* page_look_mask() {
    return plan.mask.data();
}
EMSCRIPTEN_KEEPALIVE int page_look_mask_width() {
    return plan.mask_width;
}
EMSCRIPTEN_KEEPALIVE int page_look_mask_height() {
    return plan.mask_height;
}
EMSCRIPTEN_KEEPALIVE const int* page_look_numbers() {
    return plan.numbers;
}

// The light and the glow of the pixels at page_look_pixels(), 4 a pixel each.
EMSCRIPTEN_KEEPALIVE void page_look_frame() {
    for (int i = 0; i < screen_pixels; ++i) {
        for (int c = 0; c < 3; ++c) {
            colours[i * 3 + c] = pixels[i * 4 + c];
            light[i * 4 + c] =
                static_cast<std::uint16_t>(intro::light_from_level(pixels[i * 4 + c]));
        }
        light[i * 4 + 3] = 0;
    }
    intro::crt_glow(colours.data(), glow);
    for (int i = 0; i < screen_pixels; ++i) {
        for (int c = 0; c < 3; ++c)
            glow_rgba[i * 4 + c] = glow[i * 3 + c];
        glow_rgba[i * 4 + 3] = 0;
    }
}
EMSCRIPTEN_KEEPALIVE const std::uint16_t* page_look_light() {
    return light.data();
}
EMSCRIPTEN_KEEPALIVE const std::uint16_t* page_look_glow() {
    return glow_rgba.data();
}

// The CPU reference's picture of the pixels at page_look_pixels(), width * height RGB; null
// where the screen has more than 256 colours (never the program's) or the size is refused.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* page_look_reference(int width, int height, int level) {
    if (width < 1 || height < 1 || width > 8192 || height > 8192)
        return nullptr;
    std::map<std::uint32_t, int> index;
    std::vector<std::uint8_t> screen(screen_pixels);
    std::vector<std::uint8_t> palette(768, 0);
    for (int i = 0; i < screen_pixels; ++i) {
        const std::uint32_t rgb = std::uint32_t{pixels[i * 4]} << 16 |
                                  std::uint32_t{pixels[i * 4 + 1]} << 8 | pixels[i * 4 + 2];
        auto found = index.find(rgb);
        if (found == index.end()) {
            if (index.size() == 256)
                return nullptr;
            const int next = static_cast<int>(index.size());
            found = index.emplace(rgb, next).first;
            for (int c = 0; c < 3; ++c)
                palette[next * 3 + c] = pixels[i * 4 + c];
        }
        screen[i] = static_cast<std::uint8_t>(found->second);
    }
    reference.resize(static_cast<std::size_t>(width) * height * 3);
    intro::CrtLook look(width, height, level_of(level));
    look.render(screen.data(), palette.data(), reference.data());
    return reference.data();
}

}  // extern "C"
