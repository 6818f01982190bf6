// SPDX-License-Identifier: MIT
// The closing screen: four plain lines in their colours, the cursor below them.
#include "demo/closing_screen.h"

#include <gtest/gtest.h>

#include "runtime/text_console.h"
#include "tests/support/closing_screen.h"

namespace intro {
namespace {

TEST(ClosingScreen, GivesFourPlainLines) {
    TextConsole console;
    reset_text_screen(console);
    clear_console(console);
    write_closing_screen(console);
    EXPECT_EQ(console_plain_lines(console), test::closing_lines);
    EXPECT_EQ(console.cells[0][0].attribute, 14);
    EXPECT_EQ(console.cells[0][51].attribute, 12);
    EXPECT_EQ(console.cells[3][6].attribute, 4);
    EXPECT_EQ(console.text_attribute, 7);
    EXPECT_EQ(console.cursor_row, 5);
    EXPECT_EQ(console.cursor_column, 1);
}

}  // namespace
}  // namespace intro
