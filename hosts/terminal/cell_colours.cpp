// SPDX-License-Identifier: MIT
#include "hosts/terminal/cell_colours.h"

#include <array>

namespace intro {

namespace {

// The levels of each axis of the 6x6x6 cube.
constexpr std::array<std::uint32_t, 6> cube_levels = {0, 95, 135, 175, 215, 255};

// The 16 colours at the values most terminals start with.
constexpr std::array<Rgb, 16> ansi_colours = {
    0x000000, 0xcd0000, 0x00cd00, 0xcdcd00, 0x0000ee, 0xcd00cd, 0x00cdcd, 0xe5e5e5,
    0x7f7f7f, 0xff0000, 0x00ff00, 0xffff00, 0x5c5cff, 0xff00ff, 0x00ffff, 0xffffff,
};

constexpr std::uint32_t square(int v) {
    return static_cast<std::uint32_t>(v * v);
}

constexpr std::uint32_t distance(Rgb a, Rgb b) {
    return square(static_cast<int>(red_of(a)) - static_cast<int>(red_of(b))) +
           square(static_cast<int>(green_of(a)) - static_cast<int>(green_of(b))) +
           square(static_cast<int>(blue_of(a)) - static_cast<int>(blue_of(b)));
}

// The cube level nearest to an 8-bit channel, the lower on a tie (the levels are 95 apart
// from 0, then 40).
constexpr std::uint32_t nearest_level(std::uint32_t v) {
    if (v < 48)
        return 0;
    if (v < 116)
        return 1;
    return (v - 36) / 40;  // 116..155 -> 2, 156..195 -> 3, 196..235 -> 4, 236.. -> 5
}

}  // namespace

Rgb palette_256_rgb(std::uint32_t number) {
    if (number < 16)
        return ansi_colours[number];
    if (number < 232) {
        const std::uint32_t n = number - 16;
        return pack_rgb(cube_levels[n / 36], cube_levels[n / 6 % 6], cube_levels[n % 6]);
    }
    const std::uint32_t grey = 8 + 10 * (number - 232);
    return pack_rgb(grey, grey, grey);
}

std::uint32_t nearest_256(Rgb c) {
    // The cube's nearest colour is the nearest level on each axis. The squared distance to
    // a grey g is least at g = the channels' mean and grows away from it, so the nearest
    // grey is one of the two either side of the mean. The closer of cube and grey wins.
    const std::uint32_t cube = 16 + 36 * nearest_level(red_of(c)) + 6 * nearest_level(green_of(c)) +
                               nearest_level(blue_of(c));
    std::uint32_t best = cube;
    std::uint32_t best_distance = distance(c, palette_256_rgb(cube));
    const int below = (static_cast<int>(red_of(c) + green_of(c) + blue_of(c)) / 3 - 8) / 10;
    for (int step = below - 1; step <= below + 1; ++step) {
        if (step < 0 || step > 23)
            continue;
        const std::uint32_t grey = 232 + static_cast<std::uint32_t>(step);
        const std::uint32_t d = distance(c, palette_256_rgb(grey));
        if (d < best_distance) {
            best = grey;
            best_distance = d;
        }
    }
    return best;
}

std::uint32_t nearest_16(Rgb c) {
    std::uint32_t best = 0;
    for (std::uint32_t i = 1; i < ansi_colours.size(); ++i) {
        if (distance(c, ansi_colours[i]) < distance(c, ansi_colours[best]))
            best = i;
    }
    return best;
}

std::uint32_t cell_colour(Rgb c, TerminalColours depth) {
    switch (depth) {
        case TerminalColours::colours_256:
            return nearest_256(c);
        case TerminalColours::colours_16:
            return nearest_16(c);
        default:
            return c;
    }
}

}  // namespace intro
