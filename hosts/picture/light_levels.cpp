// SPDX-License-Identifier: MIT
#include "hosts/picture/light_levels.h"

namespace intro {

namespace {

// Level v (1..255) begins where its light is nearer than that of v - 1: at the midpoint of
// the two, rounded up, and never below one past the light of v - 1, so that black keeps the
// light 0 that level 1 shares with it.
constexpr int level_start(int v) {
    const int below = light_from_level(v - 1);
    const int midpoint = (below + light_from_level(v) + 1) / 2;
    return midpoint > below + 1 ? midpoint : below + 1;
}

}  // namespace

constinit const std::array<std::uint8_t, light_max + 1> level_of_light = [] {
    std::array<std::uint8_t, light_max + 1> levels{};
    // Level by level, each over the lights from its start to the next level's.
    for (int level = 0; level < 256; ++level) {
        const int from = level == 0 ? 0 : level_start(level);
        const int to = level == 255 ? light_max + 1 : level_start(level + 1);
        for (int light = from; light < to; ++light)
            levels[static_cast<std::size_t>(light)] = static_cast<std::uint8_t>(level);
    }
    return levels;
}();

}  // namespace intro
