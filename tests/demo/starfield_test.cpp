// SPDX-License-Identifier: MIT
// The stars: their placement, pace and colours, and the rules that keep them behind
// everything else: drawn only on black, erased only where their own colour still shows.
#include <gtest/gtest.h>

#include <algorithm>

#include "demo/starfield.h"
#include "scene_fixture.h"

namespace intro {
namespace {

struct StarRig : testing::SceneRig {
    // One star in play; the other records stay zero and never step.
    Star& only_star(int x, int y, int delay, int countdown) {
        demo.star_table = StarTable{};
        Star& star = demo.star_table[1];
        star = Star{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                    static_cast<std::int16_t>(delay), static_cast<std::int16_t>(countdown)};
        return star;
    }
    void move() { move_stars(demo.star_table, demo.random, demo.kit); }
    bool screen_black() const {
        const auto& screen = demo.kit.video.screen;
        return std::all_of(screen.begin(), screen.end(), [](std::uint8_t p) { return p == 0; });
    }
};

TEST(Starfield, PlacedFromThreeDrawsEachAndNotDrawn) {
    StarRig rig;
    init_stars(rig.demo.star_table, rig.demo.random);
    const Star& first = rig.demo.star_table[1];
    // The first three draws from the start seed: 11837123, 8949370, 9722709 / 2^24.
    EXPECT_EQ(first.x, 225);
    EXPECT_EQ(first.y, 109);
    EXPECT_EQ(first.star_delay, 5);
    EXPECT_EQ(first.star_countdown, 5);
    for (int i = 1; i <= star_count; ++i) {
        const Star& star = rig.demo.star_table[static_cast<std::size_t>(i)];
        EXPECT_TRUE(star.x >= 0 && star.x <= 319) << i;
        EXPECT_TRUE(star.y >= 40 && star.y <= 169) << i;
        EXPECT_TRUE(star.star_delay >= 1 && star.star_delay <= 8) << i;
        EXPECT_EQ(star.star_countdown, star.star_delay) << i;
    }
    EXPECT_TRUE(rig.screen_black());
}

TEST(Starfield, StepsEveryDelayFramesInItsColours) {
    for (int delay = 1; delay <= 8; ++delay) {
        StarRig rig;
        const Star& star = rig.only_star(100, 120, delay, delay);
        for (int frame = 1; frame < delay; ++frame)
            rig.move();
        EXPECT_TRUE(rig.screen_black()) << "not drawn before its first step";
        rig.move();
        EXPECT_EQ(star.y, 121);
        EXPECT_EQ(rig.pixel(100, 121), 127 + delay);
        EXPECT_EQ(rig.pixel(100, 120), 139 + delay);
        for (int frame = 0; frame < delay; ++frame)
            rig.move();
        EXPECT_EQ(star.y, 122);
        EXPECT_EQ(rig.pixel(100, 122), 127 + delay);
        EXPECT_EQ(rig.pixel(100, 121), 139 + delay);
        EXPECT_EQ(rig.pixel(100, 120), 0) << "its old upper pixel is erased";
    }
}

TEST(Starfield, PassesBehindForeignPixels) {
    StarRig rig;
    rig.only_star(100, 120, 1, 1);
    rig.move();                    // drawn at rows 121 (lower) and 120 (upper)
    rig.set_pixel(100, 122, 200);  // something of another effect below it
    rig.move();
    EXPECT_EQ(rig.pixel(100, 122), 200) << "not drawn over a foreign pixel";
    EXPECT_EQ(rig.pixel(100, 121), 140) << "the upper pixel still shows on black";
    EXPECT_EQ(rig.pixel(100, 120), 0);
    rig.move();
    EXPECT_EQ(rig.pixel(100, 122), 200) << "a colour not its own is never erased";
    EXPECT_EQ(rig.pixel(100, 121), 0);
    EXPECT_EQ(rig.pixel(100, 123), 128);

    // Its own pixel painted over in another colour stays as painted.
    rig.set_pixel(100, 123, 17);
    rig.move();
    EXPECT_EQ(rig.pixel(100, 123), 17);
    EXPECT_EQ(rig.pixel(100, 124), 128);
}

TEST(Starfield, RespawnOnePastTheRightEdgeDrawsNothing) {
    StarRig rig;
    const Star& star = rig.only_star(100, 184, 1, 1);
    rig.set_pixel(100, 184, 128);
    rig.set_pixel(100, 183, 140);
    // The seed whose next draw is the largest, (2^24 - 1) / 2^24: the column rounds to 320.
    rig.demo.random.seed = 12895468;
    rig.move();
    EXPECT_EQ(star.x, 320);
    EXPECT_EQ(star.y, 40);
    EXPECT_TRUE(rig.screen_black()) << "erased below, nothing drawn at the top";
    for (int frame = 0; frame < 20; ++frame)
        rig.move();
    EXPECT_EQ(star.y, 60);
    EXPECT_TRUE(rig.screen_black()) << "invisible for its whole fall";
}

}  // namespace
}  // namespace intro
