// SPDX-License-Identifier: MIT
// What the even scaling costs: the sharp scale on the CPU (the capture's, whole numbers) at
// the 4:3 picture of common displays, and the window's scaling shaders at 1920x1080 on the
// OpenGL there is (Mesa's llvmpipe on a virtual X display here), one frame drawn and
// finished an iteration. The shader's part needs a display (DISPLAY); without one it says so.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "hosts/picture/picture_rect.h"
#include "hosts/picture/sharp_scale.h"
#include "hosts/sdl/gl_picture.h"
#include "hosts/sdl/picture_look.h"

namespace {

std::vector<std::uint8_t> test_frame() {
    std::vector<std::uint8_t> rgb(320 * 200 * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
    return rgb;
}

void SharpScaleOnTheCpu(benchmark::State& state) {
    const std::vector<std::uint8_t> frame = test_frame();
    const intro::PictureRect rect =
        intro::picture_rect(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        intro::RgbImage out = intro::scale_sharp(frame, 320, 200, rect.width, rect.height);
        benchmark::DoNotOptimize(out.bytes.data());
    }
    state.SetLabel(std::to_string(rect.width) + "x" + std::to_string(rect.height));
}
BENCHMARK(SharpScaleOnTheCpu)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond);

void ScalingShaderAt1920x1080(benchmark::State& state) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no display: the shader needs one (DISPLAY)");
        return;
    }
    SDL_Window* window =
        SDL_CreateWindow("bench", 0, 0, 1920, 1080, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    intro::GlPicture gl;
    std::string why;
    if (context == nullptr || !gl.start(why)) {
        state.SkipWithError(("no OpenGL 2.0: " + why).c_str());
        return;
    }
    std::vector<std::uint32_t> pixels(320 * 200);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    gl.upload_frame(pixels.data());
    const intro::Scaling scaling = intro::scalings[state.range(0)];
    const intro::PictureLook look = intro::scaling_look(scaling);
    state.SetLabel(std::string(intro::scaling_name(scaling)));
    for (auto _ : state) {
        intro::LookFrame frame;
        frame.output_width = 1920;
        frame.output_height = 1080;
        gl.draw(look, frame, true);
        gl.finish();
    }
    gl.release();
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
// Sharp, and beside it crisp and smooth: a texture fetch a pixel, the least a shader does.
BENCHMARK(ScalingShaderAt1920x1080)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
