// SPDX-License-Identifier: MIT
#include "hosts/sdl/picture_look.h"

namespace intro {

namespace {

// Each device pixel takes the share of each screen pixel it covers. Its footprint on the
// frame is one device pixel wide, `half` either side of its centre; it holds the edge
// floor(texel + half) when the footprint reaches past it. The share of the texel right of
// that edge is how far the footprint reaches past it, over its width; one linear fetch at
// that fraction between the two texels' centres gives the two shares. A footprint within one
// texel gets a share of 1 (clamped), so its own texel whole.
constexpr const char* sharp_shader = R"(#version 120
uniform sampler2D frame;
uniform vec2 source_size;
uniform vec2 picture_size;
varying vec2 position;
void main() {
    vec2 texel = position * source_size;
    vec2 half_pixel = 0.5 * source_size / picture_size;
    vec2 edge = floor(texel + half_pixel);
    vec2 right = clamp((texel + half_pixel - edge) / (2.0 * half_pixel), 0.0, 1.0);
    gl_FragColor = texture2D(frame, (edge - 0.5 + right) / source_size);
}
)";

// The texel the device pixel's centre lies in.
constexpr const char* crisp_shader = R"(#version 120
uniform sampler2D frame;
uniform vec2 source_size;
varying vec2 position;
void main() {
    gl_FragColor = texture2D(frame, (floor(position * source_size) + 0.5) / source_size);
}
)";

constexpr const char* smooth_shader = R"(#version 120
uniform sampler2D frame;
varying vec2 position;
void main() {
    gl_FragColor = texture2D(frame, position);
}
)";

}  // namespace

PictureLook scaling_look(Scaling scaling) {
    PictureLook look;
    look.name = std::string(scaling_name(scaling));
    look.fragment_shader = scaling == Scaling::sharp   ? sharp_shader
                           : scaling == Scaling::crisp ? crisp_shader
                                                       : smooth_shader;
    look.linear_frame = scaling != Scaling::crisp;
    look.geometry = [scaling](int width, int height) {
        const PictureRect rect = scaled_rect(scaling, width, height);
        return LookGeometry{rect, rect};
    };
    return look;
}

}  // namespace intro
