// SPDX-License-Identifier: MIT
// The flash rule on pictures made to flash: what fails the general and red rules, and what
// does not (too slow, too small, too light, a fade).
#include "tools/flash-measure/flash_rule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace intro {
namespace {

constexpr int width = 90;
constexpr int height = 60;
constexpr int fps = 35;

struct Colour {
    std::uint8_t r, g, b;
};

// Two seconds of pictures: at frame f, the pixels inside the box of `share` of each side
// (centred) are colour(f), the rest black.
FlashFigures measure(const std::function<Colour(int)>& colour, double share = 1.0) {
    FlashCounter counter(width, height, fps);
    const int w = static_cast<int>(width * share);
    const int h = static_cast<int>(height * share);
    const int x0 = (width - w) / 2;
    const int y0 = (height - h) / 2;
    for (int f = 0; f < 2 * fps; ++f) {
        std::vector<std::uint8_t> rgb(width * height * 3, 0);
        const Colour c = colour(f);
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                const std::size_t i = 3 * static_cast<std::size_t>(y * width + x);
                rgb[i] = c.r;
                rgb[i + 1] = c.g;
                rgb[i + 2] = c.b;
            }
        counter.add(rgb);
    }
    return counter.figures();
}

// Black and `on` by turns, each held for `hold` frames.
std::function<Colour(int)> flicker(Colour on, int hold) {
    return [on, hold](int f) { return (f / hold) % 2 ? on : Colour{0, 0, 0}; };
}

TEST(FlashRule, FailsWhatFlashesMoreThanThriceASecondOverAQuarterOfAField) {
    const Colour white{255, 255, 255};
    const Colour grey{170, 170, 170};
    const Colour red{170, 0, 0};
    const struct {
        const char* what;
        FlashFigures figures;
        bool general_fails, red_fails;
    } cases[] = {
        {"white on black 8.75 times a second", measure(flicker(white, 2)), true, false},
        {"grey on black 5.8 times a second", measure(flicker(grey, 3)), true, false},
        {"dark red on black 8.75 times a second", measure(flicker(red, 2)), false, true},
        {"white on black twice a second", measure(flicker(white, 9)), false, false},
        // A box an eighth of each side is under a quarter of a field (a third of each side).
        {"a small flashing box", measure(flicker(white, 2), 1.0 / 8), false, false},
        // Between two light greys the darker is not below 0.8.
        {"light grey and white", measure([](int f) {
             return f % 4 < 2 ? Colour{255, 255, 255} : Colour{240, 240, 240};
         }),
         false, false},
        // A fade up and down once a second is two transitions in it: one flash.
        {"a slow pulse", measure([](int f) {
             const int t = f % fps;
             const auto v = static_cast<std::uint8_t>(t < fps / 2 ? t * 14 : (fps - t) * 14);
             return Colour{v, v, v};
         }),
         false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.figures.general > 3, c.general_fails) << c.what << ": " << c.figures.general;
        EXPECT_EQ(c.figures.red > 3, c.red_fails) << c.what << ": red " << c.figures.red;
    }
}

}  // namespace
}  // namespace intro
