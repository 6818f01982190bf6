// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "graphics/default_palette.h"
#include "graphics/font_8x14.h"
#include "runtime/text_console.h"
#include "tests/graphics/graphics_fixture.h"

namespace intro::testing {
namespace {

// The host records the address it is handed, so comparing it with &kit.video shows that the
// display reads the kit's own video state, not a copy. A host whose display does not open makes
// the call return 0 before the font is marked ready.
TEST(DetectVga, OpensTheDisplayAndReadiesTheFont) {
    RecordingPlatform host;
    GraphicsKit kit(host);
    EXPECT_EQ(detect_vga(kit), 1);
    EXPECT_EQ(host.video, &kit.video);
    EXPECT_TRUE(kit.font_ready);

    RecordingPlatform no_display;
    no_display.display_available = false;
    GraphicsKit without(no_display);
    EXPECT_EQ(detect_vga(without), 0);
    EXPECT_FALSE(without.font_ready);
}

using Modes = GraphicsTest;

// SetUp has already switched to this mode, so the screen and palette are dirtied first; without
// that, their checks would pass on what SetUp left behind.
TEST_F(Modes, GraphicsModeStartsBlackWithTheDefaultPalette) {
    kit.video.screen.fill(7);
    kit.video.palette.fill(50);
    EXPECT_EQ(set_mode_320x200(kit), 1);
    EXPECT_EQ(std::count(kit.video.screen.begin(), kit.video.screen.end(), 0), screen_bytes);
    EXPECT_EQ(kit.video.palette, default_palette());
    EXPECT_EQ(kit.video.mode, DisplayMode::graphics_320x200);
    EXPECT_EQ(host.mode_switches, std::vector<DisplayMode>{DisplayMode::graphics_320x200});
    // The mode switch loads its palette without waiting for a retrace, unlike set_palette and
    // dim_palette, which wait twice.
    EXPECT_EQ(host.waits(), 0);
}

TEST(DefaultPalette, TextColoursGreysHuesAndABlackTail) {
    const auto palette = default_palette();
    // Entry k is the three bytes from 3 * k on, in the order red, green, blue: entry 12 is bytes
    // 36..38.
    const auto entry = [&](int k) {
        const auto at = static_cast<std::size_t>(3 * k);
        return std::vector<int>{palette[at], palette[at + 1], palette[at + 2]};
    };
    EXPECT_TRUE(std::all_of(palette.begin(), palette.end(), [](auto v) { return v <= 63; }));
    EXPECT_EQ(entry(0), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(entry(1), (std::vector<int>{0, 0, 42}));
    EXPECT_EQ(entry(6), (std::vector<int>{42, 21, 0}));
    EXPECT_EQ(entry(7), (std::vector<int>{42, 42, 42}));
    EXPECT_EQ(entry(12), (std::vector<int>{63, 21, 21}));
    EXPECT_EQ(entry(15), (std::vector<int>{63, 63, 63}));
    EXPECT_EQ(entry(16), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(entry(31), (std::vector<int>{63, 63, 63}));
    // The ends of the ramp, 0 and 63, are pinned above; here each step must be strictly brighter
    // than the one before, with three equal components so that it is a pure grey.
    for (int k = 17; k < 32; ++k) {
        EXPECT_GT(entry(k)[0], entry(k - 1)[0]);
        EXPECT_EQ(entry(k)[0], entry(k)[1]);
        EXPECT_EQ(entry(k)[1], entry(k)[2]);
    }
    EXPECT_EQ(entry(32), (std::vector<int>{0, 0, 63}));  // the first hue ring starts at blue
    for (int k = 248; k < 256; ++k)
        EXPECT_EQ(entry(k), (std::vector<int>{0, 0, 0}));
}

// One cell, the cursor row and the attribute are changed to values that differ from the reset
// state, so each check can fail if the reset leaves that part out. Attribute 7 is light grey on
// black.
TEST_F(Modes, TextModeResetsTheConsole) {
    TextConsole console;
    console.cells[3][4] = TextCell{'x', 0x1E};
    console.cursor_row = 9;
    console.text_attribute = 0x4F;
    EXPECT_EQ(set_text_mode(kit, console), 1);
    EXPECT_EQ(kit.video.mode, DisplayMode::text);
    EXPECT_EQ(host.mode_switches, std::vector<DisplayMode>{DisplayMode::text});
    EXPECT_EQ(console.cells[3][4].character, ' ');
    EXPECT_EQ(console.cells[3][4].attribute, 7);
    EXPECT_EQ(console.cursor_row, 1);
    EXPECT_EQ(console.text_attribute, 7);
}

TEST_F(Modes, BlankingSwitchesOffAndOn) {
    screen_off(kit);
    EXPECT_TRUE(kit.video.blanked);
    screen_on(kit);
    EXPECT_FALSE(kit.video.blanked);
}

using Text = GraphicsTest;

// The phrase has 52 characters and is repeated up to the length asked for. Neither 80 nor 160 is a
// multiple of 52, so the text is in mid-phrase at the places where the tests cut it.
std::string sample_text(int length) {
    const std::string words = "Grumflax, the 64k intro: JUMPING quick brown foxes! ";
    std::string text;
    for (int i = 0; i < length; ++i)
        text += words[static_cast<std::size_t>(i) % words.size()];
    return text;
}

// The colour that text cell pixel (column, row) of `text` takes.
int cell_colour(const std::string& text, int column, int row, int fg, int bg) {
    // A plain char may be signed, and a code above 127 would then become a huge index; going
    // through unsigned char keeps it in 0..255.
    const auto c = static_cast<unsigned char>(text[static_cast<std::size_t>(column / 8)]);
    const int bits = font_8x14()[c][static_cast<std::size_t>(row)];
    // The top bit of a font row is its leftmost pixel. Column 10 is in cell 1 at offset 2, so the
    // mask is 0x80 >> 2 = 0x20.
    return (bits & (0x80 >> (column % 8))) ? fg : bg;
}

std::vector<int> header_of(const GraphicsKit& kit) {
    return {kit.text_block[0], kit.text_block[1], kit.text_block[2], kit.text_block[3]};
}

TEST_F(Text, ScrollerLineIsCutAtTheRightAndBottomEdges) {
    const std::string text = sample_text(80);
    fill_screen(kit, 5);
    // The block is rendered whole, 80 * 8 = 640 by 14 pixels, and the header says so: 639 is
    // 0x027F, low byte first. The cuts come only when it is drawn: from row 187 the screen has
    // room for 13 of the 14 rows, and for 40 of the 80 characters.
    EXPECT_EQ(draw_text(kit, raster_set, 64, 0, text, 0, 187), 1);
    EXPECT_EQ(header_of(kit), (std::vector<int>{0x7F, 2, 13, 0}));  // 639, 13
    int wrong = 0;
    int foreground = 0;
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x) {
            const int expected = y < 187 ? 5 : cell_colour(text, x, y - 187, 64, 0);
            wrong += pixel(x, y) != expected;
            foreground += pixel(x, y) == 64;
        }
    EXPECT_EQ(wrong, 0);
    // The expected colours come from the same font as the drawn ones, so an empty font would match
    // itself; this count makes sure that something was really drawn.
    EXPECT_GT(foreground, 40 * 10);  // the 40 visible characters leave ink
}

TEST_F(Text, OnlyTheFirst160CharactersAreRendered) {
    const std::string text = sample_text(200);
    fill_screen(kit, 5);
    // Colours count by their low byte: 64 + 256 draws as 64 and 2 + 256 as 2. At x = -1000 the
    // first visible column belongs to character 125.
    EXPECT_EQ(draw_text(kit, raster_set, 64 + 256, 2 + 256, text, -1000, 0), 1);
    EXPECT_EQ(header_of(kit), (std::vector<int>{0xFF, 4, 13, 0}));  // 1279, 13
    int wrong = 0;
    // Rows 14..19 lie below the text and must keep the old colour 5.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < screen_width; ++x) {
            // Text columns 1000..1279 land on screen columns 0..279; character 160 would
            // start at screen column 280.
            const bool drawn = y < 14 && x < 280;
            wrong += pixel(x, y) != (drawn ? cell_colour(text, x + 1000, y, 64, 2) : 5);
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(Text, EmptyTextDrawsNothing) {
    // This leaves a known block behind, so the comparison after the empty call shows that the call
    // did not rewrite the header or the pixels.
    draw_text(kit, raster_set, 64, 0, "A", 0, 0);
    const auto block = kit.text_block;
    fill_screen(kit, 5);
    EXPECT_EQ(draw_text(kit, raster_set, 64, 0, "", 0, 0), 0);
    EXPECT_EQ(kit.text_block, block);
    EXPECT_EQ(std::count(kit.video.screen.begin(), kit.video.screen.end(), 5), screen_bytes);
}

}  // namespace
}  // namespace intro::testing
