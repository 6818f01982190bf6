// SPDX-License-Identifier: MIT
// A bare SDL program for the window's CPU benchmark (bench/window-cpu.sh): a window of
// 1280x960 that shows a 320x200 texture, changed every time, through SDL's renderer 70 times
// a second by the clock, as little as a program can do to show such a picture. It runs until
// it is interrupted (SIGINT, SIGTERM) or closed.
#include <SDL.h>

#include <csignal>
#include <cstdint>
#include <vector>

namespace {

volatile std::sig_atomic_t stop = 0;

void on_signal(int) {
    stop = 1;
}

}  // namespace

int main(int, char**) {
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_Window* window = SDL_CreateWindow("bare present", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, 1280, 960, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                        SDL_TEXTUREACCESS_STREAMING, 320, 200)
                                    : nullptr;
    if (texture == nullptr)
        return 1;
    std::vector<std::uint32_t> pixels(320 * 200);
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 start = SDL_GetPerformanceCounter();
    for (std::uint64_t n = 1; !stop; ++n) {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            if (event.type == SDL_QUIT)
                stop = 1;
        }
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = 0xFF000000u | static_cast<std::uint32_t>((i + n) * 2654435761u >> 8);
        SDL_UpdateTexture(texture, nullptr, pixels.data(), 320 * 4);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        // The next 1/70 s from the start, by the clock.
        const Uint64 due = start + n * frequency / 70;
        const Uint64 now = SDL_GetPerformanceCounter();
        if (due > now)
            SDL_Delay(static_cast<Uint32>((due - now) * 1000 / frequency));
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
