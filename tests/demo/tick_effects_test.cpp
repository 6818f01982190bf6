// SPDX-License-Identifier: MIT
// The effects the tick drives: the logo slider with its switch and trail box, the scroller
// with its rounding and wrap, and the palette pulse with its cycle of 20 ticks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demo/logo_slider.h"
#include "demo/palette_pulse.h"
#include "demo/scroller.h"
#include "runtime/byte_strings.h"
#include "runtime/numbers.h"
#include "scene_fixture.h"

namespace intro {
namespace {

using testing::SceneRig;

// Block storage of w x h pixels with colour (column % 5) + 1 everywhere: no black pixel.
template <std::size_t N>
void fill_test_block(std::array<std::uint8_t, N>& block, int w, int h) {
    // The header holds width - 1 and height - 1 as 16-bit values, low byte first. The high bytes
    // can stay 0 because the sizes used here are below 257; the pixels follow from byte 4, row by
    // row.
    block[0] = static_cast<std::uint8_t>(w - 1);
    block[1] = 0;
    block[2] = static_cast<std::uint8_t>(h - 1);
    block[3] = 0;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            block[static_cast<std::size_t>(4 + j * w + i)] = static_cast<std::uint8_t>(i % 5 + 1);
}

// The rig skips prepare(), so the logo blocks are filled by hand. With no black pixel in either
// block and 7 in the band around them, a 0 in rows 0..45 can only come from the trail box.
struct LogoRig : SceneRig {
    LogoRig() {
        fill_test_block(demo.logo_question, 131, 17);
        fill_test_block(demo.logo_name, 143, 33);
        scene.logo_x = logo_start_x;
        scene.logo_select = 1;
        // Something in the whole band, so that what the box clears shows.
        for (int y = 0; y <= 45; ++y)
            for (int x = 0; x < screen_width; ++x)
                set_pixel(x, y, 7);
    }
};

TEST(LogoSlider, DrawsAndClearsItsTrail) {
    LogoRig rig;
    rig.scene.logo_x = 110;
    // 0.3125 s at 32 pixels a second is exactly 10, and both numbers are exact in binary, so the
    // position can be compared with ==.
    slide_logo(rig.demo, rig.scene, 0.3125f);  // 10 pixels
    EXPECT_EQ(rig.scene.logo_x, 100.0f);
    for (int x = 0; x < screen_width; ++x) {
        for (int y = 0; y <= 45; ++y) {
            int expected = 7;
            // The box is tested before the logo because it is painted over it: a 131-wide logo at
            // 100 reaches column 230, and that last column must be black.
            if (y <= 40 && x >= 230)
                expected = 0;  // the box from logo_x + 130 to the right edge
            else if (y >= 10 && y <= 26 && x >= 100)
                expected = (x - 100) % 5 + 1;  // the question logo at row 10
            ASSERT_EQ(rig.pixel(x, y), expected) << x << "," << y;
        }
    }
}

TEST(LogoSlider, FirstTickShowsItsFirstColumnsAtTheRightEdge) {
    LogoRig rig;
    slide_logo(rig.demo, rig.scene, 0.11f);
    const int x = round_to_int(rig.scene.logo_x);
    // 0.11 s moves the logo 3.52 pixels, from 320 to 316.48, which rounds to 316. Column 318 is
    // then the block's column 2, colour 3, and row 26 is the last of its 17 rows from row 10.
    EXPECT_EQ(x, 316);
    EXPECT_EQ(rig.pixel(316, 10), 1);
    EXPECT_EQ(rig.pixel(318, 26), 3);
    EXPECT_EQ(rig.pixel(315, 10), 7);
    // The box's corners are ordered and clipped: only column 319 is painted, and the logo
    // drawn before it there is blanked in rows 0..40.
    EXPECT_EQ(rig.pixel(319, 0), 0);
    // Row 40 is the last row of the box; row 41 keeps the fill colour.
    EXPECT_EQ(rig.pixel(319, 40), 0);
    EXPECT_EQ(rig.pixel(319, 41), 7);
    EXPECT_EQ(rig.pixel(318, 0), 7);
}

TEST(LogoSlider, SwitchesAtExactlyMinus130) {
    struct Case {
        float start;
        float elapsed;
        bool switches;
    };
    // Each step is 32 * elapsed: 10 pixels for the first two cases, 64 for the third, which
    // reaches -164. The second stops 1/32 pixel short of the limit, so a comparison against a
    // rounded position would fail here.
    const std::vector<Case> cases = {
        {-120.0f, 0.3125f, true},       // lands on -130 exactly
        {-119.96875f, 0.3125f, false},  // -129.96875
        {-100.0f, 2.0f, true},          // a long frame jumps past it
    };
    for (const Case& c : cases) {
        LogoRig rig;
        rig.scene.logo_x = c.start;
        slide_logo(rig.demo, rig.scene, c.elapsed);
        EXPECT_EQ(rig.scene.logo_select, c.switches ? -1 : 1) << c.start;
        // The restart is at logo_start_x itself, even after the long frame; the 34 pixels of
        // overshoot are not carried over.
        EXPECT_EQ(rig.scene.logo_x == logo_start_x, c.switches) << c.start;
        if (c.switches) {
            for (int x = 0; x < screen_width; ++x)
                ASSERT_EQ(rig.pixel(x, 20), 0) << "the band is black for the next logo";
        }
    }
}

TEST(LogoSlider, TheNameLogoSlidesAtRowZero) {
    LogoRig rig;
    rig.scene.logo_select = -1;
    rig.scene.logo_x = 60;
    slide_logo(rig.demo, rig.scene, 1.0f);
    EXPECT_EQ(rig.scene.logo_x, 28.0f);
    EXPECT_EQ(rig.pixel(28, 0), 1);
    // At 28 the 143-wide name logo would reach column 170, but the box from 158 covers its last 13
    // columns. Column 157 is therefore the last one visible, and row 32 the last of its 33 rows.
    EXPECT_EQ(rig.pixel(157, 32), (157 - 28) % 5 + 1);
    EXPECT_EQ(rig.pixel(158, 32), 0) << "the box from logo_x + 130";
    EXPECT_EQ(rig.pixel(158, 40), 0) << "rows 33..40 are cleared by the box";
    EXPECT_EQ(rig.pixel(28, 33), 7) << "and never drawn by a logo";
    EXPECT_EQ(rig.pixel(27, 0), 7);
}

TEST(Scroller, TheText) {
    const std::string text = build_scroll_text();
    // 1226 is 1147 + 79, so the last 80-character window starts at position 1147. Positions count
    // from 1 while find and substr count from 0, hence 79 for position 80.
    ASSERT_EQ(text.size(), 1226u);
    EXPECT_EQ(text.find_first_not_of(' '), 79u) << "the message starts at position 80";
    EXPECT_EQ(text.find_last_not_of(' '), 1103u) << "and ends at position 1104";
    EXPECT_EQ(text.substr(79, 9), "God damn,");
    EXPECT_EQ(text.substr(1101, 3), "lax");
    const std::size_t go_to = text.find("Go to ");
    ASSERT_NE(go_to, std::string::npos);
    // The address is taken as 28 characters after the 6 of "Go to ", which is why the text is
    // expected to resume at go_to + 34.
    const std::string address = text.substr(go_to + 6, 28);
    EXPECT_EQ(address.rfind("http://", 0), 0u);
    EXPECT_NE(address.find(".example"), std::string::npos);
    EXPECT_EQ(text.substr(go_to + 34, 4), " if ");
    EXPECT_NE(text.find("\"this vorn guy must be really nice, he is.\" you can"),
              std::string::npos);
}

// The scroller drawn on one kit against a plain draw_text of the expected window on another.
void expect_window(const SceneRig& rig, int position) {
    // Whole screens are compared, so a stray pixel outside the text row fails too. The rig passed
    // in must have had a black screen before its single draw.
    testing::SceneRig reference;
    reference.demo.kit.font_ready = true;
    draw_text(reference.demo.kit, raster_set, 64, 0, substring(build_scroll_text(), position, 80),
              0, 187);
    EXPECT_EQ(rig.demo.kit.video.screen, reference.demo.kit.video.screen) << position;
}

TEST(Scroller, RoundsTheSumHalvesToEven) {
    struct Case {
        int from;
        float acc;
        int to;
    };
    // The sum is rounded, not the accumulator alone: 3 + 1.5 = 4.5 gives 4, whereas rounding 1.5
    // to 2 first would give 5. Likewise 2 + 1.5 = 3.5 goes up to 4, and 1 + 2.5 = 3.5 does as
    // well.
    const std::vector<Case> cases = {
        {1, 1.1f, 2},
        {2, 1.5f, 4},
        {3, 1.5f, 4},
        {40, 1.4f, 41},
        {1, 2.5f, 4},
        {2, 2.5f, 4},
        {1146, 1.0f, 1147},  // the window ends exactly at the last
                             // character
        {1147, 1.0f, 1},     // 1148 would need a character past the end
        {1140, 30.0f, 1},    // nothing carried over
    };
    for (const Case& c : cases) {
        SceneRig rig;
        // The rig never runs the start-up, so the font flag is set by hand, here and on the
        // reference kit alike.
        rig.demo.kit.font_ready = true;
        rig.scene.scroll_text = build_scroll_text();
        rig.scene.scroll_pos = static_cast<std::int16_t>(c.from);
        rig.scene.scroll_acc = c.acc;
        draw_scroller(rig.demo.kit, rig.scene);
        EXPECT_EQ(rig.scene.scroll_pos, c.to) << c.from << " + " << c.acc;
        // The accumulator is emptied by each draw, so the fraction lost in rounding, such as 0.1
        // in 1 + 1.1, is not kept for the next one.
        EXPECT_EQ(rig.scene.scroll_acc, 0.0f);
        expect_window(rig, c.to);
    }
}

TEST(Scroller, AdvanceAddsTenCharactersASecond) {
    SceneState scene;
    advance_scroll(scene, 0.11f);
    // The product is formed in long double and narrowed to float once. The equality is exact, so
    // the expected value has to be computed with the same types.
    const float first = static_cast<float>(0.11f * 10.0L);
    EXPECT_EQ(scene.scroll_acc, first);
    advance_scroll(scene, 0.25f);
    // The second call adds to the stored float before narrowing; rounding the product to float
    // first could change the last bit.
    EXPECT_EQ(scene.scroll_acc, static_cast<float>(0.25f * 10.0L + first));
}

TEST(PalettePulse, CycleOfTwentyTicks) {
    SceneState scene;
    scene.dim_amount = 10;
    scene.dim_step = 10;
    std::vector<int> amounts;
    for (int tick = 0; tick < 40; ++tick) {
        bounce_dim_amount(scene);
        amounts.push_back(scene.dim_amount);
    }
    // The amount turns at 100 and at 0, and each end appears once per cycle. After 20 ticks it is
    // back at 10 and rising, the state it started from, so the second 20 repeat the first.
    const std::vector<int> cycle = {20, 30, 40, 50, 60, 70, 80, 90, 100, 90,
                                    80, 70, 60, 50, 40, 30, 20, 10, 0,   10};
    EXPECT_EQ(std::vector<int>(amounts.begin(), amounts.begin() + 20), cycle);
    EXPECT_EQ(std::vector<int>(amounts.begin() + 20, amounts.end()), cycle);
}

TEST(PalettePulse, DimsEntriesOneToThirtyFromTheMaster) {
    SceneRig rig;
    for (auto& byte : rig.demo.master_palette.bytes)
        byte = 63;
    const std::array<std::uint8_t, palette_bytes> before = rig.demo.kit.video.palette;
    // The amounts fall on purpose: getting from 38 back to 60 and then 63 works only if each pulse
    // starts from the master palette, not from the colours already dimmed.
    for (int amount : {100, 10, 0}) {
        rig.scene.dim_amount = static_cast<std::int16_t>(amount);
        pulse_palette(rig.demo, rig.scene);
        const int expected = amount == 100 ? 38 : amount == 10 ? 60 : 63;
        const auto& palette = rig.demo.kit.video.palette;
        // Three bytes per entry: bytes 3 to 92 are entries 1 to 30, and byte 93 is the first of
        // entry 31.
        for (int i = 3; i < 93; ++i)
            ASSERT_EQ(palette[static_cast<std::size_t>(i)], expected) << amount;
        EXPECT_EQ(palette[0], before[0]) << "entry 0 is left alone";
        EXPECT_EQ(palette[93], before[93]) << "entry 31 is left alone";
    }
    EXPECT_EQ(rig.demo.master_palette.bytes[3], 63) << "the master is never changed";
}

}  // namespace
}  // namespace intro
