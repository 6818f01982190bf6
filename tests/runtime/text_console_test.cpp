// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/runtime_error.h"
#include "runtime/text_console.h"

namespace intro {
namespace {

// Exercises a console of 25 rows by 80 columns whose first 24 rows scroll while row 25 stays put.
// Each test starts from a reset and cleared console, prints or sets colours, then reads the cells
// and the cursor back through the helpers. Cursor positions count from 1 and cell indexes from 0.
// Column 81 means that a row is full and the move to the next one is still pending.
class TextConsoleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_text_screen(console);
        clear_console(console);
    }
    std::string row_text(int row) const {
        std::string text;
        for (const TextCell& cell : console.cells[static_cast<std::size_t>(row - 1)])
            text.push_back(static_cast<char>(cell.character));
        // For a blank row find_last_not_of returns npos, and adding 1 wraps it to 0, which gives
        // an empty string.
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    void expect_cursor(int row, int column) const {
        EXPECT_EQ(console.cursor_row, row);
        EXPECT_EQ(console.cursor_column, column);
    }
    TextConsole console;
};

TEST_F(TextConsoleTest, ResetIsBlankGreyOnBlackWithCursorHome) {
    // Cell, colour and cursor are disturbed first, row 25 included, so that a reset which skipped
    // one of them would show.
    console.cells[24][0] = TextCell{'x', 0x1F};
    console.text_attribute = 0x4E;
    console.cursor_row = 7;
    reset_text_screen(console);
    for (const auto& row : console.cells) {
        for (const TextCell& cell : row) {
            EXPECT_EQ(cell.character, ' ');
            EXPECT_EQ(cell.attribute, 7);
        }
    }
    expect_cursor(1, 1);
    EXPECT_EQ(console.text_attribute, 7);
}

// Clearing fills rows 1 to 24 with the current attribute, 0x1E here, and sends the cursor home;
// row 25 keeps both its character and its old attribute 7.
TEST_F(TextConsoleTest, ClearLeavesRow25AndUsesTheCurrentAttribute) {
    console.cells[24][3] = TextCell{'z', 0x0C};
    console.text_attribute = 0x1E;
    print_text(console, "abc", true);
    clear_console(console);
    expect_cursor(1, 1);
    EXPECT_EQ(console.cells[0][0].character, ' ');
    EXPECT_EQ(console.cells[0][0].attribute, 0x1E);
    EXPECT_EQ(console.cells[23][79].attribute, 0x1E);
    EXPECT_EQ(console.cells[24][3].character, 'z');
    EXPECT_EQ(console.cells[24][0].attribute, 7);
}

// A full row leaves the wrap pending, so a line break right after it moves down one row, not two.
// Without this, 80 characters with a break would leave an empty row behind them.
TEST_F(TextConsoleTest, EightyCharactersAndLineBreakAdvanceOneRow) {
    print_text(console, std::string(80, 'a'), false);
    expect_cursor(1, 81);  // wrap pending
    print_text(console, "", true);
    expect_cursor(2, 1);
    print_text(console, std::string(80, 'b'), true);
    expect_cursor(3, 1);
    EXPECT_EQ(row_text(2), std::string(80, 'b'));
}

TEST_F(TextConsoleTest, EmptyPieceWithLineBreakLeavesAnEmptyRow) {
    print_text(console, "one", true);
    print_text(console, "", true);
    print_text(console, "three", true);
    EXPECT_EQ(row_text(1), "one");
    EXPECT_EQ(row_text(2), "");
    EXPECT_EQ(row_text(3), "three");
    expect_cursor(4, 1);
}

TEST_F(TextConsoleTest, TextThatDoesNotFitStartsOnTheNextRow) {
    print_text(console, std::string(70, 'a'), false);
    // The cursor is in column 71, which leaves 10 places. The 11 characters are not split but move
    // to row 2 as a whole and end with the cursor in column 12.
    print_text(console, std::string(11, 'b'), false);  // 11 > 80 - 71 + 1
    EXPECT_EQ(row_text(1), std::string(70, 'a'));
    EXPECT_EQ(row_text(2), std::string(11, 'b'));
    expect_cursor(2, 12);

    // From column 12 there are 80 - 12 + 1 = 69 places, so this text still fits and leaves the
    // cursor at 81.
    print_text(console, std::string(69, 'c'), false);  // exactly the rest of the row
    EXPECT_EQ(row_text(2), std::string(11, 'b') + std::string(69, 'c'));
    expect_cursor(2, 81);
    print_text(console, "d", false);  // from a pending wrap: next row first
    EXPECT_EQ(row_text(3), "d");
    expect_cursor(3, 2);
}

// Text longer than a row has to be split somewhere: from column 1 it fills the row and runs on.
// From column 6 the 200 characters first move to row 3, then fill rows 3 and 4 and put 40 in row
// 5.
TEST_F(TextConsoleTest, LongTextFromColumnOneWraps) {
    print_text(console, std::string(80, 'a') + std::string(5, 'b'), false);
    EXPECT_EQ(row_text(1), std::string(80, 'a'));
    EXPECT_EQ(row_text(2), "bbbbb");
    expect_cursor(2, 6);
    print_text(console, std::string(200, 'c'), true);  // does not fit: next row, then wraps
    EXPECT_EQ(row_text(3), std::string(80, 'c'));
    EXPECT_EQ(row_text(5), std::string(40, 'c'));
    expect_cursor(6, 1);
}

TEST_F(TextConsoleTest, ScrollsTheViewportAtRow24) {
    // A marker in row 25 shows whether scrolling touches the row below the viewport.
    console.cells[24][0] = TextCell{'S', 7};
    for (int i = 1; i <= 24; ++i)
        print_text(console, "line " + std::to_string(i), true);
    // The 24th line break scrolled: line 1 is gone, row 24 is blank in the current colour.
    expect_cursor(24, 1);
    EXPECT_EQ(row_text(1), "line 2");
    EXPECT_EQ(row_text(23), "line 24");
    EXPECT_EQ(row_text(24), "");
    EXPECT_EQ(row_text(25), "S");

    set_text_colour(console, 2, 1);
    print_text(console, "last", true);
    EXPECT_EQ(row_text(22), "line 24");
    EXPECT_EQ(row_text(23), "last");
    // The row that scrolling opens takes the current colour, background 1 and foreground 2, so 1 *
    // 16 + 2 = 0x12.
    EXPECT_EQ(console.cells[23][0].attribute, 0x12);
    EXPECT_EQ(row_text(25), "S");
    expect_cursor(24, 1);

    // A wrap from row 24 scrolls too.
    print_text(console, std::string(81, 'w'), false);
    // The first 80 characters fill row 24, and the wrap for the last one scrolls them up to row
    // 23.
    EXPECT_EQ(row_text(23), std::string(80, 'w'));
    EXPECT_EQ(row_text(24), "w");
    expect_cursor(24, 2);
}

TEST_F(TextConsoleTest, AttributeFormulaAndRange) {
    struct Case {
        int foreground, background, attribute;
    };
    // The low four bits of the foreground and the low three of the background make up the
    // attribute, and a foreground of 16 or more adds 0x80. For 20 and 15 that is 0x04 + 0x70 +
    // 0x80 = 0xF4; a background of 8 counts as 0.
    const Case cases[] = {{14, 0, 0x0E}, {7, 0, 0x07},  {0, 0, 0x00}, {15, 7, 0x7F},
                          {16, 0, 0x80}, {31, 0, 0x8F}, {4, 8, 0x04}, {20, 15, 0xF4}};
    for (const Case& c : cases) {
        set_text_colour(console, c.foreground, c.background);
        EXPECT_EQ(console.text_attribute, c.attribute) << c.foreground << "," << c.background;
    }
    const int bad[][2] = {{-1, 0}, {32, 0}, {0, -1}, {0, 16}};
    for (const auto& b : bad) {
        // A known colour is set before each bad pair, so the check after the error shows that a
        // rejected call changes nothing.
        set_text_colour(console, 3, 0);
        try {
            set_text_colour(console, b[0], b[1]);
            ADD_FAILURE() << b[0] << "," << b[1];
        } catch (const RuntimeError& error) {
            EXPECT_EQ(error.code(), ErrorCode::illegal_function_call);
        }
        EXPECT_EQ(console.text_attribute, 3);
    }
}

TEST_F(TextConsoleTest, ColourAppliesToLaterTextOnly) {
    set_text_colour(console, 14, 0);
    print_text(console, "Y", false);
    set_text_colour(console, 7, 0);
    print_text(console, "g", false);
    EXPECT_EQ(console.cells[0][0].attribute, 14);
    EXPECT_EQ(console.cells[0][1].attribute, 7);
}

// A blank screen gives no lines at all. With text in row 25 the blank rows above it are kept as
// empty strings, 25 lines in total, and the zero byte after the x is cut like a trailing blank.
TEST_F(TextConsoleTest, PlainLinesKeepBlankRowsBetweenAndCutTrailingBlanks) {
    EXPECT_TRUE(console_plain_lines(console).empty());
    console.cells[2][4] = TextCell{'x', 7};
    console.cells[2][5] = TextCell{0, 7};  // a zero byte shows as a blank
    console.cells[24][0] = TextCell{'z', 7};
    const std::vector<std::string> expected = {"", "", "    x", "", "", "", "", "", "",
                                               "", "", "",      "", "", "", "", "", "",
                                               "", "", "",      "", "", "", "z"};
    EXPECT_EQ(console_plain_lines(console), expected);
}

}  // namespace
}  // namespace intro
