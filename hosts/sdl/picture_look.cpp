// SPDX-License-Identifier: MIT
#include "hosts/sdl/picture_look.h"

#include "hosts/picture/scaling_shader.h"

namespace intro {

namespace {

// The scalings' one text (hosts/picture/scaling.glsl) in this OpenGL's dialect, GLSL 1.20.
std::string scaling_shader(Scaling scaling) {
    const int number = scaling == Scaling::sharp ? 0 : scaling == Scaling::crisp ? 1 : 2;
    // GLSL wants #version ahead of all else, so the defines follow it and the shared text comes
    // last.
    return "#version 120\n#define IN varying\n#define TEXTURE texture2D\n"
           "#define FRAG_COLOUR gl_FragColor\n#define SCALING " +
           std::to_string(number) + "\n" + scaling_fragment_shader;
}

}  // namespace

PictureLook scaling_look(Scaling scaling) {
    PictureLook look;
    look.name = std::string(scaling_name(scaling));
    look.fragment_shader = scaling_shader(scaling);
    // Crisp alone samples by nearest texel.
    look.linear_frame = scaling != Scaling::crisp;
    // Captures `scaling` by value, since the look outlives this call. Both rectangles are the
    // same, so the quad covers just the picture.
    look.geometry = [scaling](int width, int height) {
        const PictureRect rect = scaled_rect(scaling, width, height);
        return LookGeometry{rect, rect};
    };
    return look;
}

}  // namespace intro
