// SPDX-License-Identifier: MIT
// The screen model read on small screens: colours, cursor moves, wrapping, erasing, and
// bytes that are not what they should be.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "apps/terminal-fidelity/screen_model.h"
#include "apps/terminal-fidelity/terminal_colours.h"

namespace intro::fidelity {
namespace {

// Six columns by four rows, in cells of 2x4 pixels. The tests below rely on that size for
// clamping, wrapping and scrolling: the last column is 5 and the last row is 3.
ScreenModel small_screen() {
    return ScreenModel(6, 4, 2, 4);
}

// Indexes 16 to 231 form a 6x6x6 cube: 67 - 16 = 51 = 1*36 + 2*6 + 3, so levels 1, 2, 3 give 5f,
// 87, af. From 232 on, greys rise by 10 from 8, so 255 is 8 + 23*10 = 0xee. Reverse video is
// resolved when the cell is written, so fg and bg are expected already swapped, and bold leaves
// colour 31 at 0xcd rather than brightening it.
TEST(ScreenModel, TheColoursOfTheGraphicRenditionComeOutAsXtermShowsThem) {
    const struct {
        const char* bytes;
        Rgb fg;
        Rgb bg;
    } cases[] = {
        {"X", default_foreground, default_background},
        {"\x1b[31;42mX", {0xcd, 0, 0}, {0, 0xcd, 0}},
        {"\x1b[91;104mX", {0xff, 0, 0}, {0x5c, 0x5c, 0xff}},
        {"\x1b[38;5;196;48;5;21mX", {0xff, 0, 0}, {0, 0, 0xff}},
        {"\x1b[38;5;16;48;5;231mX", {0, 0, 0}, {0xff, 0xff, 0xff}},
        {"\x1b[38;5;67mX", {0x5f, 0x87, 0xaf}, default_background},
        {"\x1b[38;5;232;48;5;255mX", {8, 8, 8}, {0xee, 0xee, 0xee}},
        {"\x1b[38;2;1;2;3;48;2;4;5;6mX", {1, 2, 3}, {4, 5, 6}},
        {"\x1b[38:2:1:2:3;48:2::4:5:6mX", {1, 2, 3}, {4, 5, 6}},
        {"\x1b[38:5:196mX", {0xff, 0, 0}, default_background},
        {"\x1b[31;44m\x1b[mX", default_foreground, default_background},
        {"\x1b[31;44m\x1b[0;39mX", default_foreground, default_background},
        {"\x1b[31;44m\x1b[49mX", {0xcd, 0, 0}, default_background},
        {"\x1b[38;2;9;9;9;7mX", default_background, {9, 9, 9}},
        {"\x1b[7mX", default_background, default_foreground},
        {"\x1b[7;27mX", default_foreground, default_background},
        {"\x1b[1;4;31mX", {0xcd, 0, 0}, default_background},
    };
    for (const auto& c : cases) {
        // Prints the control bytes as escapes, so that a failure message does not act on the
        // terminal showing it.
        SCOPED_TRACE(::testing::PrintToString(std::string(c.bytes)));
        ScreenModel s = small_screen();
        feed(s, c.bytes);
        EXPECT_EQ(s.at(0, 0).glyph, U'X');
        EXPECT_EQ(s.at(0, 0).fg, c.fg);
        EXPECT_EQ(s.at(0, 0).bg, c.bg);
    }
}

// Parameters count from 1 and the expected cells from 0, so "3;5H" is column 4, row 2. A missing
// or zero parameter counts as 1, and moves stop at the edges: 99;99 ends at 5,3 and a tab, whose
// stop would be column 8, at 5. A line feed also returns to column 0. Repeating "a" three times
// fills columns 0 to 3; with no character before it, the repeat does nothing.
TEST(ScreenModel, CursorMovesPutTheNextCharacterWhereTheySay) {
    const struct {
        const char* bytes;
        int column;
        int row;
    } cases[] = {
        {"ab\x1b[H", 0, 0},
        {"\x1b[3;5H", 4, 2},
        {"\x1b[;5H", 4, 0},
        {"\x1b[3H", 0, 2},
        {"\x1b[3;5f", 4, 2},
        {"\x1b[99;99H", 5, 3},
        {"\x1b[4;4H\x1b[2A", 3, 1},
        {"\x1b[4;4H\x1b[A", 3, 2},
        {"\x1b[4;4H\x1b[0A", 3, 2},
        {"\x1b[9A", 0, 0},
        {"\x1b[2B\x1b[3C", 3, 2},
        {"\x1b[4;6H\x1b[2D", 3, 3},
        {"\x1b[2;2H\x1b[5G", 4, 1},
        {"\x1b[2;2H\x1b[3d", 1, 2},
        {"\x1b[2;3H\x1b[E", 0, 2},
        {"\x1b[4;3H\x1b[2F", 0, 1},
        {"ab\r", 0, 0},
        {"ab\n", 0, 1},
        {"abc\b", 2, 0},
        {"\t", 5, 0},
        {"ab\x1b"
         "7\x1b[3;3H\x1b"
         "8",
         2, 0},
        {"ab\x1b[s\x1b[3;3H\x1b[u", 2, 0},
        {"a\x1b[3b", 4, 0},
        {"\x1b[3b", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.bytes)));
        ScreenModel s = small_screen();
        feed(s, c.bytes);
        // The probe shows where the model really writes next, which the cursor fields alone would
        // not prove.
        feed(s, "Z");
        EXPECT_EQ(s.at(c.column, c.row).glyph, U'Z');
    }
}

TEST(ScreenModel, TheLastColumnWrapsOnlyWhenTheNextCharacterComes) {
    ScreenModel s = small_screen();
    feed(s, "abcdef");
    EXPECT_EQ(s.column, 5);
    EXPECT_EQ(s.row, 0);
    EXPECT_TRUE(s.pending_wrap);
    feed(s, "g");
    EXPECT_EQ(s.at(0, 1).glyph, U'g');
    EXPECT_EQ(s.at(5, 0).glyph, U'f');

    // A move ends the pending wrap; without autowrap the last column is written over.
    ScreenModel moved = small_screen();
    // The move to column 0 stays on row 0, so "g" replaces "a"; a wrap still pending would have
    // put it on row 1.
    feed(moved, "abcdef\x1b[1Gg");
    EXPECT_EQ(moved.at(0, 0).glyph, U'g');
    ScreenModel no_wrap = small_screen();
    feed(no_wrap, "\x1b[?7labcdefg");
    EXPECT_EQ(no_wrap.at(5, 0).glyph, U'g');
    EXPECT_EQ(no_wrap.at(0, 1).glyph, U' ');

    // Wrapping past the last row scrolls the screen up.
    ScreenModel full = small_screen();
    // Seven characters on a row of six: "!" wraps below row 3, so the screen scrolls, "bottom"
    // moves to row 2 and "!" starts row 3.
    feed(full, "\x1b[4;1Hbottom!");
    EXPECT_EQ(full.at(0, 2).glyph, U'b');
    EXPECT_EQ(full.at(0, 3).glyph, U'!');
}

// The cursor is at column 2 of row 1, and the erased range includes its cell: K keeps columns 0
// and 1, 1K keeps 3 to 5, and 2X clears just 2 and 3.
TEST(ScreenModel, ErasingTakesThePensBackgroundAndLeavesTheCellsUndrawn) {
    const struct {
        const char* bytes;
        const char* kept;  // row 1 after "abcdef" on rows 0 to 3: x kept, . erased
    } cases[] = {
        {"\x1b[2;3H\x1b[K", "xx...."},  {"\x1b[2;3H\x1b[1K", "...xxx"},
        {"\x1b[2;3H\x1b[2K", "......"}, {"\x1b[2;3H\x1b[2X", "xx..xx"},
        {"\x1b[2;3H\x1b[J", "xx...."},  {"\x1b[2;3H\x1b[1J", "...xxx"},
        {"\x1b[2J", "......"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        ScreenModel s = small_screen();
        // These 23 characters stop one short of the last cell, so nothing scrolls and row 1 holds
        // a full "abcdef".
        feed(s, "abcdefabcdefabcdefabcde");
        // Set after the text is written, so that blue can reach a cell through the erase alone.
        feed(s, "\x1b[44m");
        feed(s, c.bytes);
        for (int column = 0; column < 6; ++column) {
            const Cell& cell = s.at(column, 1);
            const bool kept = c.kept[column] == 'x';
            EXPECT_EQ(cell.drawn, kept) << column;
            if (!kept) {
                EXPECT_EQ(cell.glyph, U' ') << column;
                EXPECT_EQ(cell.bg, xterm_colour(4)) << column;
            }
        }
    }
}

// Malformed UTF-8, including overlong forms and surrogates, shows as U+FFFD, while unusable
// sequences and images vanish. An overlong parameter list is given up and its remaining digits
// come out as text, hence '1'. The line feed inside a sequence still moves the cursor down, so the
// first cell stays blank.
TEST(ScreenModel, BadBytesAreSkippedAndWhatFollowsIsRead) {
    const struct {
        std::string bytes;
        char32_t first;  // at column 0 of row 0; 'Z' follows at the cursor
    } cases[] = {
        {"\xff", U'\uFFFD'},
        {"\xc0\xaf", U'\uFFFD'},
        {"\xe2\x96", U'\uFFFD'},
        {"\xed\xa0\x80", U'\uFFFD'},
        {"\xe2\x96\x80", U'\u2580'},
        {"\xf0\x9f\xac\x80", U'\U0001FB00'},
        {"\x1b[99999999999999999999mA", U'A'},
        {"\x1b[38;5mA", U'A'},
        {"\x1b[38;2;1mA", U'A'},
        {"\x1b[" + std::string(1000, '1') + "mA", U'1'},
        {"\x1b[1\nA", U' '},
        {"\x1b]0;title\x07"
         "A",
         U'A'},
        {"\x1b]11;?\x1b\\A", U'A'},
        {"\x1bPzzz\x1b\\A", U'A'},
        {"\x1b_Ga=T,f=24,s=99999,v=99999;AAAA\x1b\\A", U'A'},
        {"\x1b_Ga=T,f=100;AAAA\x1b\\A", U'A'},
        {"\x1b_Ga=T,f=24,s=1,v=1,o=z;AAAA\x1b\\A", U'A'},
        {"\x1b_Ga=p,i=77\x1b\\A", U'A'},
        {"\x1b[?1234hA", U'A'},
        {"\x1b(BA", U'A'},
        {"\x1b"
         "cA",
         U'A'},
        {std::string("\0A", 2), U'A'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        ScreenModel s = small_screen();
        feed(s, c.bytes);
        // Also settles a character cut short: after "\xe2\x96" the model may still be waiting for
        // a third byte, and "Z" shows that none is coming.
        feed(s, "Z");
        EXPECT_EQ(s.at(0, 0).glyph, c.first);
        EXPECT_TRUE(s.pending.empty());
    }
}

// Every cut of a stream into two pieces reads as the whole stream does.
TEST(ScreenModel, BytesCutAnywhereReadAsTheWhole) {
    // Mixes cursor moves, colours, three- and four-byte characters, a sixel and a kitty image, so
    // that cuts fall inside each kind of sequence, even between the ESC and backslash that end an
    // image.
    const std::string bytes =
        "\x1b[2;2H\x1b[38;2;10;20;30m\xe2\x96\x80\x1b[48;5;200m\xf0\x9f\xac\x85"
        "\x1bPq#1;2;100;0;0!3~\x1b\\"
        "\x1b_Ga=T,f=24,s=1,v=1,c=1,r=1;/wAA\x1b\\\x1b[4;1Hend";
    ScreenModel whole = small_screen();
    feed(whole, bytes);
    // Both ends are included, so an empty piece before or after the stream must change nothing
    // either.
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        ScreenModel pieces = small_screen();
        feed(pieces, std::string_view(bytes).substr(0, cut));
        feed(pieces, std::string_view(bytes).substr(cut));
        EXPECT_EQ(pieces.cells, whole.cells);
        EXPECT_EQ(pieces.pixels, whole.pixels);
        // Kitty images are held as placements, so the composed layer is compared as well as the
        // model's own pixels.
        EXPECT_EQ(compose_images(pieces).pixels, compose_images(whole).pixels);
        EXPECT_EQ(pieces.column, whole.column);
        EXPECT_EQ(pieces.row, whole.row);
    }
}

TEST(ScreenModel, MarksComeBeforeTheirSequenceActs) {
    ScreenModel s = small_screen();
    std::string seen;
    // Recording the row at each mark shows the order: "H0" comes while the cursor is still on row
    // 0, before the move to row 2, and "A2" before the move back up. Marks raised afterwards would
    // read "H2" and "A0". The cursor_home mark comes for this move to row 3 too, not just for one
    // to the top left.
    s.on_mark = [&](ScreenMark mark) {
        seen += mark == ScreenMark::cursor_up            ? 'A'
                : mark == ScreenMark::cursor_home        ? 'H'
                : mark == ScreenMark::synchronized_begin ? '['
                                                         : ']';
        seen += std::to_string(s.row);
    };
    feed(s, "\x1b[?2026h\x1b[3;1Hab\x1b[2A\x1b[?2026l");
    EXPECT_EQ(seen, "[0H0A2]0");
    EXPECT_FALSE(s.synchronized);
}

}  // namespace
}  // namespace intro::fidelity
