// SPDX-License-Identifier: MIT
// Cells of block elements from their eight sub-pixels: one colour alone, each split of two
// colours, the closest split when there are more, the colour depths; and only the cells
// whose sub-pixels changed matched again.
#include <gtest/gtest.h>

#include <memory>

#include "hosts/terminal/symbol_cells.h"

namespace intro {
namespace {

constexpr Rgb a = 0x204060;
constexpr Rgb b = 0xf0e0d0;

// A cell's sub-pixels from eight letters, row after row: 'a' or 'b'.
CellBlock block(const char (&letters)[9]) {
    CellBlock out{};
    for (std::size_t i = 0; i < 8; ++i)
        out[i] = letters[i] == 'a' ? a : b;
    return out;
}

// Each quadrant's two sub-pixels alike: top left, top right, bottom left, bottom right.
CellBlock quadrants(Rgb tl, Rgb tr, Rgb bl, Rgb br) {
    return {tl, tr, tl, tr, bl, br, bl, br};
}

TEST(SymbolCells, EachSplitOfTwoColoursIsFoundInItsCanonicalForm) {
    const struct {
        const char* name;
        CellBlock block;
        SymbolCell cell;
    } cases[] = {
        {"one colour", block("aaaaaaaa"), {0, a, a}},
        {"top and bottom", block("aaaabbbb"), {bottom_left | bottom_right, b, a}},
        {"left and right", block("abababab"), {top_right | bottom_right, b, a}},
        {"the top left alone", block("ababbbbb"), {top_right | bottom_left | bottom_right, b, a}},
        {"the top right alone", block("ababaaaa"), {top_right, b, a}},
        {"the bottom left alone", block("aaaababa"), {bottom_left, b, a}},
        {"the bottom right alone", block("aaaaabab"), {bottom_right, b, a}},
        {"the diagonals", block("ababbaba"), {top_right | bottom_left, b, a}},
        {"the lowest quarter", block("aaaaaabb"), {lower_quarter, b, a}},
        {"the lowest three quarters", block("aabbbbbb"), {lower_three_quarters, b, a}},
        {"the top three quarters: the lowest quarter in the foreground",
         block("bbbbbbaa"),
         {lower_quarter, a, b}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(match_cell(c.block, TerminalColours::full), c.cell);
    }
}

TEST(SymbolCells, TheClosestSplitWinsEachSideInItsMean) {
    const struct {
        const char* name;
        CellBlock block;
        SymbolCell cell;
    } cases[] = {
        {"two near colours on top, two on the bottom",
         quadrants(0x000000, 0x0a0a0a, 0xc8c8c8, 0xd2d2d2),
         {bottom_left | bottom_right, 0xcdcdcd, 0x050505}},
        {"one far colour against three near ones",
         quadrants(0x101010, 0x121212, 0xf0f0f0, 0x141414),
         {bottom_left, 0xf0f0f0, 0x121212}},
        {"two splits as close: the first of them",
         quadrants(0x000000, 0x646464, 0x646464, 0xc8c8c8),
         {top_right | bottom_left | bottom_right, 0x858585, 0x000000}},
        {"a row unlike the three above it",
         {0x101010, 0x101010, 0x141414, 0x141414, 0x121212, 0x121212, 0xe0e0e0, 0xe0e0e0},
         {lower_quarter, 0xe0e0e0, 0x121212}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(match_cell(c.block, TerminalColours::full), c.cell);
    }
}

TEST(SymbolCells, ColoursComeAtTheDepthAndTwoThatMeetAreOne) {
    const CellBlock red_over_blue = quadrants(0xff0000, 0xff0000, 0x0000ff, 0x0000ff);
    EXPECT_EQ(match_cell(red_over_blue, TerminalColours::colours_256),
              (SymbolCell{bottom_left | bottom_right, 21, 196}));
    EXPECT_EQ(match_cell(red_over_blue, TerminalColours::colours_16),
              (SymbolCell{bottom_left | bottom_right, 4, 9}));
    // Two reds the cube has as one.
    EXPECT_EQ(
        match_cell(quadrants(0xff0000, 0xf80000, 0xff0000, 0xf80000), TerminalColours::colours_256),
        (SymbolCell{0, 196, 196}));
}

// A frame of black with a red square 8 pixels wide at (8, 10), one palette entry unused.
std::unique_ptr<VideoState> square_frame() {
    auto video = std::make_unique<VideoState>();
    video->palette[3] = 63;
    video->palette[3 * 9] = 30;
    for (int y = 10; y < 18; ++y) {
        for (int x = 8; x < 16; ++x)
            video->screen[static_cast<std::size_t>(y * screen_width + x)] = 1;
    }
    return video;
}

TEST(SymbolCells, OnlyCellsWhoseSubPixelsChangedAreMatchedAgain) {
    // 40x25 cells: each cell 8x8 pixels, each sub-pixel 4 across and 2 down.
    const struct {
        const char* name;
        void (*change)(VideoState&);
        int matched;
    } cases[] = {
        {"nothing", [](VideoState&) {}, 0},
        {"an unused palette entry", [](VideoState& v) { v.palette[3 * 9] = 50; }, 0},
        {"a pixel", [](VideoState& v) { v.screen[100 * screen_width + 100] = 1; }, 1},
        {"a pixel on the corner of four cells",
         [](VideoState& v) {
             for (int y = 7; y < 9; ++y)
                 for (int x = 7; x < 9; ++x)
                     v.screen[static_cast<std::size_t>(y * screen_width + x)] = 1;
         },
         4},
        {"the square's colour", [](VideoState& v) { v.palette[3] = 20; }, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SymbolCells state;
        auto frame = square_frame();
        EXPECT_EQ(update_symbol_cells(*frame, 40, 25, TerminalColours::full, state), 1000);
        c.change(*frame);
        EXPECT_EQ(update_symbol_cells(*frame, 40, 25, TerminalColours::full, state), c.matched);
        SymbolCells fresh;
        update_symbol_cells(*frame, 40, 25, TerminalColours::full, fresh);
        EXPECT_EQ(state.cells, fresh.cells);
    }
    // The square covers cells 1 of rows 1 and 2 (pixels 8 to 23 down, sub-pixels of 2) from
    // pixel 10 to 17: the lowest three quarters of the first, the top quarter of the second.
    SymbolCells state;
    update_symbol_cells(*square_frame(), 40, 25, TerminalColours::full, state);
    EXPECT_EQ(state.cells[41], (SymbolCell{lower_three_quarters, 0xff0000, 0x000000}));
    EXPECT_EQ(state.cells[81], (SymbolCell{lower_three_quarters, 0x000000, 0xff0000}));
}

}  // namespace
}  // namespace intro
