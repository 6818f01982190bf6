// SPDX-License-Identifier: MIT
// The window's CRT look on the graphics card, a frame at a time: the frame's textures and the
// CPU's glow uploaded, the shader drawn over the 4:3 picture of a 1080p display (1440x1080)
// and of a 1440p one, and the drawing waited for (glFinish). Run on a display with OpenGL 3.3:
// for Mesa's software renderer on two cores, under a virtual X display,
//   LP_NUM_THREADS=2 taskset -c 0,1 xvfb-run -s "-screen 0 1920x1080x24"
//   build/release/bin/crt_look_gl_bench
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdio>
#include <string>

#include "demo/program_flow.h"
#include "hosts/headless/headless_host.h"
#include "hosts/sdl/crt_look_gl.h"

namespace intro {
namespace {

VideoState frame_300() {
    HeadlessOptions options;
    options.escape_after_frames = 300;
    HeadlessHost host(options);
    VideoState shown;
    host.on_frame = [&](long frame, const VideoState& video) {
        if (frame == 300)
            shown = video;
    };
    run_program(host);
    return shown;
}

void crt_look_gl(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no display");
        return;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_Window* window = SDL_CreateWindow("crt look bench", 0, 0, width, height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    std::string error;
    auto look = context ? CrtLookGl::create(false, error) : nullptr;
    if (look == nullptr) {
        state.SkipWithError(("no OpenGL 3.3: " + error).c_str());
        return;
    }
    auto framebuffers =
        reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(SDL_GL_GetProcAddress("glGenFramebuffers"));
    auto bind =
        reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(SDL_GL_GetProcAddress("glBindFramebuffer"));
    auto attach = reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DPROC>(
        SDL_GL_GetProcAddress("glFramebufferTexture2D"));
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    GLuint framebuffer = 0;
    framebuffers(1, &framebuffer);
    bind(GL_FRAMEBUFFER, framebuffer);
    attach(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const VideoState video = frame_300();
    std::array<std::uint8_t, 768> palette{};
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = six_bit_to_eight(video.palette[i] & 63);
    const ShownLook level = shown_look(LookChoice::crt, height);
    CrtParameters parameters = crt_parameters(level);
    if (state.range(2) == 0)
        parameters.beam = parameters.mask = parameters.glow = false;  // the floor: fetches only
    for (auto _ : state) {
        look->draw(video.screen.data(), palette.data(), GlRect{0, 0, width, height}, level,
                   parameters);
        glFinish();
    }
    state.SetLabel(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    look.reset();
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
}
BENCHMARK(crt_look_gl)
    ->Args({1440, 1080, 1})
    ->Args({1920, 1440, 1})
    ->Args({1440, 1080, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace intro

BENCHMARK_MAIN();
