// SPDX-License-Identifier: MIT
#include "graphics/default_palette.h"

#include <cstddef>

namespace intro {

namespace {

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
};

// Text colour k: bit 0 blue, bit 1 green, bit 2 red at 42; bit 3 adds 21 to all three.
// Colour 6 takes half its green, which makes it brown instead of dark yellow.
Rgb text_colour(int k) {
    const int bright = (k & 8) ? 21 : 0;
    Rgb c{(k & 4) ? 42 : 0, (k & 2) ? 42 : 0, (k & 1) ? 42 : 0};
    if (k == 6)
        c.green = 21;
    return Rgb{c.red + bright, c.green + bright, c.blue + bright};
}

// Step h (0..23) of a hue ring from blue through magenta, red, yellow, green and cyan back
// towards blue; `high` is the strongest and `low` the weakest channel value.
Rgb hue_step(int h, int high, int low) {
    const int sixth = h / 4;
    const int rising = low + (high - low) * (h % 4) / 4;
    const int falling = high - (high - low) * (h % 4) / 4;
    switch (sixth) {
        case 0:
            return {rising, low, high};
        case 1:
            return {high, low, falling};
        case 2:
            return {high, rising, low};
        case 3:
            return {falling, high, low};
        case 4:
            return {low, high, rising};
        default:
            return {low, falling, high};
    }
}

}  // namespace

std::array<std::uint8_t, palette_bytes> default_palette() {
    std::array<std::uint8_t, palette_bytes> palette{};
    const auto set = [&](int entry, Rgb c) {
        const auto at = static_cast<std::size_t>(entry * 3);
        palette[at] = static_cast<std::uint8_t>(c.red);
        palette[at + 1] = static_cast<std::uint8_t>(c.green);
        palette[at + 2] = static_cast<std::uint8_t>(c.blue);
    };
    for (int k = 0; k < 16; ++k)
        set(k, text_colour(k));
    for (int k = 0; k < 16; ++k) {
        const int grey = (k * 63 + 7) / 15;
        set(16 + k, Rgb{grey, grey, grey});
    }
    // Three strengths, each at three saturations: the weakest channel at 0, 1/2 and 3/4.
    const int strengths[] = {63, 28, 16};
    int entry = 32;
    for (const int high : strengths) {
        for (const int low : {0, high / 2, high * 3 / 4})
            for (int h = 0; h < 24; ++h)
                set(entry++, hue_step(h, high, low));
    }
    // Entries 248..255 stay black.
    return palette;
}

}  // namespace intro
