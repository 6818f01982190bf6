// SPDX-License-Identifier: MIT
// The floor of the intro's display cost: a bare SDL program that does nothing but present a
// 320x200 streaming texture, scaled nearest-neighbour into a window of WxH (default
// 1280x960), 70 times a second by the monotonic clock, for SECONDS after a warm-up of two.
// Prints its CPU use. Usage: sdl_present_floor [SECONDS [W H]].
#include <SDL.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include "hosts/live/live_clock.h"
#include "tools/desktop-timing/cpu_time.h"

namespace {

// ns must be on the CLOCK_MONOTONIC scale. The deadline is absolute, so a sleep cut short by a
// signal is resumed without lengthening the wait, and a deadline already past returns at once.
void sleep_until(std::int64_t ns) {
    timespec until{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) != 0) {
    }
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    const int width = argc > 3 ? std::atoi(argv[2]) : 1280;
    const int height = argc > 3 ? std::atoi(argv[3]) : 960;
    // With vsync off, presenting doesn't wait for the display and sleep_until alone sets the pace.
    // Both hints must be set before the renderer and texture they govern are created.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "sdl_present_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("present floor", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, width, height, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                        SDL_TEXTUREACCESS_STREAMING, 320, 200)
                                    : nullptr;
    if (texture == nullptr) {
        std::fprintf(stderr, "sdl_present_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);

    const std::int64_t start = intro::monotonic_ns();
    const auto frames_total = static_cast<long>((2.0 + seconds) * 70);
    double cpu_from = 0;
    std::int64_t from = 0;
    for (long m = 1; m <= frames_total; ++m) {
        // Frame 140 falls two seconds in, 140 / 70, where the warm-up ends. The default 10 s makes
        // 840 frames in all, of which 140 to 840 are measured.
        if (m == 140) {
            cpu_from = intro::cpu_seconds();
            from = intro::monotonic_ns();
        }
        // Each deadline comes from the frame's index, so neither rounding nor a late frame shifts
        // the later ones: frame 1 is due 14,285,714 ns after start.
        sleep_until(start + m * 1'000'000'000 / 70);
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
            for (int y = 0; y < 200; ++y) {
                // pitch counts bytes and may exceed the 1280 that 320 pixels take, so rows are
                // stepped on a char pointer.
                auto* row =
                    reinterpret_cast<std::uint32_t*>(static_cast<char*>(pixels) + y * pitch);
                // The green byte moves on by one each frame and wraps after 255, so every frame
                // written differs from the one before.
                for (int x = 0; x < 320; ++x)
                    row[x] = 0xFF000000u | static_cast<std::uint32_t>((x + y + m) & 255) << 8;
            }
            SDL_UnlockTexture(texture);
        }
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        SDL_Event event;
        // Events are drained and dropped; closing the window doesn't end the run.
        while (SDL_PollEvent(&event) != 0) {
        }
    }
    const double span = static_cast<double>(intro::monotonic_ns() - from) / 1e9;
    std::printf("floor (%s renderer, %dx%d): CPU %.1f %% of one core\n", info.name, width, height,
                100.0 * (intro::cpu_seconds() - cpu_from) / span);
    SDL_Quit();
    return 0;
}
