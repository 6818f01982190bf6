// SPDX-License-Identifier: MIT
#include "demo/starfield.h"

#include "runtime/numbers.h"

namespace intro {

namespace {

// floor(random_unit * range), a whole number in 0..range-1.
std::int16_t random_below(RandomState& random, int range) {
    return round_to_int(floor_real(static_cast<long double>(random_unit(random)) * range));
}

// Stars of equal delay share their colours, so where two overlap, one can erase the other's pixel.
void erase_pixel(GraphicsKit& kit, int x, int y, int own_colour) {
    if (get_pixel(kit, x, y) == own_colour)
        put_pixel(kit, raster_set, 0, x, y);
}

void draw_pixel(GraphicsKit& kit, int x, int y, int colour) {
    if (get_pixel(kit, x, y) == 0)
        put_pixel(kit, raster_set, colour, x, y);
}

}  // namespace

void init_stars(StarTable& stars, RandomState& random) {
    for (int i = 1; i <= star_count; ++i) {
        Star& star = stars[static_cast<std::size_t>(i)];
        star.x = random_below(random, screen_width);
        star.y = static_cast<std::int16_t>(random_below(random, star_rows) + star_top);
        // The 1 added keeps the delay in 1..8. From a delay of 0 the countdown would step to -1
        // and miss the zero test until it had wrapped round.
        star.star_delay = static_cast<std::int16_t>(random_below(random, star_max_delay) + 1);
        star.star_countdown = star.star_delay;
    }
}

void move_stars(StarTable& stars, RandomState& random, GraphicsKit& kit) {
    for (int i = 1; i <= star_count; ++i) {
        Star& star = stars[static_cast<std::size_t>(i)];
        star.star_countdown = wrap16(star.star_countdown - 1);
        // A star of delay 1 moves on every call, one of delay 8 on every eighth.
        if (star.star_countdown != 0)
            continue;
        star.star_countdown = star.star_delay;

        const int lower = star_lower_colour(star.star_delay);
        const int upper = star_upper_colour(star.star_delay);
        // Both old pixels go before either new one is drawn: a star moving from row 50 to 51 puts
        // its upper pixel on row 50, which draw_pixel accepts only once it is black.
        erase_pixel(kit, star.x, star.y, lower);
        erase_pixel(kit, star.x, star.y - 1, upper);

        star.y = wrap16(star.y + 1);
        // The lower pixel gets no further than row 184; the step to 185 sends the star back to row
        // 40 with its delay unchanged.
        if (star.y >= star_respawn_row) {
            star.y = star_top;
            // Rounded, not floored: 0..320, and 320 lies one column past the right edge,
            // where the star is never seen.
            star.x = round_to_int(static_cast<long double>(random_unit(random)) * screen_width);
        }

        draw_pixel(kit, star.x, star.y, lower);
        draw_pixel(kit, star.x, star.y - 1, upper);
    }
}

}  // namespace intro
