// SPDX-License-Identifier: MIT
// A look: how the window's presenter draws the exact frame into its rectangle on the display,
// as one OpenGL fragment shader (GLSL 1.20) with uniforms of its own. The scalings (sharp,
// crisp, smooth) are looks; another look (a monitor's) takes their place by
// SdlHost::set_look. The presenter draws every refresh: it clears the output to black, then
// draws one quad over the look's `drawn` rectangle with the look's program, then the host's
// note over it.
//
// Every look's fragment shader is given:
//   uniform sampler2D frame;    the 320x200 frame, RGBA (alpha 1), row 0 at the top, on
//                               texture unit 0, clamped at its edges, sampled linearly or
//                               by nearest texel as the look asks (linear_frame)
//   uniform vec2 source_size;   320, 200
//   uniform vec2 picture_size;  the picture's size in device pixels
//   uniform vec2 output_size;   the whole output's size in device pixels
//   varying vec2 position;      where the fragment lies on the picture: 0..1 across and
//                               down from its top left corner, beyond that outside it (where
//                               `drawn` is larger than the picture)
// and writes gl_FragColor. A look adds uniforms of its own and sets them before each draw.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "hosts/picture/picture_rect.h"
#include "hosts/picture/scaling.h"

namespace intro {

// Where a look draws in an output: the picture, and the quad it covers (the picture, or more
// of the output for what a look lays around it).
struct LookGeometry {
    PictureRect picture;
    PictureRect drawn;
};

// What the presenter knows at each draw.
struct LookFrame {
    int output_width = 0;
    int output_height = 0;
    LookGeometry geometry;
    std::int64_t frame = 0;                 // the scene frame shown
    std::int64_t retrace = 0;               // the emulated retrace its picture was taken at
    std::int64_t refresh = -1;              // the display refresh it goes out at, -1 not known
    std::int64_t t_ns = 0;                  // that refresh's time on the scene's clock (after t0)
    const std::uint32_t* pixels = nullptr;  // the frame's 320x200 pixels, 0xAARRGGBB
};

// Sets the look's own uniforms in its program (the presenter's side).
class LookUniforms {
  public:
    virtual ~LookUniforms() = default;
    virtual void set(const char* name, float x) = 0;
    virtual void set(const char* name, float x, float y) = 0;
    virtual void set(const char* name, float x, float y, float z) = 0;
    virtual void set(const char* name, float x, float y, float z, float w) = 0;
};

struct PictureLook {
    std::string name;             // unique: the presenter keeps one program a name
    std::string fragment_shader;  // GLSL 1.20, the inputs above
    bool linear_frame = true;
    // The picture's and the quad's rectangles in an output of width x height.
    std::function<LookGeometry(int width, int height)> geometry;
    // Called on the presenter's thread before each draw; may be empty.
    std::function<void(LookUniforms&, const LookFrame&)> uniforms;
    // A look that draws itself, with programs and textures of its own in the presenter's
    // context (the CRT look: crt_window_look.h), in place of the quad; may be empty. When it
    // returns false the quad is drawn by fragment_shader as usual. It leaves the viewport
    // as it found it.
    std::function<bool(const LookFrame&)> draw;
};

// The look of each scaling.
PictureLook scaling_look(Scaling scaling);

}  // namespace intro
