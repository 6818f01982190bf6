// SPDX-License-Identifier: MIT
// Symbol cells sent as only what changed, in the fewest bytes, and played back onto a model
// of the screen: what the terminal shows is the cells.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "hosts/terminal/cell_writer.h"
#include "tests/hosts/terminal/cell_screen.h"

namespace intro {
namespace {

// Drives the cell writer with small grids of cells and checks its output in two ways: byte for
// byte against the expected sequences, and by playing the bytes onto a CellScreen and comparing
// that with the cells. One ShownCells goes through all the frames of a scenario, carrying what was
// sent earlier, so each later call yields only the difference. The writer appends to its string,
// so the string is cleared or made anew between frames. A CellScreen must be played every frame
// since its clear, in order, or it no longer matches.
constexpr std::uint32_t black = 0x000000;
constexpr std::uint32_t red = 0xff0000;
constexpr std::uint32_t blue = 0x0000ff;

// Pattern 0 puts the whole cell in the background. The foreground gets the same colour, so two
// cells of one colour agree in every field.
SymbolCell solid(std::uint32_t c) {
    return SymbolCell{0, c, c};
}

// The cells of `place` all of one colour but those given.
std::vector<SymbolCell> cells_of(const CellRect& place, std::uint32_t colour,
                                 const std::vector<std::pair<int, SymbolCell>>& others = {}) {
    // Cells run row by row, so an index in `others` is row * columns + column and must be below
    // columns * rows. If an index is given twice, the later cell stays.
    std::vector<SymbolCell> cells(static_cast<std::size_t>(place.columns * place.rows),
                                  solid(colour));
    for (const auto& [at, cell] : others)
        cells[static_cast<std::size_t>(at)] = cell;
    return cells;
}

// Each screen cell of `place` shows the cell it was sent.
void expect_screen_shows(const CellScreen& screen, const CellRect& place,
                         const std::vector<SymbolCell>& cells, bool ascii = false) {
    // `cells` counts from 0 and the screen from 1, with `place` giving the screen position of cell
    // 0. A colour never set on the screen counts as wrong, so a cell left untouched after the
    // clear fails even where black was wanted.
    for (int r = 0; r < place.rows; ++r) {
        for (int c = 0; c < place.columns; ++c) {
            const SymbolCell& cell = cells[static_cast<std::size_t>(r * place.columns + c)];
            EXPECT_TRUE(shows(screen.at(place.top + r, place.left + c), cell, ascii))
                << "row " << r << " column " << c << ": glyph "
                << screen.at(place.top + r, place.left + c).glyph;
        }
    }
}

TEST(CellWriter, AFirstFrameClearsAndSendsEveryCellAnUnchangedOneNothing) {
    const CellRect place{3, 2, 4, 2};
    // Cell 5 in a grid 4 wide is row 1, column 1, which is row 3, column 4 of the screen. The
    // space before it needs no colour code, as black is still set from the row above; the two
    // after it need black set again.
    const std::vector<SymbolCell> cells = cells_of(place, black, {{5, SymbolCell{12, red, blue}}});
    ShownCells shown;
    std::string out;
    append_changed_cells(out, shown, place, cells, CellStyle{});
    EXPECT_EQ(out,
              "\x1b[0m\x1b[2J\x1b[2;3H\x1b[48;2;0;0;0m    \x1b[3;3H "
              "\x1b[38;2;255;0;0;48;2;0;0;255m▄\x1b[48;2;0;0;0m  ");
    CellScreen screen(10, 5);
    ASSERT_TRUE(screen.play(out)) << screen.error();
    expect_screen_shows(screen, place, cells);

    out.clear();
    append_changed_cells(out, shown, place, cells, CellStyle{});
    EXPECT_EQ(out, "") << "nothing changed";
}

// Frames after a first one of black cells at (3, 2), 4 by 3: what each change sends.
TEST(CellWriter, OnlyTheChangedCellsAreSentWithTheShortestMovesAndColourCodes) {
    // Cell i lands on row 2 + i / 4 and column 3 + i % 4: cell 6 is row 3, column 5, hence the
    // move "3;5H".
    const CellRect place{3, 2, 4, 3};
    const SymbolCell red_top{12, black, red};  // the top half red, the bottom black
    const SymbolCell red_bottom{12, red, black};
    const struct {
        const char* name;
        std::vector<std::pair<int, SymbolCell>> changed;
        // The first frame leaves black as the background and no foreground set. That is why a half
        // red, half black cell costs only a foreground code, and why red_top, whose own foreground
        // is black, comes out as the upper half block in red.
        const char* sent;
    } cases[] = {
        {"one cell: a move and the cell in its colour",
         {{6, solid(red)}},
         "\x1b[3;5H\x1b[48;2;255;0;0m "},
        {"two in a row of one colour: the colour set once",
         {{1, solid(red)}, {2, solid(red)}},
         "\x1b[2;4H\x1b[48;2;255;0;0m  "},
        {"a gap of a cell in another colour than the one set: a move",
         {{0, solid(red)}, {2, solid(red)}},
         "\x1b[2;3H\x1b[48;2;255;0;0m \x1b[C "},
        {"a gap of two cells in the colour set: sent again, shorter than a move",
         {{0, red_bottom}, {3, red_bottom}},
         "\x1b[2;3H\x1b[38;2;255;0;0m▄  ▄"},
        {"a half in the colour set: drawn with the glyph that keeps it",
         {{0, red_top}},
         "\x1b[2;3H\x1b[38;2;255;0;0m▀"},
        {"a cell in the last column, then the next row: an absolute move, never a wrap",
         {{3, solid(red)}, {7, solid(red)}},
         "\x1b[2;6H\x1b[48;2;255;0;0m \x1b[3;6H "},
        {"a solid cell in the foreground colour that is set: a full block",
         {{4, SymbolCell{12, red, blue}}, {5, solid(red)}},
         "\x1b[3;3H\x1b[38;2;255;0;0;48;2;0;0;255m▄█"},
        {"a pattern in the colours set, swapped: the opposite glyph",
         {{4, SymbolCell{12, red, blue}}, {5, SymbolCell{12, blue, red}}},
         "\x1b[3;3H\x1b[38;2;255;0;0;48;2;0;0;255m▄▀"},
        {"the lowest quarter and three quarters: their one glyph each",
         {{4, SymbolCell{lower_quarter, red, blue}},
          {5, SymbolCell{lower_three_quarters, red, blue}}},
         "\x1b[3;3H\x1b[38;2;255;0;0;48;2;0;0;255m▂▆"},
        {"three cells far apart on one row: moves forward",
         {{8, solid(red)}, {11, solid(red)}},
         "\x1b[4;3H\x1b[48;2;255;0;0m \x1b[2C "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShownCells shown;
        std::string out;
        const std::vector<SymbolCell> before = cells_of(place, black);
        append_changed_cells(out, shown, place, before, CellStyle{});
        // Both frames are played on the same screen, so cells the second one leaves out must still
        // be right from the first.
        CellScreen screen(10, 6);
        ASSERT_TRUE(screen.play(out)) << screen.error();
        const std::vector<SymbolCell> after = cells_of(place, black, c.changed);
        out.clear();
        append_changed_cells(out, shown, place, after, CellStyle{});
        EXPECT_EQ(out, c.sent);
        ASSERT_TRUE(screen.play(out)) << screen.error();
        expect_screen_shows(screen, place, after);
    }
}

TEST(CellWriter, TheColoursSetStayAcrossFrames) {
    const CellRect place{1, 1, 3, 1};
    ShownCells shown;
    std::string out;
    append_changed_cells(out, shown, place, cells_of(place, red), CellStyle{});
    out.clear();
    append_changed_cells(out, shown, place, cells_of(place, red, {{0, solid(blue)}}), CellStyle{});
    EXPECT_EQ(out, "\x1b[H\x1b[48;2;0;0;255m ");
    out.clear();
    // The frame before ended with the cursor on column 2, from where a step forward would reach
    // column 3. An absolute move is expected all the same: a frame does not count on where the
    // last one left the cursor. The row left out means row 1.
    append_changed_cells(out, shown, place,
                         cells_of(place, red, {{0, solid(blue)}, {2, solid(blue)}}), CellStyle{});
    EXPECT_EQ(out, "\x1b[;3H ") << "blue is still set: no colour code";
}

TEST(CellWriter, AMovedPictureOrOneForgottenIsSentWholeOnAClearedScreen) {
    const CellRect place{1, 1, 2, 1};
    const std::vector<SymbolCell> cells = cells_of(place, red);
    const CellRect moved{2, 1, 2, 1};
    const CellRect resized{1, 1, 3, 1};
    // The earlier picture is red as well, so only its place can cause the clear. The empty
    // rectangle skips the earlier frame and leaves `shown` as constructed.
    for (const CellRect& before : {moved, resized, CellRect{}}) {
        ShownCells shown;
        std::string out;
        if (before.columns > 0) {
            append_changed_cells(out, shown, before, cells_of(before, red), CellStyle{});
            out.clear();
        }
        append_changed_cells(out, shown, place, cells, CellStyle{});
        EXPECT_EQ(out, "\x1b[0m\x1b[2J\x1b[H\x1b[48;2;255;0;0m  ")
            << "the colours are set again after the reset";
    }
}

TEST(CellWriter, EachColourDepthHasItsShortestCodes) {
    const CellRect place{1, 1, 1, 1};
    const struct {
        TerminalColours depth;
        // Colours are in the form of the depth: 0xRRGGBB at full, a colour number otherwise. At 16
        // colours, numbers 0 to 7 add to 30 or 40 and 8 to 15 continue from 90 or 100, so 9 as
        // foreground is 91 and 15 as background is 107.
        SymbolCell cell;
        const char* sent;
    } cases[] = {
        {TerminalColours::full, SymbolCell{12, 0x102030, 0xff0000},
         "\x1b[38;2;16;32;48;48;2;255;0;0m▄"},
        {TerminalColours::colours_256, SymbolCell{12, 16, 231}, "\x1b[38;5;16;48;5;231m▄"},
        {TerminalColours::colours_16, SymbolCell{12, 1, 7}, "\x1b[31;47m▄"},
        {TerminalColours::colours_16, SymbolCell{12, 9, 15}, "\x1b[91;107m▄"},
        {TerminalColours::colours_16, SymbolCell{0, 12, 12}, "\x1b[104m "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        ShownCells shown;
        std::string out;
        append_changed_cells(out, shown, place, {c.cell}, CellStyle{c.depth, false});
        EXPECT_EQ(out, std::string("\x1b[0m\x1b[2J\x1b[H") + c.sent);
        CellScreen screen(1, 1);
        ASSERT_TRUE(screen.play(out)) << screen.error();
        EXPECT_TRUE(shows(screen.at(1, 1), c.cell));
    }
}

// Without UTF-8: ASCII only; a pattern of three quadrants as its one-quadrant opposite, a
// cell of one colour always as a space, a quarter and three quarters as the half nearest.
TEST(CellWriter, AsciiStandInsDrawEveryShapeInItsColours) {
    const CellRect place{1, 1, 16, 1};
    std::vector<SymbolCell> cells;
    for (std::uint8_t pattern = 0; pattern < cell_shapes; ++pattern) {
        // Quadrant patterns that draw the top left in the foreground are left out: the same
        // picture is written with the opposite pattern and the colours swapped.
        if (pattern >= 16 || (pattern & top_left) == 0)
            cells.push_back(pattern == 0 ? solid(red) : SymbolCell{pattern, red, blue});
    }
    // Fills the row up to the 16 cells `place` calls for.
    cells.resize(16, solid(blue));
    ShownCells shown;
    std::string out;
    append_changed_cells(out, shown, place, cells, CellStyle{TerminalColours::full, true});
    // The cast matters where char is signed: a byte from 0x80 up would be negative there and pass
    // the comparison.
    for (const char b : out)
        EXPECT_LT(static_cast<unsigned char>(b), 0x80) << "a byte beyond ASCII";
    CellScreen screen(16, 1);
    ASSERT_TRUE(screen.play(out)) << screen.error();
    expect_screen_shows(screen, place, cells, true);
}

// Frames of random changes at each depth: the screen shows every frame's cells.
TEST(CellWriter, RandomChangesFrameAfterFrameLeaveTheScreenShowingTheCells) {
    const CellRect place{4, 3, 9, 5};
    for (const TerminalColours depth :
         {TerminalColours::full, TerminalColours::colours_256, TerminalColours::colours_16}) {
        for (const bool ascii : {false, true}) {
            std::mt19937 random(7);
            // Few colours make repeats frequent, so colours already set, swapped pairs and cells
            // of one colour all turn up often.
            const std::uint32_t colours = depth == TerminalColours::colours_16 ? 16 : 4;
            const auto colour = [&] {
                const std::uint32_t n = random() % colours;
                // At full colour n is 0 to 3 and no channel overflows into the next: 3 gives
                // 0xbd5d2d. At 256 colours the numbers start at 16, the first fixed colour.
                return depth == TerminalColours::full
                           ? n * 0x3f1f0fu
                           : n + (depth == TerminalColours::colours_256 ? 16 : 0);
            };
            std::vector<SymbolCell> cells = cells_of(place, colour());
            ShownCells shown;
            // Kept for all 40 frames: a change the writer failed to send stays on the screen as a
            // wrong cell.
            CellScreen screen(16, 10);
            for (int frame = 0; frame < 40; ++frame) {
                for (int k = 0; k < 6; ++k) {
                    SymbolCell& cell = cells[random() % cells.size()];
                    const std::uint32_t fg = colour();
                    const std::uint32_t bg = colour();
                    // A shape in its canonical form: the top left in the background.
                    constexpr std::array<std::uint8_t, 9> shapes = {
                        2, 4, 6, 8, 10, 12, 14, lower_quarter, lower_three_quarters};
                    const std::uint8_t pattern = shapes[random() % shapes.size()];
                    // Equal colours must become pattern 0, since a shape drawn in one colour is
                    // not the canonical form of a solid cell.
                    cell = fg == bg ? solid(fg) : SymbolCell{pattern, fg, bg};
                }
                std::string out;
                append_changed_cells(out, shown, place, cells, CellStyle{depth, ascii});
                ASSERT_TRUE(screen.play(out)) << screen.error();
                expect_screen_shows(screen, place, cells, ascii);
            }
        }
    }
}

}  // namespace
}  // namespace intro
