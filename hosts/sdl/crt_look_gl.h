// SPDX-License-Identifier: MIT
// The VGA monitor's look drawn by OpenGL in the window: the shared fragment shader
// (hosts/picture/crt_look.glsl) over the picture's rectangle, fed the light of the frame's
// colours and the glow as the CPU works them out at the screen's 320x200 (a fraction of a
// millisecond), and the mask's tile, so that it draws the CPU reference's picture
// (hosts/picture/crt_look.h).
//
// It needs a current OpenGL 3.3 core or OpenGL ES 3.0 context (SDL makes either); it loads
// the few functions it calls through SDL, as every platform's OpenGL library offers only
// its oldest ones directly.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hosts/picture/crt_look.h"

namespace intro {

// Where the picture goes in the framebuffer, in its pixels, counted from the bottom left
// as OpenGL counts them.
struct GlRect {
    int left = 0;
    int bottom = 0;
    int width = 0;
    int height = 0;
};

class CrtLookGl {
  public:
    // In the current context; `es` for OpenGL ES (and WebGL2's) version line. Null, with
    // the reason in `error`, when the context cannot compile or run the shader.
    static std::unique_ptr<CrtLookGl> create(bool es, std::string& error);
    ~CrtLookGl();
    CrtLookGl(const CrtLookGl&) = delete;
    CrtLookGl& operator=(const CrtLookGl&) = delete;

    // The frame (the 320x200 indices and 768 bytes of 8-bit colours) in the look of `level`
    // (crt_light or crt_full) into `rect` of the bound framebuffer. `parameters` as the CPU
    // reference takes them.
    void draw(const std::uint8_t* screen, const std::uint8_t* palette_rgb, const GlRect& rect,
              ShownLook level, const CrtParameters& parameters);
    void draw(const std::uint8_t* screen, const std::uint8_t* palette_rgb, const GlRect& rect,
              ShownLook level);
    // The same from the screen's colours: 320x200 pixels of 0xAARRGGBB; without
    // `new_picture` the picture handed over last is drawn again (at the size of `rect`).
    void draw(const std::uint32_t* pixels, const GlRect& rect, ShownLook level,
              const CrtParameters& parameters, bool new_picture = true);
    // Lets go of what it made, without deleting it: its context is gone, and took it along.
    // The object is deleted.
    void forget();

    struct Functions;

  private:
    CrtLookGl() = default;
    // The mask's tile and the picture's plan, made again when the size or the look changes.
    void plan(ShownLook level, int width, int height, const CrtParameters& parameters);
    void draw_again(const GlRect& rect, ShownLook level, const CrtParameters& parameters);

    std::unique_ptr<Functions> gl_;
    unsigned program_ = 0;
    unsigned vertex_array_ = 0;
    unsigned screen_texture_ = 0;
    unsigned glow_texture_ = 0;
    unsigned mask_texture_ = 0;
    unsigned columns_texture_ = 0;
    unsigned rows_texture_ = 0;
    std::vector<int> plan_key_;  // what the plan uploaded was made for
    std::vector<std::uint16_t> light_;
    std::vector<std::uint8_t> colours_;
    std::vector<std::uint32_t> pixels_;
    std::vector<std::uint16_t> glow_;
    std::vector<std::uint16_t> glow_rgba_;
};

}  // namespace intro
