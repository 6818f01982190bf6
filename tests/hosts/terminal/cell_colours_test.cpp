// SPDX-License-Identifier: MIT
// The colours of symbol cells at 256 and 16 colours: the nearest the terminal has, and in
// 256 colours never one of the 16 the user's theme sets.
#include <gtest/gtest.h>

#include "hosts/terminal/cell_colours.h"

namespace intro {
namespace {

TEST(CellColours, The256ColourPaletteIsTheCubeAndTheGreys) {
    EXPECT_EQ(palette_256_rgb(16), 0x000000u);
    EXPECT_EQ(palette_256_rgb(17), 0x00005fu);
    EXPECT_EQ(palette_256_rgb(196), 0xff0000u);
    EXPECT_EQ(palette_256_rgb(231), 0xffffffu);
    EXPECT_EQ(palette_256_rgb(232), 0x080808u);
    EXPECT_EQ(palette_256_rgb(255), 0xeeeeeeu);
}

TEST(CellColours, ExactAndNearestColoursIn256) {
    const struct {
        Rgb colour;
        std::uint32_t number;
    } cases[] = {
        {0x000000, 16},  {0xffffff, 231}, {0xff0000, 196}, {0x5f87af, 67},
        {0x080808, 232}, {0x808080, 244}, {0xeeeeee, 255}, {0x818181, 244},  // greys
        {0x30ff30, 83},   // 48 is nearer 95 than 0
        {0x2fff2f, 46},   // 47 is nearer 0
        {0x737373, 243},  // a grey between two cube levels: the grey ramp is nearer
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colour);
        EXPECT_EQ(nearest_256(c.colour), c.number);
        EXPECT_EQ(cell_colour(c.colour, TerminalColours::colours_256), c.number);
    }
}

// Against every colour 16..255 in turn, on a grid of colours: the number is the nearest,
// and never below 16.
TEST(CellColours, TheNearestOf256IsTheNearestOfThe240FixedColours) {
    const auto distance = [](Rgb a, Rgb b) {
        const auto d = [](std::uint32_t x, std::uint32_t y) {
            const int v = static_cast<int>(x) - static_cast<int>(y);
            return v * v;
        };
        return d(red_of(a), red_of(b)) + d(green_of(a), green_of(b)) + d(blue_of(a), blue_of(b));
    };
    for (std::uint32_t r = 0; r < 256; r += 17) {
        for (std::uint32_t g = 0; g < 256; g += 15) {
            for (std::uint32_t b = 0; b < 256; b += 13) {
                const Rgb c = pack_rgb(r, g, b);
                const std::uint32_t n = nearest_256(c);
                ASSERT_GE(n, 16u);
                ASSERT_LE(n, 255u);
                for (std::uint32_t other = 16; other < 256; ++other)
                    ASSERT_LE(distance(c, palette_256_rgb(n)), distance(c, palette_256_rgb(other)))
                        << std::hex << c << " took " << std::dec << n << ", " << other
                        << " is nearer";
            }
        }
    }
}

TEST(CellColours, SixteenColoursAndFullColour) {
    EXPECT_EQ(nearest_16(0x000000), 0u);
    EXPECT_EQ(nearest_16(0xc00000), 1u);
    EXPECT_EQ(nearest_16(0xff1010), 9u);
    EXPECT_EQ(nearest_16(0x808080), 8u);
    EXPECT_EQ(nearest_16(0xfafafa), 15u);
    EXPECT_EQ(nearest_16(0xe0e0e0), 7u);
    EXPECT_EQ(cell_colour(0x00ee00, TerminalColours::colours_16), 10u);
    EXPECT_EQ(cell_colour(0x123456, TerminalColours::full), 0x123456u) << "kept as it is";
}

}  // namespace
}  // namespace intro
