// SPDX-License-Identifier: MIT
#include "hosts/sdl/crt_window_look.h"

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "hosts/picture/picture_rect.h"
#include "hosts/sdl/crt_look_gl.h"

namespace intro {

namespace {

// The shader's program and textures, made in the presenter's context at the first draw.
struct CrtWindowState {
    std::unique_ptr<CrtLookGl> gl;
    SDL_GLContext context = nullptr;  // the one `gl` was made in
    std::int64_t retrace = -1;        // of the picture last handed over
    bool failed = false;
};

}  // namespace

PictureLook crt_window_look() {
    PictureLook look = scaling_look(Scaling::sharp);  // below 400 scanlines' worth of rows
    look.name = "crt";
    look.geometry = [](int width, int height) {
        const PictureRect rect = picture_rect(width, height);
        return LookGeometry{rect, rect};
    };
    auto state = std::make_shared<CrtWindowState>();
    look.draw = [state](const LookFrame& frame) {
        const PictureRect& picture = frame.geometry.picture;
        const ShownLook level = shown_look(LookChoice::crt, picture.height);
        if (level == ShownLook::sharp || state->failed || frame.pixels == nullptr)
            return false;
        // A new window has a new context: what was made in the old one went with it.
        if (state->gl != nullptr && state->context != SDL_GL_GetCurrentContext()) {
            state->gl.release()->forget();
            state->retrace = -1;
        }
        if (state->gl == nullptr) {
            std::string why;
            state->gl = CrtLookGl::create(false, why);
            state->context = SDL_GL_GetCurrentContext();
            if (state->gl == nullptr) {
                state->failed = true;
                std::fprintf(
                    stderr,
                    "intro: the CRT look needs OpenGL 3.3 (%s): the sharp picture instead\n",
                    why.c_str());
                return false;
            }
        }
        // OpenGL counts rows from the bottom.
        const GlRect rect{picture.x, frame.output_height - picture.y - picture.height,
                          picture.width, picture.height};
        const bool new_picture = frame.retrace != state->retrace;
        state->retrace = frame.retrace;
        state->gl->draw(frame.pixels, rect, level, crt_parameters(level), new_picture);
        return true;
    };
    return look;
}

}  // namespace intro
