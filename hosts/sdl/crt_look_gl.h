// SPDX-License-Identifier: MIT
// The VGA monitor's look drawn by OpenGL in the window: the shared fragment shader
// (hosts/picture/crt_look.glsl) over the picture's rectangle, fed the frame's colours, the
// glow the CPU works out at the screen's 320x200 (a fraction of a millisecond) and the
// mask's tile, so that it draws the CPU reference's picture (hosts/picture/crt_look.h).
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

    struct Functions;

  private:
    CrtLookGl() = default;
    void upload_mask(ShownLook level, int width, const CrtParameters& parameters);

    std::unique_ptr<Functions> gl_;
    unsigned program_ = 0;
    unsigned vertex_array_ = 0;
    unsigned screen_texture_ = 0;
    unsigned glow_texture_ = 0;
    unsigned mask_texture_ = 0;
    // The mask tile uploaded, for the level, width and parameters it was made for.
    int mask_key_[4] = {-1, -1, -1, -1};
    std::vector<std::uint8_t> rgba_;
    std::vector<std::uint16_t> glow_;
    std::vector<std::uint16_t> glow_rgba_;
};

}  // namespace intro
